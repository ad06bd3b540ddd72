#include "windows/config/ConfigDropDown.h"

#include "params/XParam.h"
#include "params/linking/Configuration.h"
#include "params/linking/EditModes.h"

#include <cmath>

namespace {
bool FollowedByApplication(XParam& config)
{
    for (const WatcherData& w : config.GetWatchers())
        if (w.key == qx::kConfigWatchKey)
            return true;
    return false;
}
} // namespace

bool ConfigDropDown::Choose(int32_t index)
{
    XParam* config = Param();
    if (config == nullptr || config->ValueToPosition(config->GetValue()) == uint32_t(index))
        return false;
    qx::SetConfigChangeByUser(true);
    const bool changed = XComboBox::Choose(index);
    // The user's choice is applied at once: the channels are reset, the configuration written
    // and the edit mode it implies set and sent. An application that follows the configuration
    // itself (key 'ccfg') has done so already.
    if (changed && !FollowedByApplication(*config))
        qx::ConfigurationChanged(int32_t(std::lround(config->GetValue())));
    // A refused change must not leave the mark for a later change made elsewhere.
    qx::SetConfigChangeByUser(false);
    return changed;
}
