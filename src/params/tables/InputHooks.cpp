// Hooks of the input table: the copy of edits between linked inputs, the graphic band
// switches as views of one mask, and the meter clamp shared with the outputs.

#include "params/ParamLaws.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/DelayText.h"
#include "params/tables/HookRecords.h"
#include "params/tables/LinkTests.h"
#include "params/tables/TableTexts.h"

#include <algorithm>

namespace qx {
namespace {

constexpr uint32_t kPerParamInputLink = 0x100;

// Only the live inputs have partners: an edit of a compare copy must never reach a live input.
XParamGroup* PartnerInput(XParam* param)
{
    const XString& path = param->GetPath();
    if (path.compare(0, 6, "InputB") == 0)
        return FindInputChannel("InputA");
    if (path.compare(0, 6, "InputA") == 0)
        return FindInputChannel("InputB");
    return nullptr;
}

// The mask of the group the switch belongs to: "<group>\GEQBandBypass".
XParam* OwnMask(XParam* param)
{
    const XString& path = param->GetPath();
    const size_t slash = path.find('\\');
    if (slash == XString::npos)
        return nullptr;
    return ::FindParam("%.*s\\GEQBandBypass", int(slash), path.c_str());
}

bool InputLinkCopy(XParam* param, double* value, ParamUserWord, int32_t phase)
{
    if (phase != PEP_SET || param == nullptr || value == nullptr)
        return true;
    const bool perParam = (param->GetFlags() & kPerParamInputLink) != 0;
    if (!(InputsLinkedNow() || perParam) || !(ChannelLinkingOn() || perParam) || IsShiftHeld() ||
        IsValueFromUnit(param))
        return true;
    if (XParamGroup* partner = PartnerInput(param))
        if (XParam* other = partner->FindParam(param->GetId()))
            other->SetValueRaw(*value, true);
    return true;
}

double BandBitRead(XParam* param, double, ParamUserWord band)
{
    if (param == nullptr || band < 0 || band > 30)
        return 0.0;
    XParam* mask = OwnMask(param);
    if (mask == nullptr)
        return 0.0;
    const auto bits = static_cast<uint32_t>(mask->GetValue());
    return (bits >> band) & 1u ? 1.0 : 0.0;
}

bool BandBitWrite(XParam* param, double* value, ParamUserWord band, int32_t phase)
{
    if (param == nullptr)
        return true;
    if (phase == PEP_SET)
    {
        if (band < 0 || band > 30 || value == nullptr)
            return false;
        XParam* mask = OwnMask(param);
        if (mask == nullptr)
            return true;
        uint32_t bits = static_cast<uint32_t>(mask->GetValue());
        if (*value == 1.0)
            bits |= 1u << band;
        else
            bits &= ~(1u << band);
        return mask->SetValue(static_cast<double>(bits), true);
    }
    if (phase == PEP_END)
    {
        // The partner's own hook sets its bit; Shift and the master switch do not apply here.
        if (!InputsLinkedNow() && (param->GetFlags() & kPerParamInputLink) == 0)
            return true;
        if (XParamGroup* partner = PartnerInput(param))
            if (XParam* other = partner->FindParam(param->GetId()))
                other->SetValue(param->GetValue(), true);
    }
    return true;
}

bool MeterClamp(XParam* param, double* value, ParamUserWord, int32_t phase)
{
    if (phase == PEP_SET && param != nullptr && value != nullptr)
        *value = std::clamp(*value, param->GetMin(), param->GetMax());
    return true;
}

} // namespace

const ParamHooks kHooksMeterClamp = {nullptr, 0, MeterClamp};

const ParamHooks kInHooksType = {FilterTypeText, 0, InputLinkCopy};
const ParamHooks kInHooksFreq = {FrequencyText, 0, InputLinkCopy, 0, ::LogFrequencyPositionMap, ::WholeHertzRead};
const ParamHooks kInHooksQ = {TwoDecimalsText, 0, InputLinkCopy};
const ParamHooks kInHooksSlope = {SlopeText, 0, InputLinkCopy};
const ParamHooks kInHooksDelay = {.format = DelayText, .validate = InputLinkCopy, .textReader = DelayFromText};
const ParamHooks kInHooksLink = {nullptr, 0, InputLinkCopy};
const ParamHooks kInHooksBandBit = {nullptr, 0, BandBitWrite, 0, nullptr, BandBitRead};

} // namespace qx
