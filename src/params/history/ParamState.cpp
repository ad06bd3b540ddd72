/*
 * Captures a parameter's value and edit flags, compares two captures and writes one back.
 * ParamEditStep calls ApplyTo twice per change; because an equal value and equal flags are
 * skipped, the second pass writes only what no longer matches.
 */
#include "params/history/ParamState.h"

#include "params/XParam.h"

#include <cmath>

namespace qx {

ParamState ParamState::Of(XParam* param)
{
    ParamState s;
    if (param == nullptr)
        return s;
    s.flags = param->GetFlags() & kEditFlags;
    if (auto* text = dynamic_cast<StringParam*>(param))
    {
        s.isText = true;
        s.text = text->GetText();
    }
    else if (auto* number = dynamic_cast<FloatParam*>(param))
        s.value = number->GetStoredValue();
    else
        s.value = param->GetValue();
    return s;
}

bool ParamState::SameValue(const ParamState& other) const
{
    if (isText != other.isText)
        return false;
    if (isText)
        return text == other.text;
    // NaN is unequal to itself, so without the second test an untouched NaN value would look
    // changed when a step closes.
    return value == other.value || (std::isnan(value) && std::isnan(other.value));
}

bool ParamState::ApplyTo(XParam* param, uint32_t changedFlags) const
{
    if (param == nullptr)
        return false;
    bool changed = false;
    if (!SameValue(Of(param)))
    {
        if (isText)
        {
            auto* p = dynamic_cast<StringParam*>(param);
            // An empty text is set as such: SetText refuses nothing but an equal text.
            changed = p != nullptr && p->SetText(text.c_str(), true);
        }
        else
            changed = param->SetValueRaw(value, true);
    }
    const uint32_t mask = changedFlags & kEditFlags;
    const uint32_t current = param->GetFlags();
    // Only the bits in mask come from the stored state: current 0x140 with stored 0x80 and mask
    // 0x80 gives 0x1C0.
    const uint32_t wanted = (current & ~mask) | (flags & mask);
    if (wanted != current)
    {
        param->SetFlags(wanted);
        param->Notify(PN_VALUE_CHANGED); // the front-panel access rows show flags with the value
        changed = true;
    }
    return changed;
}

} // namespace qx
