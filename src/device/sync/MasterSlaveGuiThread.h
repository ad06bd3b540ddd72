#pragma once
// The "Device is in Slave Mode" window: stays up while the unit is a slave, until
// "QX1_ZEBL\MasterSlaveMode" or "QX1_ZEBL\RS232OrContacts" turns 0, the link drops, or the time
// limit passes.

#include "device/DeviceUI.h"
#include "runtime/XHandler.h"

#include <atomic>

class HVRPCConnection;

class MasterSlaveGuiThread : public qx::ProgressTask, public XHandler
{
public:
    static constexpr int32_t kWatchKey = int32_t(XFourCC("mslv"));

    explicit MasterSlaveGuiThread(HVRPCConnection& connection);
    ~MasterSlaveGuiThread() override;

    void run() override;
    /** Ends run() soon (any thread). */
    void cancel() { cancelled = true; }
    /** On the receive thread. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    void unwatch();

    HVRPCConnection& connection_;
    std::atomic<int32_t> counter{0};
    std::atomic<bool> cancelled{false};
};
