#include "device/sync/MasterSlaveGuiThread.h"

#include "device/LinkTiming.h"
#include "device/rpc/HVRPCConnection.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"
#include "runtime/XThread.h"

#include <algorithm>

namespace {
const char* const kWatched[] = {"QX1_ZEBL\\MasterSlaveMode", "QX1_ZEBL\\RS232OrContacts"};
}

MasterSlaveGuiThread::MasterSlaveGuiThread(HVRPCConnection& connection)
    : ProgressTask("Device is in Slave Mode", false, 5), connection_(connection)
{
}

MasterSlaveGuiThread::~MasterSlaveGuiThread() { unwatch(); }

void MasterSlaveGuiThread::unwatch()
{
    for (const char* path : kWatched)
        if (XParam* p = qx::linkparams::Find(path))
            p->RemoveWatcher(this);
}

void MasterSlaveGuiThread::run()
{
    counter_ = 0;
    for (const char* path : kWatched)
        if (XParam* p = qx::linkparams::Find(path))
            p->AddWatcher(this, kWatchKey, false);
    // It may have ended between the notification and now.
    for (const char* path : kWatched)
        if (qx::linkparams::Value(path, 0.0) == 0.0)
            counter_ = 100;
    const auto& timing = qx::linkTiming();
    qx::SleepUntil([this] { return counter_.load() >= 100 || !connection_.isConnected(); }, timing.slaveModeLimitMs,
                   std::min(5, timing.progressStepMs));
    unwatch();
}

void MasterSlaveGuiThread::ParamChanged(int32_t, XParam* param, int32_t key)
{
    if (key == kWatchKey && param != nullptr && param->GetValue() == 0.0)
        counter_ = 100;
}
