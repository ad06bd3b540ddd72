#include "params/ParamChangeObserver.h"
#include "params/ParamSupport.h"
#include "params/XParam.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Bit-mask rows have max - min + 1 = 2^31 positions, one more than the step field holds;
// they are never driven by positions, so the count is held at the field's limit.
int32_t StepsFromRange(double min, double max)
{
    const double n = std::trunc(max - min + 1.0);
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
    m_hooks = hooks ? *hooks : ParamHooks{};
    m_desc = *desc;
    m_desc.name[sizeof m_desc.name - 1] = '\0';
    m_desc.hooks = &m_hooks;
    SetName(m_desc.name);
    if (m_desc.type == PT_SWITCH)
        m_desc.steps = 1;
    else if (m_desc.type == PT_INTEGER)
        m_desc.steps = StepsFromRange(m_desc.min, m_desc.max);
}

void XBaseParam::SetFlags(uint32_t flags)
{
    if (flags != GetFlags())
        qx::NoteParamChanging(this);
    FlagsRef().store(flags, std::memory_order_relaxed);
}

void XBaseParam::SetFormatHook(ParamFormatHook fn, ParamUserWord user)
{
    m_hooks.format = fn;
    m_hooks.formatUser = user;
}

void XBaseParam::SetValidateHook(ParamValidateHook fn, ParamUserWord user)
{
    m_hooks.validate = fn;
    m_hooks.validateUser = user;
}

void XBaseParam::SetReadHook(ParamReadHook fn, ParamUserWord user)
{
    m_hooks.read = fn;
    m_hooks.readUser = user;
}

void XBaseParam::SetControlHook(ParamControlHook fn, ParamUserWord user)
{
    m_hooks.control = fn;
    m_hooks.controlUser = user;
}

void XBaseParam::SetLabelHook(ParamLabelHook fn, ParamUserWord user1, ParamUserWord user2)
{
    m_labelHook = fn;
    m_labelUser1 = user1;
    m_labelUser2 = user2;
}

void XBaseParam::SetMin(double min)
{
    m_desc.min = min;
    m_desc.steps = StepsFromRange(m_desc.min, m_desc.max);
}

void XBaseParam::SetMax(double max)
{
    m_desc.max = max;
    m_desc.steps = StepsFromRange(m_desc.min, m_desc.max);
}

const char* XBaseParam::LabelFromText(double value)
{
    const char* text = m_labelHook ? m_labelHook(this, value, m_labelUser1, m_labelUser2) : FormatValue(value);
    if (!text)
        text = "";
    // A text may carry "long:short"; the label is the short form, and '|' stands for a shown ':'.
    if (const char* colon = std::strrchr(text, ':'))
        text = colon + 1;
    char* label = qx::TextBuffer(qx::TextKind::Label);
    size_t i = 0;
    for (; text[i] && i < qx::kTextBufferSize - 1; ++i)
        label[i] = text[i] == '|' ? ':' : text[i];
    label[i] = '\0';
    return label;
}
