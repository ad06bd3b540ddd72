/*
 * Keeps one number per parameter and converts it to and from texts, grid positions and control
 * events, with optional hooks able to replace or refuse each conversion step they cover. Edits
 * enter through SetValue, which asks the hooks, while SetValueRaw and SetValueDirect skip them.
 * These paths meet in StoreValue, which tells the change observer, stores the limited value and
 * then records the change. Readers go through GetValue, whose read hook may report something other
 * than the stored number.
 */
#include "params/ParamChangeObserver.h"
#include "params/ParamHost.h"
#include "params/ParamLaws.h"
#include "params/ParamSupport.h"
#include "params/XParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// NaN gives 0 and the rest is limited to a range that fits in 64 bits, since casting a double
// outside the integer's range is undefined.
long long TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<long long>(std::trunc(qx::Limit(v, -9.0e18, 9.0e18)));
}

// A level with another range, such as -60 to 0, fails this test and gets the linear law from the
// default case.
bool UsesCubeLaw(const ParamDesc& d) { return d.type == PT_LEVEL_DB && d.min <= -96.0 && d.max == 0.0; }
} // namespace

FloatParam::FloatParam() : FloatParam(nullptr) {}

FloatParam::FloatParam(const ParamDesc* desc)
{
    const ParamDesc builtIn; // the descriptor's defaults are the built-in ones
    FloatParam::SetDescriptor(desc ? desc : &builtIn);
}

// The base call comes first because the default is read from desc_. No watcher or observer is told
// of this reset.
void FloatParam::SetDescriptor(const ParamDesc* desc)
{
    if (!desc)
        return;
    XBaseParam::SetDescriptor(desc);
    value_.store(desc_.def, std::memory_order_relaxed);
}

void FloatParam::SetFlags(uint32_t flags)
{
    if (flags == GetFlags())
        return;
    qx::NoteParamChanging(this);
    FlagsRef().store(flags, std::memory_order_relaxed);
    RecordChange(); // after the flags: the change time publishes them
    Notify(PN_FLAGS_CHANGED);
}

const char* FloatParam::FormatLabel(double value) { return LabelFromText(value); }

const char* FloatParam::GetLabelText() { return FormatLabel(GetValue()); }

// The integer law doesn't check the upper end: with min -12, position 5 gives -7, and a position
// past the grid gives a value above max that StoreValue limits later.
double FloatParam::PositionToValue(uint32_t position)
{
    if (hooks_.positionMap)
    {
        double value = 0.0;
        hooks_.positionMap(this, &value, &position, PMD_POSITION_TO_VALUE);
        return value;
    }
    const int32_t n = desc_.steps;
    if (UsesCubeLaw(desc_))
        return qx::CubeLawToValue(position, n);
    switch (desc_.type)
    {
    case PT_INTEGER: return desc_.min + double(position);
    case PT_SWITCH: return position != 0 ? 1.0 : 0.0;
    case PT_FADER_DB: return qx::FaderLawToValue(position, n);
    default: return qx::LinearLawToValue(position, n, desc_.min, desc_.max);
    }
}

uint32_t FloatParam::ValueToPosition(double value)
{
    if (hooks_.positionMap)
    {
        uint32_t position = 0;
        hooks_.positionMap(this, &value, &position, PMD_VALUE_TO_POSITION);
        return position;
    }
    const int32_t n = desc_.steps;
    if (UsesCubeLaw(desc_))
        return qx::CubeLawToPosition(value, n);
    switch (desc_.type)
    {
    case PT_INTEGER: return qx::ToPosition(std::trunc(value - desc_.min));
    case PT_SWITCH: return value != 0.0 ? 1u : 0u;
    case PT_FADER_DB: return qx::FaderLawToPosition(value, n);
    default: return qx::LinearLawToPosition(value, n, desc_.min, desc_.max);
    }
}

double FloatParam::GetValue()
{
    const double stored = GetStoredValue();
    return hooks_.read ? hooks_.read(this, stored, hooks_.readUser) : stored;
}

// Built-in texts are written to a buffer that the next call on the same thread overwrites, so a
// caller that needs two texts must copy the first.
const char* FloatParam::FormatValue(double v)
{
    if (hooks_.format)
    {
        const char* text = hooks_.format(this, v, hooks_.formatUser);
        return text ? text : "";
    }
    char* out = qx::TextBuffer(qx::TextKind::Value);
    const size_t size = qx::kTextBufferSize;
    switch (desc_.type)
    {
    case PT_INTEGER: std::snprintf(out, size, "%lld", TruncToInt(v)); break;
    case PT_SWITCH: std::snprintf(out, size, "%s", v == 0.0 ? "Off" : "On"); break;
    // Truncated, not rounded: 0.456 shows as "45%".
    case PT_PERCENT: std::snprintf(out, size, "%lld%%", TruncToInt(v * 100.0)); break;
    case PT_SECONDS: std::snprintf(out, size, "%.2f s", v); break;
    case PT_MILLISECONDS: std::snprintf(out, size, "%.1f ms", v); break;
    case PT_FREQUENCY:
        // Exactly 1000 still shows as "1000.00 Hz"; 1500 shows as "1.50 kHz".
        if (v > 1000.0)
            std::snprintf(out, size, "%.2f kHz", v / 1000.0);
        else
            std::snprintf(out, size, "%.2f Hz", v);
        break;
    case PT_LEVEL_DB:
    case PT_FADER_DB:
        if (v <= -96.0)
            std::snprintf(out, size, "-oo dB");
        else
            std::snprintf(out, size, "%.2f dB", v);
        break;
    case PT_PAN:
    {
        // Pan texts count from grid position 50 as the centre, so position 20 reads "L 30" and 80
        // reads "R 30". The position is widened to a signed type so that the differences can't
        // wrap.
        const int64_t p = int64_t(ValueToPosition(v));
        if (p < 50)
            std::snprintf(out, size, "L %lld", static_cast<long long>(50 - p));
        else if (p > 50)
            std::snprintf(out, size, "R %lld", static_cast<long long>(p - 50));
        else
            std::snprintf(out, size, "C");
        break;
    }
    default: std::snprintf(out, size, "%.2f", v); break;
    }
    return out;
}

const char* FloatParam::GetValueText() { return FormatValue(GetValue()); }

// The editing flag is set before the hooks run and EndEdit clears it after them, so hooks see it
// set in both phases. Their answers are ignored here, and a value changed by the validate hook is
// dropped with the local copy.
void FloatParam::BeginEdit()
{
    editing = true;
    if (hooks_.validate)
    {
        double value = GetValue();
        hooks_.validate(this, &value, hooks_.validateUser, PEP_BEGIN);
    }
    if (hooks_.control)
    {
        ParamControlEvent event{PCE_BEGIN_EDIT, 0.0f, GetParamHost().Now(), 0};
        hooks_.control(this, &event, hooks_.controlUser);
    }
}

void FloatParam::EndEdit()
{
    if (hooks_.validate)
    {
        double value = GetValue();
        hooks_.validate(this, &value, hooks_.validateUser, PEP_END);
    }
    if (hooks_.control)
    {
        ParamControlEvent event{PCE_END_EDIT, 0.0f, GetParamHost().Now(), 0};
        hooks_.control(this, &event, hooks_.controlUser);
    }
    editing = false;
}

bool FloatParam::HandleControlEvent(ParamControlEvent* event)
{
    if (!event)
        return false;
    // The hook may alter the event before it is acted on. BeginEdit, EndEdit and SetValue then
    // call it again with an event of their own, so it must accept two calls for one action.
    if (hooks_.control && !hooks_.control(this, event, hooks_.controlUser))
        return false;
    switch (event->type)
    {
    case PCE_BEGIN_EDIT: BeginEdit(); return true;
    case PCE_END_EDIT: EndEdit(); return true;
    case PCE_SET_VALUE: return SetValue(event->value, true);
    case PCE_SET_POSITION: return SetPosition(qx::ToPosition(std::trunc(double(event->value))));
    case PCE_SET_NORMALISED:
    {
        // With a range of -60 to 0, a normalised 0.25 gives -60 + 0.25 * 60 = -45.
        const float value = float(GetMin()) + event->value * float(GetMax() - GetMin());
        return SetValue(value, true);
    }
    case PCE_ADD_VALUE:
    {
        // The delta is added to the reported value, read hook included, and limited before
        // SetValue so that the hooks are offered a value in range.
        const double value = qx::Limit(GetValue() + double(event->value), GetMin(), GetMax());
        SetValue(value, true);
        return false;
    }
    case PCE_STEP: return StepOnGrid(int64_t(event->value));
    default: return false;
    }
}

bool FloatParam::SetValueFromText(const char* text, bool notify)
{
    double value = 0.0;
    // A text that is no number is refused for every type (a percentage included) rather than
    // read as zero: a typing slip must not silence a channel.
    if (!qx::ParseNumberText(text, &value))
        return false;
    // People type percentages as they are shown, but the stored unit is a fraction: 50 becomes
    // 0.5.
    if (desc_.type == PT_PERCENT)
        value /= 100.0;
    return SetValue(value, notify);
}

// The edit path. The observer is told before the hooks run, even if they then refuse. A control
// hook takes the place of the validate hook's PEP_SET call; it sees a float copy that can't change
// the stored double, whereas validate may rewrite the value.
bool FloatParam::SetValue(double value, bool notify)
{
    qx::NoteParamEditing(this);
    if (hooks_.control)
    {
        ParamControlEvent event{PCE_SET_VALUE, float(value), GetParamHost().Now(), 0};
        if (!hooks_.control(this, &event, hooks_.controlUser))
            return false;
    }
    else if (hooks_.validate && !hooks_.validate(this, &value, hooks_.validateUser, PEP_SET))
    {
        return false;
    }
    // Stored without notification so that watchers get PN_VALUE_EDITED alone, not PN_VALUE_CHANGED
    // as well.
    const bool changed = SetValueRaw(value, false);
    if (notify && changed)
        Notify(PN_VALUE_EDITED);
    return changed;
}

// Tries a number first, stored as it stands without the percent scaling of SetValueFromText, and
// then an exact match with the text of a grid position. Hooks that guard edits are not asked.
bool FloatParam::SetText(const char* incoming, bool notify)
{
    if (!incoming)
        return false;
    // The text may live in the very per-thread buffer that FormatValue reuses below.
    char text[qx::kTextBufferSize];
    std::snprintf(text, sizeof text, "%s", incoming);
    double value = 0.0;
    if (qx::ParseNumberText(text, &value))
        return SetValueRaw(value, notify);
    // Value texts are matched only on short grids. A switch has one step but two texts.
    const int32_t steps = desc_.steps;
    int32_t count = (steps > 0 && steps < 20) ? steps : 0;
    if (desc_.type == PT_SWITCH)
        count = 2;
    // A switch tries positions 0 and 1, that is "Off" and "On" with the built-in texts; an integer
    // from 0 to 7 with 8 steps tries 0 to 7.
    for (int32_t i = 0; i < count; ++i)
    {
        const double candidate = PositionToValue(uint32_t(i));
        if (std::strcmp(FormatValue(candidate), text) == 0)
            return SetValueRaw(candidate, notify);
    }
    return false;
}

// Returns false when nothing was stored, and callers then skip notifications. NaN needs its own
// test because it equals nothing and would pass the comparison. A value of 1.5 in a range of 0 to
// 1 is stored as 1.
bool FloatParam::StoreValue(double value, bool alwaysRecord)
{
    if (std::isnan(value) || value == GetStoredValue())
        return false;
    qx::NoteParamChanging(this);
    value_.store(qx::Limit(value, GetMin(), GetMax()), std::memory_order_relaxed);
    // After the value: a reader that sees the new change time (acquire) also sees the value.
    if (alwaysRecord)
        RecordChangeAlways();
    else
        RecordChange();
    return true;
}

bool FloatParam::SetValueRaw(double value, bool notify)
{
    if (!StoreValue(value, false))
        return false;
    if (notify)
        Notify(PN_VALUE_CHANGED);
    // The document is marked even when notify is false; only the transient flag prevents it.
    if (!(GetFlags() & PF_TRANSIENT))
        GetParamHost().MarkDocumentModified();
    return true;
}

// Differs from SetValueRaw in three ways: the change is recorded through RecordChangeAlways,
// watchers are reached by direct delivery, and the document is not marked modified.
bool FloatParam::SetValueDirect(double value, bool notify)
{
    if (!StoreValue(value, true))
        return false;
    if (notify)
        DeliverToWatchersDirect(PN_VALUE_CHANGED);
    return true;
}

bool FloatParam::ResetToDefault() { return SetValueRaw(GetDefault(), true); }

// Takes the same route as a control's own step event, so the control hook can refuse it.
bool FloatParam::StepBy(int32_t steps)
{
    ParamControlEvent event{PCE_STEP, float(steps), GetParamHost().Now(), 0};
    return HandleControlEvent(&event);
}
