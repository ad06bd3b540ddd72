/*
 * Stands in for one parameter out of a list of candidates, the target, which the truncated value
 * of a selector parameter picks by index. Most calls are forwarded to the target; without one,
 * getters return neutral values and setters do nothing or return false. The proxy watches both
 * target and selector: ParamChanged passes on the target's value changes and picks again when the
 * selector moves. The edit and control hooks stay in the proxy, while the other hooks go to the
 * target. An edit hook also makes the proxy handle control events itself.
 */
#include "params/ParamHost.h"
#include "params/ParamLaws.h"
#include "params/ParamSupport.h"
#include "params/XParam.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Keys under which the proxy watches its target and its selector.
constexpr int32_t kTargetKey = 0;
// ParamChanged ignores the key and tells target from selector by pointer.
constexpr int32_t kSelectorKey = 1;

bool SameTexts(XParam* a, XParam* b)
{
    // The first text is copied before the second is requested, so the comparison holds even if
    // both calls return the same buffer.
    const XString first = a->GetValueText();
    return first == b->GetValueText();
}

// The new target "differs" from the old one in what a control bound to the proxy would show.
bool TargetsDiffer(XParam* oldTarget, XParam* newTarget)
{
    // Two missing targets count as equal; one missing target is always a difference.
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

// The descriptor is ignored, since range, default and texts come from the target.
XProxyParam::XProxyParam(const ParamDesc*) {}

XProxyParam::~XProxyParam()
{
    // Also ends the subscriptions to target and selector, which may have gone already.
    AnnounceDestruction();
    // Must follow the end of the subscriptions, or deleting an owned target would call back into
    // this proxy during its destruction.
    for (XParam* p : ownedCandidates)
        delete p;
}

// A candidate's position in the list is the selector value that picks it; null is skipped and
// takes no position. Adding does not select again, so candidates should be in place before
// SetSelector is called.
void XProxyParam::AddCandidate(XParam* param, bool owned)
{
    if (!param)
        return;
    candidates_.push_back(param);
    if (owned)
        ownedCandidates.push_back(param);
}

void XProxyParam::SetSelector(XParam* selector)
{
    if (selector_ == selector)
        return;
    if (selector_)
        selector_->RemoveWatcher(this);
    selector_ = selector;
    // Clearing the selector keeps the current target. For a new one the watch starts silently and
    // Reselect reads the value directly.
    if (selector_)
    {
        selector_->AddWatcher(this, kSelectorKey, false);
        Reselect();
    }
}

void XProxyParam::SetTarget(XParam* param)
{
    if (param == target_)
        return;
    XParam* old = target_;
    if (old)
        old->RemoveWatcher(this);
    // Set before Notify, so that a watcher reading the proxy in its callback already sees the new
    // target. The old one must still be alive here, because TargetsDiffer reads it.
    target_ = param;
    if (target_)
        target_->AddWatcher(this, kTargetKey, false);
    if (TargetsDiffer(old, target_))
        Notify(PN_VALUE_CHANGED);
}

void XProxyParam::Reselect()
{
    if (!selector_)
        return;
    const double s = std::trunc(selector_->GetValue());
    // A negative or NaN selector value keeps the current target, whereas one past the end clears
    // it. With three candidates, 2.9 picks index 2, 3.0 gives no target and -1 changes nothing.
    // Checking before the cast to size_t keeps the conversion in range.
    if (s < 0.0 || std::isnan(s))
        return;
    SetTarget(s < double(candidates_.size()) ? candidates_[size_t(s)] : nullptr);
}

void XProxyParam::ParamChanged(int32_t code, XParam* param, int32_t)
{
    if (!param)
        return;
    if (param == target_)
    {
        if (code == PN_DESTROYED)
        {
            // Cleared directly, because SetTarget would call RemoveWatcher on the dying parameter
            // and read its values.
            target_ = nullptr;
            // The candidate list must not keep a pointer to a destroyed parameter either.
            candidates_.erase(std::remove(candidates_.begin(), candidates_.end(), param), candidates_.end());
        }
        else if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
            Notify(code);
    }
    // A separate test rather than an else, because one parameter may be both target and selector.
    // If it is destroyed, the branch above has already cleared target_, so it is not called again
    // here.
    if (param == selector_)
    {
        if (code == PN_DESTROYED)
        {
            if (target_)
                target_->RemoveWatcher(this);
            target_ = nullptr;
            selector_ = nullptr;
        }
        else if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
            Reselect();
    }
}

int32_t XProxyParam::GetType() const { return target_ ? target_->GetType() : PT_PROXY; }
uint32_t XProxyParam::GetFlags() const { return target_ ? target_->GetFlags() : 0; }
void XProxyParam::SetFlags(uint32_t flags)
{
    if (target_)
        target_->SetFlags(flags);
}
void* XProxyParam::GetAttachment() const { return target_ ? target_->GetAttachment() : nullptr; }
void XProxyParam::SetAttachment(void* attachment)
{
    if (target_)
        target_->SetAttachment(attachment);
}
// Forwarded hooks belong to the target of the moment: they do not follow a change of target, and
// without a target the call has no effect.
void XProxyParam::SetFormatHook(ParamFormatHook fn, ParamUserWord user)
{
    if (target_)
        target_->SetFormatHook(fn, user);
}
// Kept in the proxy, so it survives a change of target; the target's own validate hook is not
// replaced.
void XProxyParam::SetValidateHook(ParamValidateHook fn, ParamUserWord user)
{
    editHook = fn;
    editUser = user;
}
void XProxyParam::SetReadHook(ParamReadHook fn, ParamUserWord user)
{
    if (target_)
        target_->SetReadHook(fn, user);
}
void XProxyParam::SetControlHook(ParamControlHook fn, ParamUserWord user)
{
    controlHook = fn;
    controlUser = user;
}
ParamLabelHook XProxyParam::GetLabelHook() const { return target_ ? target_->GetLabelHook() : nullptr; }
void XProxyParam::SetLabelHook(ParamLabelHook fn, ParamUserWord user1, ParamUserWord user2)
{
    if (target_)
        target_->SetLabelHook(fn, user1, user2);
}
const char* XProxyParam::FormatLabel(double value) { return target_ ? target_->FormatLabel(value) : ""; }
const char* XProxyParam::GetLabelText() { return target_ ? target_->GetLabelText() : ""; }
// Without a target the proxy looks like a parameter from 0 to 1 with one step and value 0.
double XProxyParam::GetMin() const { return target_ ? target_->GetMin() : 0.0; }
double XProxyParam::GetMax() const { return target_ ? target_->GetMax() : 1.0; }
int32_t XProxyParam::GetNumSteps() const { return target_ ? target_->GetNumSteps() : 1; }
void XProxyParam::SetMin(double min)
{
    if (target_)
        target_->SetMin(min);
}
void XProxyParam::SetMax(double max)
{
    if (target_)
        target_->SetMax(max);
}
double XProxyParam::PositionToValue(uint32_t position) { return target_ ? target_->PositionToValue(position) : 0.0; }
uint32_t XProxyParam::ValueToPosition(double value) { return target_ ? target_->ValueToPosition(value) : 0; }
double XProxyParam::GetValue() { return target_ ? target_->GetValue() : 0.0; }
double XProxyParam::GetDefault() const { return target_ ? target_->GetDefault() : 0.0; }
const char* XProxyParam::FormatValue(double value) { return target_ ? target_->FormatValue(value) : ""; }
const char* XProxyParam::GetValueText() { return target_ ? target_->GetValueText() : ""; }

void XProxyParam::BeginEdit()
{
    if (editHook)
    {
        // The hook gets a copy, and both its result and any change to the value are ignored here;
        // they count only in SetValue. It is called even when there is no target.
        double value = GetValue();
        editHook(this, &value, editUser, PEP_BEGIN);
    }
    if (target_)
        target_->BeginEdit();
}

void XProxyParam::EndEdit()
{
    if (editHook)
    {
        double value = GetValue();
        editHook(this, &value, editUser, PEP_END);
    }
    if (target_)
        target_->EndEdit();
}

bool XProxyParam::IsEditing() const { return target_ && target_->IsEditing(); }

bool XProxyParam::HandleControlEvent(ParamControlEvent* event)
{
    if (!event || !target_)
        return false;
    // The control hook comes first and stops the event by returning false.
    if (controlHook && !controlHook(this, event, controlUser))
        return false;
    // With an edit hook the target must not handle the event itself, as its value would then
    // change without the proxy's hook being asked.
    if (!editHook)
        return target_->HandleControlEvent(event);
    return HandleOwnControlEvent(event);
}

bool XProxyParam::HandleOwnControlEvent(ParamControlEvent* event)
{
    switch (event->type)
    {
    case PCE_BEGIN_EDIT: BeginEdit(); return true;
    case PCE_END_EDIT: EndEdit(); return true;
    case PCE_SET_VALUE: return SetValue(event->value, true);
    // Negative positions become 0 first, since converting a negative float to unsigned is
    // undefined.
    case PCE_SET_POSITION: return SetPosition(event->value > 0.0f ? uint32_t(event->value) : 0u);
    // With a range of -10 to 10, an event value of 0.25 gives -10 + 0.25 * 20 = -5.
    case PCE_SET_NORMALISED: return SetValue(float(GetMin()) + event->value * float(GetMax() - GetMin()), true);
    case PCE_ADD_VALUE: SetValue(qx::Limit(GetValue() + double(event->value), GetMin(), GetMax()), true); return false;
    case PCE_STEP: return StepOnGrid(int64_t(event->value));
    default: return false;
    }
}

bool XProxyParam::SetValueFromText(const char* text, bool notify)
{
    return target_ && target_->SetValueFromText(text, notify);
}

bool XProxyParam::SetValue(double value, bool notify)
{
    if (!target_)
        return false;
    // The hook receives the value's address, so it can replace the value passed to the target or
    // refuse it by returning false.
    if (editHook && !editHook(this, &value, editUser, PEP_SET))
        return false;
    return target_->SetValue(value, notify);
}

// This setter, like SetValueFromText, SetValueRaw, SetValueDirect and ResetToDefault, goes
// straight to the target without asking the proxy's edit hook.
bool XProxyParam::SetText(const char* text, bool notify) { return target_ && target_->SetText(text, notify); }
bool XProxyParam::SetValueRaw(double value, bool notify) { return target_ && target_->SetValueRaw(value, notify); }
bool XProxyParam::SetValueDirect(double value, bool notify)
{
    return target_ && target_->SetValueDirect(value, notify);
}
bool XProxyParam::ResetToDefault() { return target_ && target_->ResetToDefault(); }

bool XProxyParam::StepBy(int32_t steps)
{
    // Going through a control event lets the control hook, and the edit hook if set, take part as
    // for a step made on a control.
    ParamControlEvent event{PCE_STEP, float(steps), GetParamHost().Now(), 0};
    return HandleControlEvent(&event);
}

// Recursive, so a proxy whose target is another proxy resolves through it; with no target the
// proxy returns itself.
XParam* XProxyParam::Resolve() { return target_ ? target_->Resolve() : this; }
