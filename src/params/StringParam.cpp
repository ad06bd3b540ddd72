/*
 * Implements a parameter whose stored state is a text and whose number is worked out from it. With
 * a format hook the number is the index at which the hook yields that text; without one it is the
 * text parsed as a number, or 0. Each setter ends in SetText, which refuses unchanged or unknown
 * texts and stores the new one under the lock. SetValue and SetValueFromText consult the validate
 * hook first and report an edit, while the raw paths report a plain change.
 */
#include "params/ParamHost.h"
#include "params/ParamChangeObserver.h"
#include "params/ParamSupport.h"
#include "params/XParam.h"

#include <charconv>
#include <cmath>

namespace {
// Largest index a format hook is asked for; guards a table row with an absurd max.
constexpr int32_t kMaxHookIndex = 100000;

int32_t HookIndexLimit(double max)
{
    // A negative or NaN max gives -1, so the loop in FindHookIndex makes no turns.
    if (!(max >= 0.0))
        return -1;
    return max > kMaxHookIndex ? kMaxHookIndex : int32_t(std::trunc(max));
}
} // namespace

StringParam::StringParam() : StringParam(nullptr) {}

StringParam::StringParam(const ParamDesc* desc)
{
    ParamDesc builtIn; // the descriptor's defaults but the type
    builtIn.type = PT_TEXT;
    XBaseParam::SetDescriptor(desc ? desc : &builtIn);
}

// Asks the hook for the text of each index from 0 up and returns the first match, ignoring case,
// or -1. The hook may reuse a per-thread buffer, so callers pass a copy of their text.
int32_t StringParam::FindHookIndex(const char* text)
{
    const int32_t last = HookIndexLimit(GetMax());
    for (int32_t i = 0; i <= last; ++i)
    {
        const char* candidate = hooks_.format(this, double(i), hooks_.formatUser);
        if (candidate && qx::EqualsIgnoreCase(candidate, text))
            return i;
    }
    return -1;
}

const char* StringParam::FormatLabel(double value) { return LabelFromText(value); }

const char* StringParam::GetLabelText() { return FormatLabel(GetValue()); }

double StringParam::PositionToValue(uint32_t position) { return double(position); }

uint32_t StringParam::ValueToPosition(double value)
{
    if (!(value > 0.0))
        return 0;
    return value >= 4294967295.0 ? 4294967295u : uint32_t(value);
}

XString StringParam::GetText() const
{
    std::lock_guard lock(textLock);
    return text_;
}

double StringParam::GetValue()
{
    const XString text = GetText();
    if (hooks_.format)
    {
        const int32_t i = FindHookIndex(text.c_str());
        return i < 0 ? 0.0 : double(i);
    }
    double value = 0.0;
    return qx::ParseNumberText(text.c_str(), &value) ? value : 0.0;
}

const char* StringParam::FormatValue(double value)
{
    // Only the hook uses value; without it the stored text is returned whatever number is passed.
    if (hooks_.format)
    {
        const char* text = hooks_.format(this, value, hooks_.formatUser);
        return text ? text : "";
    }
    return qx::CopyToTextBuffer(qx::TextKind::Value, GetText().c_str());
}

const char* StringParam::GetValueText() { return FormatValue(GetValue()); }

bool StringParam::HandleControlEvent(ParamControlEvent* event)
{
    if (!event)
        return false;
    if (hooks_.control && !hooks_.control(this, event, hooks_.controlUser))
        return false;
    switch (event->type)
    {
    case PCE_BEGIN_EDIT:
    case PCE_END_EDIT: return true;
    case PCE_SET_VALUE: return SetValue(event->value, true);
    case PCE_STEP: return StepBy(int32_t(event->value));
    default: return false;
    }
}

bool StringParam::SetValueFromText(const char* incoming, bool notify)
{
    qx::NoteParamEditing(this);
    if (!incoming)
        return false;
    const XString text = incoming;
    if (hooks_.validate && hooks_.format)
    {
        // An unknown text is offered to the validator as -1. Only the verdict counts here; a
        // number written back is dropped, unlike in SetValue.
        double index = double(FindHookIndex(text.c_str()));
        if (!hooks_.validate(this, &index, hooks_.validateUser, PEP_SET))
            return false;
    }
    // Set quietly so that watchers get one PN_VALUE_EDITED and no PN_VALUE_CHANGED as well.
    const bool changed = SetText(text.c_str(), false);
    if (changed && notify)
        Notify(PN_VALUE_EDITED);
    return changed;
}

bool StringParam::SetValue(double value, bool notify)
{
    qx::NoteParamEditing(this);
    if (hooks_.validate && !hooks_.validate(this, &value, hooks_.validateUser, PEP_SET))
        return false;
    const bool changed = SetValueRaw(value, false);
    if (changed && notify)
        Notify(PN_VALUE_EDITED);
    return changed;
}

bool StringParam::SetText(const char* incoming, bool notify)
{
    // The text may live in a per-thread buffer that the format hook reuses below.
    const XString text = incoming ? incoming : "";
    // A difference in letter case alone is no change, so the old spelling stays.
    if (qx::EqualsIgnoreCase(text.c_str(), GetText().c_str()))
        return false;
    if (hooks_.format && !text.empty() && FindHookIndex(text.c_str()) < 0)
        return false;
    // Both calls come before the store, while GetText still returns the old text.
    qx::NoteParamChanging(this);
    RecordChange();
    {
        // The lock ends before Notify, so watchers run without it.
        std::lock_guard lock(textLock);
        text_ = text;
    }
    if (notify)
        Notify(PN_VALUE_CHANGED);
    if (!(GetFlags() & PF_TRANSIENT))
        GetParamHost().MarkDocumentModified();
    return true;
}

bool StringParam::SetValueRaw(double value, bool notify)
{
    if (hooks_.format)
    {
        const char* text = hooks_.format(this, value, hooks_.formatUser);
        return SetText(text ? text : "", notify);
    }
    if (std::isnan(value))
        return false;
    // The shortest form of a double takes at most 24 characters, so the buffer suffices; one byte
    // is kept for the terminator.
    char digits[64];
    // Shortest text that reads back as the same number: 25 prints "25", 0.1 prints "0.1".
    const auto result = std::to_chars(digits, digits + sizeof digits - 1, value);
    *result.ptr = '\0';
    return SetText(digits, notify);
}

bool StringParam::SetValueDirect(double value, bool notify) { return SetValueRaw(value, notify); }

bool StringParam::ResetToDefault()
{
    if (hooks_.format)
    {
        const char* text = hooks_.format(this, GetDefault(), hooks_.formatUser);
        return SetText(text ? text : "", true);
    }
    return SetText("", true);
}

bool StringParam::StepBy(int32_t steps)
{
    if (!hooks_.format || steps == 0)
        return false;
    const int32_t last = HookIndexLimit(GetMax());
    // 64-bit arithmetic keeps the sum from overflowing before it is limited: with a max of 3,
    // index 2 plus 5 steps gives 7 and then 3.
    int64_t index = int64_t(GetValue()) + steps;
    if (index < 0)
        index = 0;
    if (index > last)
        index = last;
    return SetValue(double(index), true);
}
