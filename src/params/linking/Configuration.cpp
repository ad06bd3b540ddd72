/*
 * Turns a change of the configuration number into channel settings. ConfigurationFollower hears
 * CurrentConfig change and calls ConfigurationChanged, which lets ApplyConfiguration write the
 * table's values, sets the matching edit mode, informs the unit and then clears the user-initiated
 * flag. That flag makes ApplyConfiguration call ResetChannels first, so it has to stay set until
 * the values are written. Both bulk writers hold linking off while they work.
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

namespace {

// Presets up to and including this number take their labels from the configuration table, higher
// ones from the factory names.
constexpr int kLastUserPreset = 20;
constexpr uint32_t kResetValuesBit = 0x4;
constexpr uint32_t kStateRequestDelayMs = 1500;

// A parameter that is not registered is skipped, so the remaining writes still go ahead.
void SetIfPresent(XParam* param, double value)
{
    if (param != nullptr)
        param->SetValue(value, true);
}

// A missing CurrentPreset counts as preset 0 and so leads to the table's labels.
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
            // Outputs count from 1 here but from 0 in the table: output 4 reads row 3.
            if (const qx::ConfigurationOutput* row = qx::FindConfigurationOutput(config, i - 1))
                text = row->label;
        }
        else
        {
            text = qx::FactoryChannelName(presetNumber, i);
        }
        // Without a name the output keeps the label it has.
        if (text == nullptr)
            continue;
        label->SetValueFromText(text, true);
        label->Notify(PN_VALUE_CHANGED);
    }
}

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
    // Row 0 exists exactly when config is valid, and then the other five rows exist too; the loop
    // below relies on this when it uses row without a null test.
    if (qx::FindConfigurationOutput(config, 0) == nullptr)
        return false;
    // The reset has to come before the writes, or it would put defaults over the new
    // configuration.
    if (qx::IsConfigChangeByUser())
        ResetChannels();

    // Held until the function returns. With linking on, a write to output 1 could spill into its
    // partner and disturb values meant for that output.
    qx::LinkingSuspension suspended;
    WriteLabels(config);
    for (int i = 1; i <= qx::kConfigurationOutputs; ++i)
    {
        const qx::ConfigurationOutput* row = qx::FindConfigurationOutput(config, i - 1);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::outputGain), -100.0);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::chFilterMode), row->chFilterMode);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::hipassTypeQ), row->hipassType);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::lopassTypeQ), row->lopassType);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::source), row->source);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::hipassFreq), row->hipassFreq);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::lopassFreq), row->lopassFreq);
        SetIfPresent(qx::FindOutputParam(i, qx::OutputId::linkedChannel), row->linkedChannel);
        // Relies on the six colour ids being consecutive: output 1 uses ColorChan1 itself, output
        // 6 the id five higher.
        SetIfPresent(qx::FindPresetParam(qx::PresetId::ColorChan1 + i - 1), row->colour);
    }
    // Comes last so that the memories take the finished setting rather than a half-written one.
    ForEachChannel([](XABGroup& group) { group.CopyCurrentToMemories(); });
    return true;
}

void ResetChannels()
{
    {
        // The inner block ends the suspension before the window refresh below, so the host runs
        // with the linking value already restored.
        qx::LinkingSuspension suspended;
        ForEachChannel([](XABGroup& group) {
            group.ResetParams(kResetValuesBit);
            group.ResetMemories();
            for (const ParamRec& entry : group.GetEntries())
                if (entry.param != nullptr)
                    entry.param->SetFlags(entry.param->GetFlags() &
                                          ~(qx::kFrontPanelHiddenFlag | qx::kFrontPanelLockedFlag));
        });
    }
    qx::GetLinkingHost().RefreshFrontPanelAccess();
}

namespace qx {

void ConfigurationChanged(int32_t config)
{
    ILinkingHost& host = GetLinkingHost();
    // While an undo or redo puts a step back, the step holds the configuration's consequences.
    if (FindConfigurationOutput(config, 0) == nullptr || host.IsPresetLoading() || EditRecorder::IsRestoring())
        return;
    // During a listen swap the channel values are left alone, but the edit mode is still set and
    // sent.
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
    SetConfigChangeByUser(false);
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

void ConfigurationFollower::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (key != kConfigWatchKey || param == nullptr)
        return;
    // Only the pointer is dropped here; the value of a parameter being destroyed is not read.
    if (code == PN_DESTROYED)
    {
        config_ = nullptr;
        return;
    }
    if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
        ConfigurationChanged(static_cast<int32_t>(param->GetValue()));
}

} // namespace qx
