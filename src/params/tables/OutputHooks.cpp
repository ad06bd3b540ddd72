// Hooks of the output table: the copy of edits to the linked output, mute linking under Shift,
// crossover points shared by neighbouring outputs, and the limiter's amplifier matching.

#include "params/tables/OutputHooks.h"

#include "params/ParamLaws.h"
#include "params/tables/AmplifierTable.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/DelayText.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/HookRecords.h"
#include "params/tables/LinkTests.h"
#include "params/tables/TableTexts.h"

#include <algorithm>

namespace qx {
namespace {

constexpr int kFreeConfiguration = 4;

// The output a given output copies its edits to (its linkedChannel), 0 for none.
int LinkedOutputOf(int number)
{
    XParam* linked = FindOutputParam(number, OutputId::linkedChannel);
    return linked != nullptr ? static_cast<int>(linked->GetValue()) : 0;
}

// The parameter with this id in the output linked to param's output, or null.
XParam* LinkedPartner(XParam* param, int32_t id)
{
    const int own = OutputNumberFromPath(param->GetPath());
    if (own == 0)
        return nullptr;
    const int target = LinkedOutputOf(own);
    if (target <= 0 || target == own) // linked to itself: nothing to copy
        return nullptr;
    ChannelOutput* output = FindOutputByNumber(target);
    return output != nullptr ? output->FindParam(id) : nullptr;
}

void CopyToLinkedOutput(XParam* param, double value)
{
    if (XParam* partner = LinkedPartner(param, param->GetId()))
        partner->SetValueRaw(value, true);
}

bool OutputLinkCopy(XParam* param, double* value, ParamUserWord, int32_t phase)
{
    if (phase != PEP_SET || param == nullptr || value == nullptr)
        return true;
    if (!ChannelLinkingOn() || IsShiftHeld() || IsValueFromUnit(param))
        return true;
    CopyToLinkedOutput(param, *value);
    return true;
}

// Linked outputs mute on their own; Shift mutes the pair.
bool MuteLink(XParam* param, double* value, ParamUserWord, int32_t phase)
{
    if (phase != PEP_SET || param == nullptr || value == nullptr)
        return true;
    if (IsShiftHeld() && ChannelLinkingOn() && !IsValueFromUnit(param))
        CopyToLinkedOutput(param, *value);
    return true;
}

bool CrossoverCoupling(XParam* param, double* value, ParamUserWord, int32_t phase)
{
    if (phase != PEP_SET || param == nullptr || value == nullptr || !ChannelLinkingOn() || IsValueFromUnit(param))
        return true;
    XParam* config = qx::FindPresetParam(qx::PresetId::CurrentConfig);
    if (config != nullptr && static_cast<int>(config->GetValue()) == kFreeConfiguration)
        return true;
    const int number = OutputNumberFromPath(param->GetPath());
    if (number < 1 || number > 6)
        return true;

    const int32_t id = param->GetId();
    const bool highPass = id == OutputId::hipassTypeQ || id == OutputId::hipassFreq;
    const bool typeQ = id == OutputId::hipassTypeQ || id == OutputId::lopassTypeQ;
    XParam* modeParam = FindOutputParam(number, OutputId::chFilterMode);
    const double mode = modeParam != nullptr ? modeParam->GetValue() : 0.0;
    if (mode < 3.0)
        return true;

    XParam* coupled = nullptr;
    if (highPass && mode <= 5.0)
        coupled = FindOutputParam(number - 1, typeQ ? OutputId::lopassTypeQ : OutputId::lopassFreq);
    else if (!highPass && mode >= 5.0)
        coupled = FindOutputParam(number + 1, typeQ ? OutputId::hipassTypeQ : OutputId::hipassFreq);
    else
        return true;
    if (coupled == nullptr)
        return false; // a coupling mode at the end of the chain: no neighbour to share the point with

    const double low = std::max(param->GetMin(), coupled->GetMin());
    const double high = std::min(param->GetMax(), coupled->GetMax());
    *value = std::clamp(*value, low, high);
    coupled->SetValueRaw(*value, true);
    return true;
}

double IdentityRead(XParam*, double stored, ParamUserWord) { return stored; }

// True when a set hook has nothing to follow up: another phase, or a value from the unit
// (change time off), which is stored as it comes.
bool NotAnEditToFollow(XParam* param, double* value, int32_t phase)
{
    if (phase != PEP_SET || param == nullptr || value == nullptr)
        return true;
    if (IsValueFromUnit(param))
    {
        param->SetValueRaw(*value, true);
        return true;
    }
    return false;
}

// Matching the limiter to an amplifier moves the threshold by the difference of the two rows'
// sensitivities, here and in the linked output.
bool AmplifierChange(XParam* param, double* value, ParamUserWord, int32_t phase)
{
    if (NotAnEditToFollow(param, value, phase))
        return true;
    const int number = OutputNumberFromPath(param->GetPath());
    ChannelOutput* output = FindOutputByNumber(number);
    XParam* threshold = output != nullptr ? output->FindParam(kOutThresholdId) : nullptr;
    if (threshold != nullptr)
    {
        const int32_t oldOffset = AmplifierOffset(static_cast<int>(param->GetValue()));
        const int32_t newOffset = AmplifierOffset(static_cast<int>(*value));
        const float moved = static_cast<float>(newOffset) / 100.0f - static_cast<float>(oldOffset) / 100.0f +
                            static_cast<float>(threshold->GetValue());
        const double limited = std::clamp(static_cast<double>(moved), threshold->GetMin(), threshold->GetMax());
        threshold->SetValueRaw(limited, true);
        if (ChannelLinkingOn())
            if (XParam* partner = LinkedPartner(param, kOutThresholdId))
                partner->SetValueRaw(limited, true);
    }
    OutputLinkCopy(param, value, 0, PEP_SET);
    return true;
}

// A threshold set by hand no longer belongs to an amplifier row.
bool ThresholdEdit(XParam* param, double* value, ParamUserWord, int32_t phase)
{
    if (NotAnEditToFollow(param, value, phase))
        return true;
    const int number = OutputNumberFromPath(param->GetPath());
    if (ChannelOutput* output = FindOutputByNumber(number))
        if (XParam* amp = output->FindParam(kOutAmpIndexId))
            amp->SetValueRaw(-1.0, true);
    // The linked output's threshold only follows when the link copy below runs.
    if (ChannelLinkingOn() && !IsShiftHeld())
        if (XParam* partnerAmp = LinkedPartner(param, kOutAmpIndexId))
            partnerAmp->SetValueRaw(-1.0, true);
    OutputLinkCopy(param, value, 0, PEP_SET);
    return true;
}

} // namespace

double LimiterOffsetMeter(XParam*, double stored, ParamUserWord channel)
{
    ChannelOutput* output = GetOutputChannel(static_cast<int>(channel));
    if (output == nullptr)
        return stored;
    XParam* bypass = output->FindParam(kOutLimitBypassId);
    XParam* threshold = output->FindParam(kOutThresholdId);
    XParam* meter = output->FindParam(kOutMeterId);
    if (bypass == nullptr || threshold == nullptr || meter == nullptr)
        return stored;
    const double offset = bypass->GetValue() == 0.0 ? 21.0 - threshold->GetValue() : 0.0;
    return offset + meter->GetValue();
}

double GainReductionGate(XParam*, double stored, ParamUserWord channel)
{
    ChannelOutput* output = GetOutputChannel(static_cast<int>(channel));
    if (output == nullptr)
        return stored;
    XParam* mute = output->FindParam(kOutMuteId);
    XParam* bypass = output->FindParam(kOutLimitBypassId);
    if ((mute != nullptr && mute->GetValue() > 0.0) || (bypass != nullptr && bypass->GetValue() > 0.0))
        return 0.0;
    return stored;
}

const ParamHooks kOutHooksSource = {SourceText};
const ParamHooks kOutHooksXoverType = {CrossoverTypeText, 0, CrossoverCoupling, 0, nullptr, IdentityRead};
const ParamHooks kOutHooksXoverFreq = {FrequencyText, 0, CrossoverCoupling};
const ParamHooks kOutHooksDelay = {.format = DelayText, .validate = OutputLinkCopy, .textReader = DelayFromText};
const ParamHooks kOutHooksPolarity = {PolarityText, 0, OutputLinkCopy};
const ParamHooks kOutHooksEqType = {EqTypeText, 0, OutputLinkCopy};
const ParamHooks kOutHooksFreq = {FrequencyText, 0, OutputLinkCopy, 0, ::LogFrequencyPositionMap, ::WholeHertzRead};
const ParamHooks kOutHooksSlope = {SlopeText, 0, OutputLinkCopy};
const ParamHooks kOutHooksLink = {nullptr, 0, OutputLinkCopy};
const ParamHooks kOutHooksGain = {GainText, 0, OutputLinkCopy};
const ParamHooks kOutHooksMute = {nullptr, 0, MuteLink};
const ParamHooks kOutHooksThreshold = {
    .format = ThresholdText, .validate = ThresholdEdit, .textReader = ThresholdFromText};
const ParamHooks kOutHooksAmplifier = {AmplifierText, 0, AmplifierChange};

} // namespace qx
