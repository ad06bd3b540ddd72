/*
 * Saves the user presets as a chain of queued steps. run asks for the name of preset 1;
 * onPresetInfo then queues a data request for a named preset or a Step for an empty one,
 * onAllReceived queues the Save, and after Save or Step the next name is requested. The handlers
 * share the queue and current with run under mutex_, while perform is called with the lock
 * released because it sends, sleeps and writes files. After preset 20, step requests preset data 0
 * with current at 0, and its arrival takes percent_ to 100, which ends the loop.
 */
#include "device/presets/UserPresetSavingMananger.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/sync/DeviceLink.h"
#include "params/linking/CopyCompare.h"
#include "runtime/PrintableText.h"
#include "runtime/XLog.h"
#include "runtime/XThread.h"

#include <chrono>
#include <cstdio>

UserPresetSavingMananger::UserPresetSavingMananger(DeviceLink& link, PresetWriter writer)
    : ProgressTask("Saving User Presets ", true, 5), link_(link), writer_(std::move(writer))
{
}

XString UserPresetSavingMananger::fileName(int32_t presetNum)
{
    char name[64];
    std::snprintf(name, sizeof name, "User Preset _%d.qx1", presetNum);
    return name;
}

XList<XString> UserPresetSavingMananger::savedFiles() const
{
    std::lock_guard lock(mutex_);
    return saved_;
}

XList<int32_t> UserPresetSavingMananger::failedPresets() const
{
    std::lock_guard lock(mutex_);
    return failed;
}

int32_t UserPresetSavingMananger::percent() const
{
    std::lock_guard lock(mutex_);
    return percent_;
}

void UserPresetSavingMananger::queue(Action action, int32_t presetNum)
{
    {
        std::lock_guard lock(mutex_);
        work_.push_back({action, presetNum});
        // Lets run see that something was queued even if the entry is already gone from work_ when
        // it looks.
        ++activity;
    }
    wake.notify_all();
}

void UserPresetSavingMananger::run()
{
    if (!link_.linkUp())
        return;
    DeviceCommWatcher& watcher = link_.watcher();
    {
        // Leftovers of an earlier run are cleared before the handler is registered, since answers
        // may queue work from then on.
        std::lock_guard lock(mutex_);
        work_.clear();
        saved_.clear();
        failed.clear();
        percent_ = 0;
        current = 0;
        busy = true;
    }
    setProgress(0);
    watcher.setPresetHandler(this);
    queue(Action::RequestInfo, 1);

    const auto& timing = qx::linkTiming();
    using Clock = std::chrono::steady_clock;
    uint32_t seen = 0;
    auto lastActivity = Clock::now();
    for (;;)
    {
        Work next{};
        bool have = false;
        {
            std::unique_lock lock(mutex_);
            if (percent_ >= 100)
                break;
            // The wait is bounded so that a dropped link or a stall is noticed even when nothing
            // is queued.
            wake.wait_for(lock, std::chrono::milliseconds(timing.progressStepMs),
                          [this] { return !work_.empty() || percent_ >= 100; });
            if (percent_ >= 100)
                break;
            if (!work_.empty())
            {
                next = work_.front();
                work_.pop_front();
                have = true;
            }
            // Newly queued work counts as a sign of life and restarts the stall time.
            if (activity != seen)
            {
                seen = activity;
                lastActivity = Clock::now();
            }
        }
        if (!link_.linkUp())
            break;
        if (have)
        {
            perform(next);
            // Taken again after the work, so the pause after a data request or a slow file write
            // does not count as silence of the unit.
            lastActivity = Clock::now();
        }
        else if (Clock::now() - lastActivity > std::chrono::milliseconds(timing.transferStallMs))
        {
            // The unit stopped answering: give this preset up and go on with the next one.
            abandonTransfer();
            lastActivity = Clock::now();
        }
    }
    // A handler registered by someone else in the meantime must stay in place.
    if (watcher.presetHandler() == this)
        watcher.setPresetHandler(nullptr);
}

void UserPresetSavingMananger::abandonTransfer()
{
    DeviceCommWatcher& watcher = link_.watcher();
    int32_t n;
    {
        std::lock_guard lock(mutex_);
        n = current;
        if (n != 0)
            failed.push_back(n);
    }
    LogStatus("save all user presets: no answer for preset %d", n);
    // Closes a compare transfer that is still open before anything else is requested.
    if (watcher.isCompareExpected() || watcher.isCompareReceiving())
        watcher.endCompareTransfer();
    // Zero means that no name has arrived in this run yet, or that the data requested after preset
    // 20 did not come. There is no preset to continue from, so the run ends.
    if (n == 0)
    {
        std::lock_guard lock(mutex_);
        percent_ = 100;
        setProgress(1.0);
        return;
    }
    step(n);
    if (n > 0 && n < PresetsManager::kUserPresetCount)
        queue(Action::RequestInfo, n + 1);
}

void UserPresetSavingMananger::perform(const Work& work)
{
    DeviceCommWatcher& watcher = link_.watcher();
    switch (work.action)
    {
    case Action::RequestInfo: watcher.sendPresetInfoRequest(work.presetNum); break;
    case Action::RequestData:
    {
        XString name;
        {
            // Copied under the lock because onPresetInfo can replace the name on the receive
            // thread.
            std::lock_guard lock(mutex_);
            name = currentName;
        }
        setStatus(qx::PrintableLatin1(name)); // the unit's text, shown in the progress window
        watcher.sendPresetDataRequest(work.presetNum);
        XSleep(uint32_t(qx::linkTiming().presetPauseMs));
        break;
    }
    case Action::Save:
    {
        const int32_t n = work.presetNum;
        // Has to come before the writer, which is given only a path and so must find the values in
        // place. For preset 7 the path ends in "/User Preset _7.qx1".
        CopyCompare(true);
        const XString path = folder_ + "/" + fileName(n);
        // Without a writer each save counts as failed. A failure is recorded and the run still
        // goes on with the next preset.
        const XStatus status = writer_ ? writer_(path) : X_FAILURE;
        {
            std::lock_guard lock(mutex_);
            if (status == X_OK)
                saved_.push_back(path);
            else
                failed.push_back(n);
        }
        if (status != X_OK)
            LogStatus("save all user presets: could not write %s", qx::PrintableText(path).c_str());
        step(n);
        if (n > 0 && n < PresetsManager::kUserPresetCount)
            queue(Action::RequestInfo, n + 1);
        break;
    }
    case Action::Step:
        step(work.presetNum);
        if (work.presetNum > 0 && work.presetNum < PresetsManager::kUserPresetCount)
            queue(Action::RequestInfo, work.presetNum + 1);
        break;
    }
}

// Moves the progress on after preset n: 7 gives 35 percent and 19 gives 95. Preset 20 starts the
// closing transfer and stays at 95; other numbers, such as the 0 queued when that transfer is
// complete, set 100 and so end run.
void UserPresetSavingMananger::step(int32_t n)
{
    if (n >= 1 && n < PresetsManager::kUserPresetCount)
    {
        std::lock_guard lock(mutex_);
        percent_ = n * 100 / PresetsManager::kUserPresetCount;
        setProgress(percent_ / 100.0);
        return;
    }
    if (n == PresetsManager::kUserPresetCount)
    {
        {
            std::lock_guard lock(mutex_);
            busy = false;
            current = 0; // the compare memory that follows ends the run, it is not saved
            percent_ = 95;
            setProgress(0.95);
        }
        link_.watcher().sendPresetDataRequest(0);
        return;
    }
    std::lock_guard lock(mutex_);
    percent_ = 100;
    setProgress(1.0);
}

void UserPresetSavingMananger::onPresetInfo(int32_t presetNum, uint32_t, const XString& name)
{
    {
        std::lock_guard lock(mutex_);
        // onAllReceived is told no preset number, so it relies on this value to know whose data
        // arrived.
        current = presetNum;
        currentName = name.substr(0, 32);
    }
    if (PresetsManager::isEmptyName(name) || (!name.empty() && name[0] == '?' && name.size() == 1))
        queue(Action::Step, presetNum);
    else
        queue(Action::RequestData, presetNum);
}

void UserPresetSavingMananger::onAllReceived()
{
    int32_t n;
    {
        std::lock_guard lock(mutex_);
        n = current;
    }
    // Zero marks the closing transfer, which is not saved but finishes the run.
    if (n != 0)
        queue(Action::Save, n);
    else
        queue(Action::Step, 0);
}
