/*
 * Asks the unit for its listen mode and holds run() until the answer, a dropped link or the time
 * limit. Either of two signals counts as the answer: ParamChanged raising counter to 100, or the
 * watcher's receive count for the parameter moving on. The outcome stays in answered_, which is
 * false after an early return.
 */
#include "device/sync/ListenModeMananger.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/rpc/HVRPCConnection.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"
#include "runtime/XThread.h"

#include <algorithm>

ListenModeMananger::ListenModeMananger(DeviceCommWatcher& watcher, HVRPCConnection& connection)
    : ProgressTask("Switching DSP Memories ", false, 5), watcher_(watcher), connection_(connection)
{
}

ListenModeMananger::~ListenModeMananger()
{
    if (XParam* p = qx::linkparams::App(qx::AppId::ListenMode))
        p->RemoveWatcher(this);
}

void ListenModeMananger::run()
{
    answered_ = false;
    if (!connection_.isConnected())
        return;
    XParam* listen = qx::linkparams::App(qx::AppId::ListenMode);
    if (listen == nullptr)
        return;
    listen->AddWatcher(this, kWatchKey, false);
    counter = 0;
    // The unit's answer usually repeats the value just set, which changes nothing: its
    // arrival is what ends the wait.
    const int32_t wireId = watcher_.wireIdOf(listen);
    // Taken before the query goes out: read later, it could already include a quick answer that
    // the wait would then miss.
    const uint32_t before = watcher_.valuesReceived(wireId);
    auto arrived = [&] { return counter.load() >= 100 || watcher_.valuesReceived(wireId) != before; };
    watcher_.queryParam(listen);
    const auto& timing = qx::linkTiming();
    qx::SleepUntil([&] { return arrived() || !connection_.isConnected(); }, timing.listenModeLimitMs,
                   std::min(5, timing.progressStepMs));
    // Tested again because a lost link or the time limit also ends the wait.
    answered_ = arrived();
    listen->RemoveWatcher(this);
}

void ListenModeMananger::ParamChanged(int32_t code, XParam*, int32_t key)
{
    if (key == kWatchKey && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
        counter = 100;
}
