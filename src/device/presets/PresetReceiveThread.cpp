#include "device/presets/PresetReceiveThread.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/rpc/HVRPCConnection.h"
#include "device/sync/LinkParams.h"
#include "params/ParamDesc.h"
#include "runtime/XThread.h"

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
    for (int i = 0; i < timing.compareBusyPolls && watcher_.isCompareReceiving(); ++i)
        XSleep(uint32_t(timing.compareBusyPollMs));

    watcher_.sendPresetInfoRequest(1);
    watcher_.sendPresetFlagsRequest(1);

    // A lost answer would otherwise keep the window up for ever: the list ends when nothing
    // arrives for the stall time.
    using Clock = std::chrono::steady_clock;
    uint32_t seen = activity_.load();
    auto lastActivity = Clock::now();
    while (connection_.isConnected() && percent_.load() < 100)
    {
        XSleep(uint32_t(timing.progressStepMs));
        if (activity_.load() != seen)
        {
            seen = activity_.load();
            lastActivity = Clock::now();
        }
        else if (Clock::now() - lastActivity > std::chrono::milliseconds(timing.transferStallMs))
            break;
    }
    qx::linkparams::Notify(qx::linkparams::App(qx::AppId::CurrentPreset), PN_VALUE_CHANGED);
    if (watcher_.presetHandler() == this)
        watcher_.setPresetHandler(nullptr);
}

void PresetReceiveThread::onPresetInfo(int32_t presetNum, uint32_t config, const XString& name)
{
    ++activity_;
    if (presetNum == 0)
    {
        watcher_.sendPresetInfoRequest(1);
        return;
    }
    PresetsManager& presets = PresetsManager::instance();
    if (presetNum > presets.count())
        return;
    presets.setInfo(presetNum, int32_t(config), name);
    if (presetNum < PresetsManager::kPresetCount)
    {
        setPercent(presetNum * 100 / PresetsManager::kPresetCount);
        watcher_.sendPresetInfoRequest(presetNum + 1);
        watcher_.sendPresetFlagsRequest(presetNum + 1);
    }
    else
    {
        setPercent(100);
    }
}

void PresetReceiveThread::onPresetFlags(int32_t presetNum, uint32_t flags)
{
    ++activity_;
    PresetsManager::instance().setFlags(presetNum, int32_t(flags & 0xFF));
}
