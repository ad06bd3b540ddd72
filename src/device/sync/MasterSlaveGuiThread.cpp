/*
 * Holds run() while both watched parameters are non-zero, until one reads 0, cancel() is called,
 * the link drops or time runs out. ParamChanged only raises counter to 100; the wait in run()
 * polls it.
 */
#include "device/sync/MasterSlaveGuiThread.h"

#include "device/LinkTiming.h"
#include "device/rpc/HVRPCConnection.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"
#include "runtime/XThread.h"

#include <algorithm>

namespace {
const int32_t kWatched[] = {qx::AppId::MasterSlaveMode, qx::AppId::RS232OrContacts};
}

MasterSlaveGuiThread::MasterSlaveGuiThread(HVRPCConnection& connection)
    : ProgressTask("Device is in Slave Mode", false, 5), connection_(connection)
{
}

MasterSlaveGuiThread::~MasterSlaveGuiThread() { unwatch(); }

void MasterSlaveGuiThread::unwatch()
{
    for (const int32_t id : kWatched)
        if (XParam* p = qx::linkparams::App(id))
            p->RemoveWatcher(this);
}

void MasterSlaveGuiThread::run()
{
    // Only counter starts afresh: cancelled keeps its value, so a cancel() made before run() still
    // ends the wait.
    counter = 0;
    // Watching starts before the values are read, so a change to 0 between the two steps is not
    // missed. A missing parameter reads as 0 and ends the wait too.
    for (const int32_t id : kWatched)
        if (XParam* p = qx::linkparams::App(id))
            p->AddWatcher(this, kWatchKey, false);
    // It may have ended between the notification and now.
    for (const int32_t id : kWatched)
        if (qx::linkparams::Value(qx::linkparams::App(id), 0.0) == 0.0)
            counter = 100;
    const auto& timing = qx::linkTiming();
    qx::SleepUntil([this] { return counter.load() >= 100 || cancelled.load() || !connection_.isConnected(); },
                   timing.slaveModeLimitMs, std::min(5, timing.progressStepMs));
    unwatch();
}

void MasterSlaveGuiThread::ParamChanged(int32_t, XParam* param, int32_t key)
{
    if (key == kWatchKey && param != nullptr && param->GetValue() == 0.0)
        counter = 100;
}
