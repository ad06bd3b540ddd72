#pragma once
// Reads the unit's preset list in the "Receiving Presets" window: PresetInfo and PresetFlags of
// presets 1 ... 80, one after the other, each request sent when the previous answer arrived.
// Only the answer for the preset asked about is taken; a preset that does not answer in time is
// given up and the list goes on with the next, so whatever the unit answers the read ends.

#include "device/DeviceUI.h"
#include "device/dispatch/IReceivePresetHandler.h"

#include <atomic>
#include <chrono>
#include <mutex>

class DeviceCommWatcher;
class HVRPCConnection;

class PresetReceiveThread : public qx::ProgressTask, public IReceivePresetHandler
{
public:
    PresetReceiveThread(DeviceCommWatcher& watcher, HVRPCConnection& connection);

    /** The window's thread: returns when preset 80 was answered or given up, the link dropped,
        or no preset answered for the stall time. */
    void run() override;
    /** Progress 0 ... 100. */
    int32_t percent() const { return percent_.load(); }
    /** Presets (1 ... 80) the last read did not get an answer for. */
    XList<int32_t> missing() const;

    /** How often an answer with number 0 ("not ready") makes the same preset be asked again. */
    static constexpr int kZeroAnswerRetries = 3;

    // IReceivePresetHandler (receive thread)
    void onPresetInfo(int32_t presetNum, uint32_t config, const XString& name) override;
    void onPresetFlags(int32_t presetNum, uint32_t flags) override;
    void onAllReceived() override {}

private:
    using Clock = std::chrono::steady_clock;

    void setPercent(int32_t percent);
    // The preset asked about: request it, take its answer, give it up. Called with mutex_ held.
    void request(int32_t presetNum);
    void advanceFrom(int32_t presetNum);
    // Gives up the preset asked about when it did not answer in time; false when the whole
    // read is to end (nothing answered for the stall time).
    bool checkAnswerTime();

    DeviceCommWatcher& watcher_;
    HVRPCConnection& connection_;
    std::atomic<int32_t> percent_{0};
    mutable std::mutex mutex_;
    int32_t expected = 0;      // the preset asked about; 0 when none
    int zeroAnswers = 0;       // "0" answers for it so far
    Clock::time_point askedAt; // when it was asked about
    Clock::time_point lastAnswer;
    XList<int32_t> missing_;
};
