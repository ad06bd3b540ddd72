/*
 * Implements a time parameter that holds signed seconds, or nothing at all while none_ is set.
 * Every setter passes through SetValueRaw, which stores a finite number, clears none_ and marks
 * the document unless the parameter is transient. SetValue and StepBy report PN_VALUE_EDITED, the
 * raw setter and the reset PN_VALUE_CHANGED.
 */
#include "params/ParamHost.h"
#include "params/ParamSupport.h"
#include "params/XParam.h"

#include <cmath>
#include <cstdio>

TimeParam::TimeParam(const ParamDesc* desc)
{
    ParamDesc builtIn;
    builtIn.type = PT_TIME;
    XBaseParam::SetDescriptor(desc ? desc : &builtIn);
}

const char* TimeParam::FormatLabel(double value) { return LabelFromText(value); }

const char* TimeParam::GetLabelText() { return GetValueText(); }

double TimeParam::GetValue() { return none_ ? 0.0 : seconds_; }

const char* TimeParam::FormatValue(double) { return "error"; }

const char* TimeParam::GetValueText()
{
    char* out = qx::TextBuffer(qx::TextKind::Value);
    if (none_)
    {
        out[0] = '\0';
        return out;
    }
    const double total = std::fabs(seconds_);
    // Rounding the whole time to milliseconds before splitting it makes the carry come out right:
    // 59.9996 s becomes 60000 ms and prints 00:01:00.000. The sign is printed apart, so -3661.5
    // prints -01:01:01.500.
    const long long ms = static_cast<long long>(std::llround(total * 1000.0));
    const long long seconds = ms / 1000;
    std::snprintf(out, qx::kTextBufferSize, "%s%02lld:%02lld:%02lld.%03lld", seconds_ < 0 ? "-" : "", seconds / 3600,
                  (seconds / 60) % 60, seconds % 60, ms % 1000);
    return out;
}

bool TimeParam::HandleControlEvent(ParamControlEvent* event)
{
    if (!event)
        return false;
    if (hooks_.control && !hooks_.control(this, event, hooks_.controlUser))
        return false;
    switch (event->type)
    {
    case PCE_SET_VALUE: return SetValue(event->value, true);
    case PCE_STEP: return StepBy(int32_t(event->value));
    case PCE_BEGIN_EDIT:
    case PCE_END_EDIT: return true;
    default: return false;
    }
}

bool TimeParam::SetValue(double value, bool notify)
{
    const bool changed = SetValueRaw(value, false);
    if (changed && notify)
        Notify(PN_VALUE_EDITED);
    return changed;
}

bool TimeParam::SetValueRaw(double value, bool notify)
{
    // While none_ is set GetValue already reads 0, yet storing 0 still counts as a change because
    // the time goes from absent to present.
    if (!std::isfinite(value) || (!none_ && value == seconds_))
        return false;
    RecordChange();
    seconds_ = value;
    none_ = false;
    if (notify)
        Notify(PN_VALUE_CHANGED);
    if (!(GetFlags() & PF_TRANSIENT))
        GetParamHost().MarkDocumentModified();
    return true;
}

bool TimeParam::ResetToDefault() { return SetValueRaw(0.0, true); }

bool TimeParam::StepBy(int32_t frames)
{
    if (frames == 0)
        return false;
    // Frames are turned into seconds; with no time set, stepping starts from 0.
    return SetValue(GetValue() + double(frames) / kFramesPerSecond, true);
}
