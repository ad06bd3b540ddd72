#pragma once
// Applying a loudspeaker configuration to the six outputs, resetting the channels, and the
// application's reaction when "preset\CurrentConfig" changes.

#include "runtime/XHandler.h"

#include <cstdint>

/** Writes configuration config (0 ... 6) to the outputs: labels, gain off, crossover role and
    filters, source, link partner and colour; then both A/B memories of every channel take the
    new setting. A change the user started in the configuration window first resets the
    channels. Linking is off while it writes. False, changing nothing, for any other number. */
bool ApplyConfiguration(int32_t config);

/** Every input and output back to its defaults: values, A/B memories and the front-panel bits
    (hidden 0x40, locked 0x80), with linking held off; then the front-panel access window is
    refreshed. */
void ResetChannels();

namespace qx {

/** Flag bits a channel reset clears. */
constexpr uint32_t kFrontPanelHiddenFlag = 0x40;
constexpr uint32_t kFrontPanelLockedFlag = 0x80;

/** Key under which the application watches "preset\CurrentConfig". */
constexpr int32_t kConfigWatchKey = 0x63636667; // 'ccfg'

/** What the application does when "preset\CurrentConfig" changes: apply the configuration
    (not during a listen-mode swap), set the edit mode it implies and send both to the unit,
    then clear the user-initiated flag. Nothing while the preset document is loading. */
void ConfigurationChanged(int32_t config);

/** Watches "preset\CurrentConfig" (key 'ccfg', not notified at once) and calls
    ConfigurationChanged for each value change. Lives on the application's thread. */
class ConfigurationFollower : public XHandler
{
public:
    ConfigurationFollower();
    ~ConfigurationFollower() override;
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    XParam* config_ = nullptr;
};

} // namespace qx
