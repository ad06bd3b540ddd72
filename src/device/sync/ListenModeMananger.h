#pragma once
// The "Switching DSP Memories " window: after a local listen-mode switch, asks the unit for
// "global\ListenMode" and waits until its answer has been applied, the link drops, or the
// time limit passes.

#include "device/DeviceUI.h"
#include "runtime/XHandler.h"

#include <atomic>

class DeviceCommWatcher;
class HVRPCConnection;

class ListenModeMananger : public qx::ProgressTask, public XHandler
{
public:
    static constexpr int32_t kWatchKey = int32_t(XFourCC("lsnm"));

    ListenModeMananger(DeviceCommWatcher& watcher, HVRPCConnection& connection);
    ~ListenModeMananger() override;

    void run() override;
    /** On the receive thread: the unit's answer arrived. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

    /** True when the last run ended on the unit's answer. */
    bool answered() const { return answered_.load(); }

private:
    DeviceCommWatcher& watcher_;
    HVRPCConnection& connection_;
    std::atomic<int32_t> counter{0};
    std::atomic<bool> answered_{false};
};
