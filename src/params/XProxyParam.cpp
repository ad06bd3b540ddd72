#include "params/ParamHost.h"
#include "params/ParamLaws.h"
#include "params/ParamSupport.h"
#include "params/XParam.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Keys under which the proxy watches its target and its selector.
constexpr int32_t kTargetKey = 0;
constexpr int32_t kSelectorKey = 1;

bool SameTexts(XParam* a, XParam* b)
{
    const XString first = a->GetValueText();
    return first == b->GetValueText();
}

// The new target "differs" from the old one in what a control bound to the proxy would show.
bool TargetsDiffer(XParam* oldTarget, XParam* newTarget)
{
    if (!oldTarget || !newTarget)
        return oldTarget != newTarget;
    if (oldTarget->GetNumSteps() != newTarget->GetNumSteps() || oldTarget->GetMin() != newTarget->GetMin() ||
        oldTarget->GetMax() != newTarget->GetMax() || oldTarget->GetValueKind() != newTarget->GetValueKind())
        return true;
    if (oldTarget->GetValueKind() == PVK_TEXT)
        return !SameTexts(oldTarget, newTarget);
    return oldTarget->GetValue() != newTarget->GetValue();
}
} // namespace

XProxyParam::XProxyParam() = default;

XProxyParam::XProxyParam(const ParamDesc*) {}

XProxyParam::~XProxyParam()
{
    // Also ends the subscriptions to target and selector, which may have gone already.
    AnnounceDestruction();
    for (XParam* p : m_ownedCandidates)
        delete p;
}

void XProxyParam::AddCandidate(XParam* param, bool owned)
{
    if (!param)
        return;
    m_candidates.push_back(param);
    if (owned)
        m_ownedCandidates.push_back(param);
}

void XProxyParam::SetSelector(XParam* selector)
{
    if (m_selector == selector)
        return;
    if (m_selector)
        m_selector->RemoveWatcher(this);
    m_selector = selector;
    if (m_selector)
    {
        m_selector->AddWatcher(this, kSelectorKey, false);
        Reselect();
    }
}

void XProxyParam::SetTarget(XParam* param)
{
    if (param == m_target)
        return;
    XParam* old = m_target;
    if (old)
        old->RemoveWatcher(this);
    m_target = param;
    if (m_target)
        m_target->AddWatcher(this, kTargetKey, false);
    if (TargetsDiffer(old, m_target))
        Notify(PN_VALUE_CHANGED);
}

void XProxyParam::Reselect()
{
    if (!m_selector)
        return;
    const double s = std::trunc(m_selector->GetValue());
    if (s < 0.0 || std::isnan(s))
        return;
    SetTarget(s < double(m_candidates.size()) ? m_candidates[size_t(s)] : nullptr);
}

void XProxyParam::ParamChanged(int32_t code, XParam* param, int32_t)
{
    if (!param)
        return;
    if (param == m_target)
    {
        if (code == PN_DESTROYED)
        {
            m_target = nullptr;
            // The candidate list must not keep a pointer to a destroyed parameter either.
            m_candidates.erase(std::remove(m_candidates.begin(), m_candidates.end(), param), m_candidates.end());
        }
        else if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
            Notify(code);
    }
    if (param == m_selector)
    {
        if (code == PN_DESTROYED)
        {
            if (m_target)
                m_target->RemoveWatcher(this);
            m_target = nullptr;
            m_selector = nullptr;
        }
        else if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
            Reselect();
    }
}

int32_t XProxyParam::GetType() const { return m_target ? m_target->GetType() : PT_PROXY; }
uint32_t XProxyParam::GetFlags() const { return m_target ? m_target->GetFlags() : 0; }
void XProxyParam::SetFlags(uint32_t flags)
{
    if (m_target)
        m_target->SetFlags(flags);
}
void* XProxyParam::GetAttachment() const { return m_target ? m_target->GetAttachment() : nullptr; }
void XProxyParam::SetAttachment(void* attachment)
{
    if (m_target)
        m_target->SetAttachment(attachment);
}
void XProxyParam::SetFormatHook(ParamFormatHook fn, ParamUserWord user)
{
    if (m_target)
        m_target->SetFormatHook(fn, user);
}
void XProxyParam::SetValidateHook(ParamValidateHook fn, ParamUserWord user)
{
    m_editHook = fn;
    m_editUser = user;
}
void XProxyParam::SetReadHook(ParamReadHook fn, ParamUserWord user)
{
    if (m_target)
        m_target->SetReadHook(fn, user);
}
void XProxyParam::SetControlHook(ParamControlHook fn, ParamUserWord user)
{
    m_controlHook = fn;
    m_controlUser = user;
}
ParamLabelHook XProxyParam::GetLabelHook() const { return m_target ? m_target->GetLabelHook() : nullptr; }
void XProxyParam::SetLabelHook(ParamLabelHook fn, ParamUserWord user1, ParamUserWord user2)
{
    if (m_target)
        m_target->SetLabelHook(fn, user1, user2);
}
const char* XProxyParam::FormatLabel(double value) { return m_target ? m_target->FormatLabel(value) : ""; }
const char* XProxyParam::GetLabelText() { return m_target ? m_target->GetLabelText() : ""; }
double XProxyParam::GetMin() const { return m_target ? m_target->GetMin() : 0.0; }
double XProxyParam::GetMax() const { return m_target ? m_target->GetMax() : 1.0; }
int32_t XProxyParam::GetNumSteps() const { return m_target ? m_target->GetNumSteps() : 1; }
void XProxyParam::SetMin(double min)
{
    if (m_target)
        m_target->SetMin(min);
}
void XProxyParam::SetMax(double max)
{
    if (m_target)
        m_target->SetMax(max);
}
double XProxyParam::PositionToValue(uint32_t position) { return m_target ? m_target->PositionToValue(position) : 0.0; }
uint32_t XProxyParam::ValueToPosition(double value) { return m_target ? m_target->ValueToPosition(value) : 0; }
double XProxyParam::GetValue() { return m_target ? m_target->GetValue() : 0.0; }
double XProxyParam::GetDefault() const { return m_target ? m_target->GetDefault() : 0.0; }
const char* XProxyParam::FormatValue(double value) { return m_target ? m_target->FormatValue(value) : ""; }
const char* XProxyParam::GetValueText() { return m_target ? m_target->GetValueText() : ""; }

void XProxyParam::BeginEdit()
{
    if (m_editHook)
    {
        double value = GetValue();
        m_editHook(this, &value, m_editUser, PEP_BEGIN);
    }
    if (m_target)
        m_target->BeginEdit();
}

void XProxyParam::EndEdit()
{
    if (m_editHook)
    {
        double value = GetValue();
        m_editHook(this, &value, m_editUser, PEP_END);
    }
    if (m_target)
        m_target->EndEdit();
}

bool XProxyParam::IsEditing() const { return m_target && m_target->IsEditing(); }

bool XProxyParam::HandleControlEvent(ParamControlEvent* event)
{
    if (!event || !m_target)
        return false;
    if (m_controlHook && !m_controlHook(this, event, m_controlUser))
        return false;
    if (!m_editHook)
        return m_target->HandleControlEvent(event);
    return HandleOwnControlEvent(event);
}

bool XProxyParam::HandleOwnControlEvent(ParamControlEvent* event)
{
    switch (event->type)
    {
    case PCE_BEGIN_EDIT:
        BeginEdit();
        return true;
    case PCE_END_EDIT:
        EndEdit();
        return true;
    case PCE_SET_VALUE:
        return SetValue(event->value, true);
    case PCE_SET_POSITION:
        return SetPosition(event->value > 0.0f ? uint32_t(event->value) : 0u);
    case PCE_SET_NORMALISED:
        return SetValue(float(GetMin()) + event->value * float(GetMax() - GetMin()), true);
    case PCE_ADD_VALUE:
        SetValue(qx::Limit(GetValue() + double(event->value), GetMin(), GetMax()), true);
        return false;
    case PCE_STEP:
        return StepOnGrid(int64_t(event->value));
    default:
        return false;
    }
}

bool XProxyParam::SetValueFromText(const char* text, bool notify)
{
    return m_target && m_target->SetValueFromText(text, notify);
}

bool XProxyParam::SetValue(double value, bool notify)
{
    if (!m_target)
        return false;
    if (m_editHook && !m_editHook(this, &value, m_editUser, PEP_SET))
        return false;
    return m_target->SetValue(value, notify);
}

bool XProxyParam::SetText(const char* text, bool notify) { return m_target && m_target->SetText(text, notify); }
bool XProxyParam::SetValueRaw(double value, bool notify) { return m_target && m_target->SetValueRaw(value, notify); }
bool XProxyParam::SetValueDirect(double value, bool notify) { return m_target && m_target->SetValueDirect(value, notify); }
bool XProxyParam::ResetToDefault() { return m_target && m_target->ResetToDefault(); }

bool XProxyParam::StepBy(int32_t steps)
{
    ParamControlEvent event{PCE_STEP, float(steps), GetParamHost().Now(), 0};
    return HandleControlEvent(&event);
}

XParam* XProxyParam::Resolve() { return m_target ? m_target->Resolve() : this; }
