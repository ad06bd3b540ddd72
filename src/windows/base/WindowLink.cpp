/*
 * Holds the one device link the windows share and uses it to pause the watcher's ready flag and to
 * send preset flags. Until SetDeviceLink is called the link is null, DeviceLinkUp is false and
 * flags go to the list only.
 */
#include "windows/base/WindowLink.h"

#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/sync/DeviceLink.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"

namespace qx::win {
namespace {
DeviceLink*& Link()
{
    static DeviceLink* link = nullptr;
    return link;
}
} // namespace

void SetDeviceLink(DeviceLink* link) { Link() = link; }

DeviceLink* CurrentDeviceLink() { return Link(); }

bool DeviceLinkUp() { return Link() != nullptr && Link()->linkUp(); }

// Keeps the link found now, so the destructor restores the same watcher even if another link is
// set meanwhile; this link must outlive the hold. Holds may nest: the inner one finds false and
// puts false back, then the outer one restores the first value.
ReadyHold::ReadyHold() : link(Link())
{
    if (link == nullptr)
        return;
    wasReady = link->watcher().isReady();
    link->watcher().setReady(false);
}

ReadyHold::~ReadyHold()
{
    if (link != nullptr)
        link->watcher().setReady(wasReady);
}

bool StorePresetFlags(int32_t presetNum, int32_t flags)
{
    PresetsManager& presets = PresetsManager::instance();
    // A preset the list refuses stops here, before anything is sent.
    if (!presets.setFlags(presetNum, flags))
        return false;
    if (!DeviceLinkUp())
        return true; // kept in the list; the unit hears of it at the next toggle
    DeviceCommWatcher& watcher = Link()->watcher();
    // The list is given the whole word but the unit only its low eight bits: 0x1FF is sent as
    // 0xFF.
    watcher.sendSetPresetFlags(presetNum, uint32_t(flags & 0xFF));
    XParam* current = qx::FindAppParam(qx::AppId::CurrentPreset);
    if (current != nullptr && int32_t(current->GetValue()) == presetNum)
        watcher.sendPresetFlagsRequest(presetNum);
    return true;
}
} // namespace qx::win
