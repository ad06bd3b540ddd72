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

/** What follows a configuration the unit reports (read from it, or pushed by it): the editor's
    own part of it, which the unit does not hold, takes the configuration's values: labels,
    crossover roles, link partners (the old links go) and colours, in both A/B memories. What
    the unit holds (gains, crossovers, sources, the edit mode) it reports itself, so none of it
    is written or sent. Nothing during a listen-mode swap or while the preset document loads. */
void ConfigurationReported(int32_t config);

/** Watches "preset\CurrentConfig" (key 'ccfg', not notified at once) and follows each value
    change: ConfigurationChanged for a change made in the editor, ConfigurationReported for a
    value from the unit (applied with its change time switched off). A change notified on
    another thread is followed on the thread of the looper the follower belongs to; detached,
    it is followed at once. */
class ConfigurationFollower : public XHandler
{
public:
    ConfigurationFollower();
    ~ConfigurationFollower() override;
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    void MessageReceived(XMessage* message) override;

private:
    void Follow(int32_t config, bool fromUnit);
    XParam* config_ = nullptr;
};

} // namespace qx
