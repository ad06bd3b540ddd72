/*
 * Fills the preset list by asking the unit for one preset after another. run() sends the first
 * request and then only polls; each accepted answer in onPresetInfo() stores its preset and asks
 * for the next through advanceFrom(). From the polling loop, checkAnswerTime() passes over presets
 * that stay unanswered and ends a stalled transfer. The awaited number, the times and the missing
 * list are shared between the loop and the answers under mutex_.
 */
#include "device/presets/PresetReceiveThread.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/rpc/HVRPCConnection.h"
#include "device/sync/LinkParams.h"
#include "runtime/XLog.h"
#include "params/ParamDesc.h"
#include "runtime/XThread.h"

#include <algorithm>
#include <chrono>

PresetReceiveThread::PresetReceiveThread(DeviceCommWatcher& watcher, HVRPCConnection& connection)
    : ProgressTask("Receiving Presets", true, 5), watcher_(watcher), connection_(connection)
{
}

void PresetReceiveThread::setPercent(int32_t percent)
{
    percent_ = percent;
    setProgress(percent / 100.0);
}

void PresetReceiveThread::run()
{
    if (!connection_.isConnected())
        return;
    watcher_.setPresetHandler(this);
    setPercent(0);
    const auto& timing = qx::linkTiming();
    // A compare transfer still running is waited for until it ends, at most the old polls.
    qx::SleepUntil([this] { return !watcher_.isCompareReceiving() || !connection_.isConnected(); },
                   timing.compareBusyPolls * timing.compareBusyPollMs, std::min(5, timing.compareBusyPollMs));

    {
        // Held across the first request, so an early answer waits until the state is complete. The
        // stall time counts from here.
        std::lock_guard lock(mutex_);
        missing_.clear();
        lastAnswer = Clock::now();
        request(1);
    }
    while (connection_.isConnected() && percent_.load() < 100 && checkAnswerTime())
        XSleep(uint32_t(timing.progressStepMs));
    {
        std::lock_guard lock(mutex_);
        // After an early end the awaited preset and all later ones are missing: with 80 presets, a
        // stall at 78 adds 78, 79 and 80. After a full run expected is 0 and nothing is added.
        for (int32_t n = expected; n >= 1 && n <= PresetsManager::kPresetCount; ++n)
            missing_.push_back(n);
        // From here on onPresetInfo() ignores late answers.
        expected = 0;
        if (!missing_.empty())
        {
            XString list;
            for (int32_t n : missing_)
                list += (list.empty() ? "" : " ") + std::to_string(n);
            LogStatus("preset list: no answer for presets %s", list.c_str());
        }
    }
    qx::linkparams::Notify(qx::linkparams::App(qx::AppId::CurrentPreset), PN_VALUE_CHANGED);
    if (watcher_.presetHandler() == this)
        watcher_.setPresetHandler(nullptr);
}

// The caller must hold mutex_.
void PresetReceiveThread::request(int32_t presetNum)
{
    expected = presetNum;
    zeroAnswers = 0;
    askedAt = Clock::now();
    watcher_.sendPresetInfoRequest(presetNum);
    watcher_.sendPresetFlagsRequest(presetNum);
}

void PresetReceiveThread::advanceFrom(int32_t presetNum)
{
    if (presetNum < PresetsManager::kPresetCount)
    {
        // Rounds down, so preset 79 of 80 gives 98; 100, which ends run()'s loop, is left to the
        // last preset.
        setPercent(presetNum * 100 / PresetsManager::kPresetCount);
        request(presetNum + 1);
    }
    else
    {
        expected = 0;
        setPercent(100);
    }
}

bool PresetReceiveThread::checkAnswerTime()
{
    const auto& timing = qx::linkTiming();
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    // Measured from the last accepted answer. Skipping a preset below does not renew it, so a
    // silent unit ends the transfer instead of costing the time limit for every preset.
    if (now - lastAnswer > std::chrono::milliseconds(timing.transferStallMs))
        return false;
    if (expected != 0 && now - askedAt > std::chrono::milliseconds(timing.presetAnswerLimitMs))
    {
        // An answer that never came, or one too broken to read, costs this preset only.
        missing_.push_back(expected);
        advanceFrom(expected);
    }
    return true;
}

XList<int32_t> PresetReceiveThread::missing() const
{
    std::lock_guard lock(mutex_);
    return missing_;
}

void PresetReceiveThread::onPresetInfo(int32_t presetNum, uint32_t config, const XString& name)
{
    std::lock_guard lock(mutex_);
    if (expected == 0)
        return;
    if (presetNum == 0)
    {
        // The unit is not ready: ask again, a few times; then the preset's time runs out.
        if (zeroAnswers < kZeroAnswerRetries)
        {
            ++zeroAnswers;
            // askedAt stays unchanged, so repeats do not extend the preset's time.
            watcher_.sendPresetInfoRequest(expected);
        }
        return;
    }
    // Late, repeated or odd numbers (81, 255) say nothing about the preset asked about.
    if (presetNum != expected)
        return;
    lastAnswer = Clock::now();
    PresetsManager::instance().setInfo(presetNum, int32_t(config), name);
    advanceFrom(presetNum);
}

void PresetReceiveThread::onPresetFlags(int32_t presetNum, uint32_t flags)
{
    // Flags are stored for whatever number arrives and do not move the transfer on. Only the low
    // byte is kept: 0x10C becomes 0x0C.
    PresetsManager::instance().setFlags(presetNum, int32_t(flags & 0xFF));
}
