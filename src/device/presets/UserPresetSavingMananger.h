#pragma once
// The "Saving User Presets " window: for each user preset 1 ... 20 asks the unit for its name;
// a non-empty one is fetched as compare values, copied into the live setting and saved as
// "User Preset _%d.qx1" in the chosen folder. The run ends after the twentieth preset (the
// unit's compare memory is then fetched back), when the link drops, or when the unit stops
// answering.
//
// Threads: the unit's answers arrive on the receive thread and only queue work; the window's
// thread sends the requests (some pause between their messages) and saves the files.

#include "device/DeviceUI.h"
#include "device/dispatch/IReceivePresetHandler.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class DeviceLink;

class UserPresetSavingMananger : public qx::ProgressTask, public IReceivePresetHandler
{
public:
    using PresetWriter = std::function<XStatus(const XString& path)>;

    UserPresetSavingMananger(DeviceLink& link, PresetWriter writer);

    /** Where the files go (set before each run). */
    void setFolder(const XString& folder) { folder_ = folder; }
    void run() override;

    /** Files written by the last run, and preset numbers whose file could not be written or
        whose values did not all arrive. */
    XList<XString> savedFiles() const;
    XList<int32_t> failedPresets() const;
    int32_t percent() const;
    static XString fileName(int32_t presetNum);

    // IReceivePresetHandler (receive thread)
    void onPresetInfo(int32_t presetNum, uint32_t config, const XString& name) override;
    void onPresetFlags(int32_t, uint32_t) override {}
    void onAllReceived() override;

private:
    enum class Action
    {
        RequestInfo,
        RequestData,
        Save,
        Step,
    };
    struct Work
    {
        Action action;
        int32_t presetNum;
    };

    void queue(Action action, int32_t presetNum);
    void perform(const Work& work);
    void step(int32_t presetNum);
    void abandonTransfer();

    DeviceLink& link_;
    PresetWriter writer_;
    XString folder_;

    mutable std::mutex mutex_;
    std::condition_variable wake;
    std::deque<Work> work_;
    int32_t percent_ = 0;
    int32_t current = 0;
    XString currentName;
    bool busy = false;
    uint32_t activity = 0;
    XList<XString> saved_;
    XList<int32_t> failed;
};
