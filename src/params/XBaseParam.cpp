/*
 * Serves a parameter's range, flags and hooks from a private descriptor copy, so changing them
 * leaves the source descriptor alone. SetDescriptor fills the copy and, for switches and integers,
 * sets the step count itself; the hook setters then replace single hooks in place. LabelFromText
 * reduces the label hook's or formatter's text to a short label in the label text buffer.
 */
#include "params/ParamChangeObserver.h"
#include "params/ParamSupport.h"
#include "params/XParam.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Bit-mask rows have max - min + 1 = 2^31 positions, one more than the step field holds;
// they are never driven by positions, so the count is held at the field's limit.
int32_t StepsFromRange(double min, double max)
{
    // Both ends count: a range of 0 to 10 gives 11.
    const double n = std::trunc(max - min + 1.0);
    // The negated comparison also catches NaN, whose conversion to int32_t would be undefined.
    if (!(n > double(std::numeric_limits<int32_t>::min())))
        return std::numeric_limits<int32_t>::min();
    if (n > double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(n);
}
} // namespace

void XBaseParam::SetDescriptor(const ParamDesc* desc)
{
    if (!desc)
        return;
    const ParamHooks* hooks = desc->hooks;
    hooks_ = hooks ? *hooks : ParamHooks{};
    desc_ = *desc;
    desc_.name[sizeof desc_.name - 1] = '\0';
    // The copied pointer still leads to the caller's hooks; redirected to hooks_, the descriptor
    // shows what the hook setters change later.
    desc_.hooks = &hooks_;
    SetName(desc_.name);
    if (desc_.type == PT_SWITCH)
        desc_.steps = 1;
    else if (desc_.type == PT_INTEGER)
        desc_.steps = StepsFromRange(desc_.min, desc_.max);
}

void XBaseParam::SetFlags(uint32_t flags)
{
    // Called before the store, so GetFlags still returns the old flags meanwhile; setting equal
    // flags is not noted.
    if (flags != GetFlags())
        qx::NoteParamChanging(this);
    FlagsRef().store(flags, std::memory_order_relaxed);
}

void XBaseParam::SetFormatHook(ParamFormatHook fn, ParamUserWord user)
{
    hooks_.format = fn;
    hooks_.formatUser = user;
}

void XBaseParam::SetValidateHook(ParamValidateHook fn, ParamUserWord user)
{
    hooks_.validate = fn;
    hooks_.validateUser = user;
}

void XBaseParam::SetReadHook(ParamReadHook fn, ParamUserWord user)
{
    hooks_.read = fn;
    hooks_.readUser = user;
}

void XBaseParam::SetControlHook(ParamControlHook fn, ParamUserWord user)
{
    hooks_.control = fn;
    hooks_.controlUser = user;
}

void XBaseParam::SetLabelHook(ParamLabelHook fn, ParamUserWord user1, ParamUserWord user2)
{
    labelHook = fn;
    labelUser1 = user1;
    labelUser2 = user2;
}

void XBaseParam::SetMin(double min)
{
    desc_.min = min;
    desc_.steps = StepsFromRange(desc_.min, desc_.max);
}

void XBaseParam::SetMax(double max)
{
    desc_.max = max;
    desc_.steps = StepsFromRange(desc_.min, desc_.max);
}

const char* XBaseParam::LabelFromText(double value)
{
    const char* text = labelHook ? labelHook(this, value, labelUser1, labelUser2) : FormatValue(value);
    if (!text)
        text = "";
    // A text may carry "long:short"; the label is the short form, and '|' stands for a shown ':'.
    if (const char* colon = std::strrchr(text, ':'))
        text = colon + 1;
    // For example, "Gain:L|R" was cut to "L|R" above and ends up here as "L:R".
    char* label = qx::TextBuffer(qx::TextKind::Label);
    size_t i = 0;
    for (; text[i] && i < qx::kTextBufferSize - 1; ++i)
        label[i] = text[i] == '|' ? ':' : text[i];
    label[i] = '\0';
    return label;
}
