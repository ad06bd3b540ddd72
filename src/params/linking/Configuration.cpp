/*
 * Writes a loudspeaker configuration's table rows into the six outputs, resets the channels, and
 * reacts when the current configuration number changes. ConfigurationFollower picks up a change on
 * the thread that made it, notes whether the unit or the editor was the source, and posts it to
 * its looper if that thread is not the GUI's. An editor change ends in ConfigurationChanged, which
 * applies the table, sets the edit mode and talks to the unit; a reported one ends in
 * ConfigurationReported, which writes the editor's own part. Both do nothing while a preset loads
 * or an undo or redo restores a step.
 */
#include "params/linking/Configuration.h"

#include "params/ParamDesc.h"
#include "params/XParamGroup.h"
#include "params/history/EditRecorder.h"
#include "params/linking/ConfigurationTables.h"
#include "params/linking/EditModes.h"
#include "params/linking/LinkRules.h"
#include "params/linking/LinkingHost.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/FactoryPresetNames.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XMessage.h"

#include <utility>

namespace {

// Presets up to and including this number take their labels from the configuration table, higher
// ones from the factory names.
constexpr int kLastUserPreset = 20;
constexpr uint32_t kResetValuesBit = 0x4;
constexpr uint32_t kStateRequestDelayMs = 1500;

void SetIfPresent(XParam* param, double value)
{
    if (param != nullptr)
        param->SetValue(value, true);
}

// A missing CurrentPreset parameter counts as preset 0, so the labels then come from the
// configuration table.
void WriteLabels(int32_t config)
{
    XParam* preset = qx::FindAppParam(qx::AppId::CurrentPreset);
    const int presetNumber = preset != nullptr ? static_cast<int>(preset->GetValue()) : 0;
    for (int i = 1; i <= qx::kConfigurationOutputs; ++i)
    {
        XParam* label = qx::FindOutputParam(i, qx::OutputId::label);
        if (label == nullptr)
            continue;
        const char* text = nullptr;
        if (presetNumber <= kLastUserPreset)
        {
            if (const qx::ConfigurationOutput* row = qx::FindConfigurationOutput(config, i - 1))
                text = row->label;
        }
        else
        {
            text = qx::FactoryChannelName(presetNumber, i);
        }
        // With no name for this output the label keeps the text it has.
        if (text == nullptr)
            continue;
        label->SetValueFromText(text, true);
        label->Notify(PN_VALUE_CHANGED);
    }
}

// Calls each for the inputs first, then the outputs, skipping indexes that have no group.
template <typename Each> void ForEachChannel(Each each)
{
    for (int i = 0; i < GetInputChannelCount(); ++i)
        if (XABGroup* group = GetInputChannel(i))
            each(*group);
    for (int i = 0; i < GetOutputChannelCount(); ++i)
        if (XABGroup* group = GetOutputChannel(i))
            each(*group);
}

} // namespace

bool ApplyConfiguration(int32_t config)
{
    // Output 0 has a row exactly when config is 0 ... 6, so this one test also guarantees that the
    // row looked up in the loop below is never null.
    if (qx::FindConfigurationOutput(config, 0) == nullptr)
        return false;
    // Must come before the table is written, since the reset would wipe the new values. It holds
    // linking off by itself and has released it again before the suspension below begins.
    if (qx::IsConfigChangeByUser())
        ResetChannels();

    // The loop sets link partners along with gains and filters; with linking on, a value written
    // to one output could be copied over its partner's.
    qx::LinkingSuspension suspended;
    WriteLabels(config);
    for (int i = 1; i <= qx::kConfigurationOutputs; ++i)
    {
        const qx::ConfigurationOutput* row = qx::FindConfigurationOutput(config, i - 1);
        // The gain goes to -100 in every configuration; it is the one value here that does not
        // come from the row.
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::outputGain), -100.0);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::chFilterMode), row->chFilterMode);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::hipassTypeQ), row->hipassType);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::lopassTypeQ), row->lopassType);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::source), row->source);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::hipassFreq), row->hipassFreq);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::lopassFreq), row->lopassFreq);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::linkedChannel), row->linkedChannel);
        // The colour ids are consecutive: output 3 writes ColorChan1 + 2.
        SetIfPresent(qx::FindPresetParam(qx::PresetId::ColorChan1 + i - 1), row->colour);
    }
    // Runs last so that both memories take the finished setting, and still inside the suspension.
    ForEachChannel([](XABGroup& group) { group.CopyCurrentToMemories(); });
    return true;
}

void ResetChannels()
{
    {
        qx::LinkingSuspension suspended;
        ForEachChannel([](XABGroup& group) {
            group.ResetParams(kResetValuesBit);
            group.ResetMemories();
            // Only the two front-panel bits are cleared: flags 0x1C0 become 0x100, so the
            // per-parameter link bit survives this step.
            for (const ParamRec& entry : group.GetEntries())
                if (entry.param != nullptr)
                    entry.param->SetFlags(entry.param->GetFlags() &
                                          ~(qx::kFrontPanelHiddenFlag | qx::kFrontPanelLockedFlag));
        });
    }
    // Outside the block above, so linking is back to its former value and all flags are cleared
    // before the window reads them.
    qx::GetLinkingHost().RefreshFrontPanelAccess();
}

namespace qx {

void ConfigurationChanged(int32_t config)
{
    ILinkingHost& host = GetLinkingHost();
    // While an undo or redo puts a step back, the step holds the configuration's consequences.
    if (FindConfigurationOutput(config, 0) == nullptr || host.IsPresetLoading() || EditRecorder::IsRestoring())
        return;
    // During a listen-mode swap the outputs are left alone, but the edit mode below is still set
    // and sent.
    if (!host.IsListenSwapInProgress())
        ApplyConfiguration(config);

    XParam* mode = qx::FindAppParam(qx::AppId::globalEditMode);
    XParam* current = qx::FindPresetParam(qx::PresetId::CurrentConfig);
    // The free configuration (4) implies Full-Edit, mode 1; the others imply Standard-Edit, mode
    // 0.
    if (config != kFreeConfiguration)
    {
        if (mode != nullptr)
        {
            mode->SetValue(0.0, true);
            host.SendToUnit(mode);
        }
        if (current != nullptr)
            host.SendToUnit(current);
    }
    else if (mode != nullptr)
    {
        mode->SetValue(1.0, true);
        host.SendToUnit(mode);
    }
    host.RequestUnitStateAfter(kStateRequestDelayMs);
    // Cleared only now because ApplyConfiguration reads the flag to decide whether to reset the
    // channels.
    SetConfigChangeByUser(false);
}

void ConfigurationReported(int32_t config)
{
    ILinkingHost& host = GetLinkingHost();
    if (FindConfigurationOutput(config, 0) == nullptr || host.IsPresetLoading() || host.IsListenSwapInProgress() ||
        EditRecorder::IsRestoring())
        return;
    // The program's consequence of the unit's state, not an edit of the user's. None of these
    // parameters is copied between linked channels, so linking stays as it is: a read of the
    // unit's values switches it off and on again meanwhile.
    EditRecorder::ProgramScope program;
    WriteLabels(config);
    for (int i = 1; i <= kConfigurationOutputs; ++i)
    {
        const ConfigurationOutput* row = FindConfigurationOutput(config, i - 1);
        ChannelOutput* output = FindOutputByNumber(i);
        if (output == nullptr)
            continue;
        // Each of the two values is also copied into the output's memories, by its id alone, so
        // the other remembered values stay as they are.
        for (const auto& [id, value] : {std::pair{OutputId::chFilterMode, row->chFilterMode},
                                        std::pair{OutputId::linkedChannel, row->linkedChannel}})
            if (XParam* p = output->FindParam(id))
            {
                p->SetValue(value, true);
                output->CopyCurrentToMemories(id);
            }
        SetIfPresent(FindPresetParam(PresetId::ColorChan1 + i - 1), row->colour);
    }
}

ConfigurationFollower::ConfigurationFollower() : XHandler("ConfigurationFollower")
{
    config_ = qx::FindPresetParam(qx::PresetId::CurrentConfig);
    if (config_ != nullptr)
        config_->AddWatcher(this, kConfigWatchKey, false);
}

ConfigurationFollower::~ConfigurationFollower()
{
    // config_ may be gone unannounced when the groups went first during shutdown.
    XParam::RemoveWatcherEverywhere(this);
}

void ConfigurationFollower::DeliverParamChange(int32_t code, XParam* param, int32_t key)
{
    // Other keys and codes, such as PN_DESTROYED, take the base class's normal delivery; only
    // value changes are handled here.
    if (key != kConfigWatchKey || param == nullptr || (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED))
    {
        XHandler::DeliverParamChange(code, param, key);
        return;
    }
    if (!IsAlive())
        return;
    // Told on the thread that set the value, while its change time is still switched off when
    // the value came from the unit; afterwards that can no longer be seen.
    const bool fromUnit = !param->IsTrackingChanges();
    const auto config = static_cast<int32_t>(param->GetValue());
    // Without a looper there is nowhere to post to, and on the GUI thread there is no need to.
    if (Looper() == nullptr || IsThread(ThreadKind::Gui))
    {
        Follow(config, fromUnit);
        return;
    }
    // The message carries the source as well as the number, because the receiver could no longer
    // tell it from the parameter.
    XMessage follow(kConfigWatchKey);
    follow.AddInt32("config", config);
    follow.AddBool("fromUnit", fromUnit);
    PostMessage(&follow);
}

void ConfigurationFollower::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (key != kConfigWatchKey || param == nullptr)
        return;
    // Forgetting the pointer also makes MessageReceived drop any change still waiting in the
    // queue.
    if (code == PN_DESTROYED)
    {
        config_ = nullptr;
        return;
    }
    if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
        Follow(static_cast<int32_t>(param->GetValue()), !param->IsTrackingChanges());
}

void ConfigurationFollower::MessageReceived(XMessage* message)
{
    if (message == nullptr || message->what != uint32_t(kConfigWatchKey))
    {
        XHandler::MessageReceived(message);
        return;
    }
    // If another thread sets 2 and then 5 before the first message is handled, that message finds
    // 5 in the parameter and is dropped; the second one matches and is followed.
    const int32_t config = message->FindInt32("config");
    // A later change is on its way (or has been followed already): this one is out of date.
    if (config_ == nullptr || static_cast<int32_t>(config_->GetValue()) != config)
        return;
    Follow(config, message->FindBool("fromUnit"));
}

void ConfigurationFollower::Follow(int32_t config, bool fromUnit)
{
    if (fromUnit)
        ConfigurationReported(config);
    else
        ConfigurationChanged(config);
}

} // namespace qx
