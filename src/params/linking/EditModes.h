#pragma once
// The two edit modes (Standard-Edit: channels linked as the configuration says; Full-Edit: no
// linking), the confirmations asked when the user changes mode or configuration in the
// configuration window, and entering Standard-Edit.

#include <cstdint>

namespace qx {

/** Set by the configuration window when the user starts a configuration change there;
    cleared once the change has been applied. Any thread. */
void SetConfigChangeByUser(bool on);
bool IsConfigChangeByUser();

/** Set by the configuration window when the user starts an edit-mode change there;
    cleared by EnterStandardEdit. Any thread. */
void SetEditModeChangeByUser(bool on);
bool IsEditModeChangeByUser();

/** Yes at once unless the user started the change in the configuration window; then the
    "configuration change" dialog decides. The application host may still refuse. */
bool ConfirmConfigurationChange(int32_t newConfig);

/** Yes at once unless the user started the change in the configuration window and the
    configuration is not the free one; then the "edit mode change" dialog decides. The tables
    host may still refuse. */
bool ConfirmEditModeChange();

/** After the user switched to Standard-Edit in the configuration window (and only then: the
    user-initiated flag is tested and cleared): InputB takes InputA's values, every output its
    configuration's source, and the second output of every link pair the first one's values
    (ids 2 ... 51 but linkedChannel and outputMute). True when it ran. */
bool EnterStandardEdit();

} // namespace qx
