#pragma once
// Reads the unit's preset list in the "Receiving Presets" window: PresetInfo and PresetFlags of
// presets 1 ... 80, one after the other, each request sent when the previous answer arrived.

#include "device/DeviceUI.h"
#include "device/dispatch/IReceivePresetHandler.h"

#include <atomic>

class DeviceCommWatcher;
class HVRPCConnection;

class PresetReceiveThread : public qx::ProgressTask, public IReceivePresetHandler
{
public:
    PresetReceiveThread(DeviceCommWatcher& watcher, HVRPCConnection& connection);

    /** The window's thread: returns when preset 80 arrived, the link dropped, or the unit
        stopped answering for the stall time. */
    void run() override;
    /** Progress 0 ... 100. */
    int32_t percent() const { return percent_.load(); }

    // IReceivePresetHandler (receive thread)
    void onPresetInfo(int32_t presetNum, uint32_t config, const XString& name) override;
    void onPresetFlags(int32_t presetNum, uint32_t flags) override;
    void onAllReceived() override {}

private:
    void setPercent(int32_t percent);

    DeviceCommWatcher& watcher_;
    HVRPCConnection& connection_;
    std::atomic<int32_t> percent_{0};
    std::atomic<uint32_t> activity_{0}; // answers received; the stall watch looks at it
};
