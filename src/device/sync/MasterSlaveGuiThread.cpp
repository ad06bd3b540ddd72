#include "device/sync/MasterSlaveGuiThread.h"

#include "device/LinkTiming.h"
#include "device/rpc/HVRPCConnection.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"
#include "runtime/XThread.h"

#include <chrono>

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
    counter_ = 0;
    for (const int32_t id : kWatched)
        if (XParam* p = qx::linkparams::App(id))
            p->AddWatcher(this, kWatchKey, false);
    // It may have ended between the notification and now.
    for (const int32_t id : kWatched)
        if (qx::linkparams::Value(qx::linkparams::App(id), 0.0) == 0.0)
            counter_ = 100;
    const auto& timing = qx::linkTiming();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timing.slaveModeLimitMs);
    while (connection_.isConnected() && counter_.load() < 100 && std::chrono::steady_clock::now() < end)
        XSleep(uint32_t(timing.progressStepMs));
    unwatch();
}

void MasterSlaveGuiThread::ParamChanged(int32_t, XParam* param, int32_t key)
{
    if (key == kWatchKey && param != nullptr && param->GetValue() == 0.0)
        counter_ = 100;
}
