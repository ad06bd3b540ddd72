/*
 * Binds a view to a parameter and keeps the two in step across threads. Notices arrive in
 * DeliverParamChange: a value change only puts the control on a shared pending list, and most
 * other notices are moved to the GUI thread for ParamChanged. PulseRefresh empties that list at a
 * limited rate, so many changes between two rounds cost one refresh per control. In the other
 * direction, input reaches the parameter as control events, steps or a reset, and Invoke sends the
 * control's message with its state attached. The list has its own mutex, while alive and pending
 * guard against late calls and double entries.
 */
#include "gui/controls/XControl.h"

#include "gui/controls/ControlSupport.h"

#include "gui/AppState.h"
#include "gui/ViewHost.h"
#include "gui/XStyle.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XLooper.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <strings.h>

// CheckLock compares the current tooltip with these two texts to tell its own tooltip from one set
// elsewhere, so it must set exactly these.
const char* const kPresetLockedTip = "Current Preset is Locked";
const char* const kParamLockedTip = "This Parameter is Locked";

namespace {
// Guards gPending, which several threads may fill. The two refresh variables below are not covered
// by it and belong to the thread that calls PulseRefresh.
std::mutex gPendingLock;
std::vector<XControl*> gPending;
uint32_t gLastRefresh = 0;
bool gRefreshedOnce = false;

XList<XString> Words(const XString& text)
{
    XList<XString> out;
    XString w;
    // The added comma closes the last word, which would otherwise be lost. Blanks inside a word
    // stay and empty entries are dropped: " a b , ,c" gives "a b" and "c".
    for (char c : text + ",")
    {
        if (c == ',')
        {
            while (!w.empty() && std::isspace(static_cast<unsigned char>(w.back())))
                w.pop_back();
            size_t s = w.find_first_not_of(" \t\r\n");
            if (s != XString::npos)
                out.push_back(w.substr(s));
            w.clear();
        }
        else
            w += c;
    }
    return out;
}

XParam* ParamItem(const XMessage& m, const char* name)
{
    // A pointer item goes before a text one, and null means that neither led to a parameter. The
    // path is passed as an argument to "%s", so a percent sign in it is not read as a format.
    void* p = nullptr;
    if (m.FindPointer(name, 0, &p) == X_OK && p)
        return static_cast<XParam*>(p);
    const char* text = nullptr;
    if (m.FindString(name, 0, &text) == X_OK && text && *text)
        return FindParam("%s", text);
    return nullptr;
}

// "messageArgs": "name=value" pairs separated by commas or blanks; values are integers,
// reals, true/false or text.
void AddArgs(XMessage& m, const XString& args)
{
    XString text = args;
    // Blanks become separators, so a value cannot contain one. "mode=2 gain=0.5 on=true tag=x1"
    // yields an int32, a float, a bool and a text.
    std::replace(text.begin(), text.end(), ' ', ',');
    for (const auto& pair : Words(text))
    {
        const size_t eq = pair.find('=');
        if (eq == XString::npos || eq == 0)
            continue;
        const XString key = pair.substr(0, eq);
        const XString value = pair.substr(eq + 1);
        char* end = nullptr;
        // The narrowest type is tried first and must use up the whole value: "5" is an integer,
        // "5.0" a float and "5x" a text. An empty value falls through to text.
        const long i = std::strtol(value.c_str(), &end, 10);
        if (!value.empty() && end && *end == '\0')
        {
            m.AddInt32(key.c_str(), static_cast<int32_t>(i));
            continue;
        }
        const double d = std::strtod(value.c_str(), &end);
        if (!value.empty() && end && *end == '\0')
            m.AddFloat(key.c_str(), static_cast<float>(d));
        else if (!strcasecmp(value.c_str(), "true") || !strcasecmp(value.c_str(), "false"))
            m.AddBool(key.c_str(), !strcasecmp(value.c_str(), "true"));
        else
            m.AddString(key.c_str(), value);
    }
}

} // namespace

XControl::XControl(const XString& name) : XView(name) { setWantsKeyboardFocus(false); }

XControl::~XControl()
{
    // Cleared first, so that a notice still on its way or a call already posted to the GUI thread
    // finds the control gone. The pending list must lose its raw pointer before the memory goes.
    alive->store(false);
    Unqueue();
    // Through the subscription index, not the pointers kept here: a parameter that died while
    // the application shut down (when nobody is told) has left the index but not these.
    param.store(nullptr);
    disableParam = nullptr;
    showParam = nullptr;
    XParam::RemoveWatcherEverywhere(this);
}

void XControl::OnGuiThread(std::function<void()> fn)
{
    // Runs the work at once on the message thread, or when there is no message manager to post to.
    // Callers must therefore expect it either before or after this function returns.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        fn();
        return;
    }
    // The posted call holds no claim on the control. It runs only if the shared flag still exists
    // and is true, so work for a control deleted in the meantime is dropped.
    std::weak_ptr<std::atomic<bool>> weak = alive;
    juce::MessageManager::callAsync([weak, fn = std::move(fn)] {
        if (auto a = weak.lock(); a && a->load())
            fn();
    });
}

void XControl::SetEnabled(bool on)
{
    if (enabled == on)
        return;
    enabled = on;
    repaint();
}

void XControl::SetPosition(uint32_t p)
{
    position = p;
    // Setting the same position again costs no repaint, which matters because each refresh round
    // ends here.
    if (p != lastPosition)
        repaint();
    lastPosition = p;
}

void XControl::StepPosition(int32_t delta)
{
    // Computed in 64 bits, because an unsigned sum would wrap: position 3 with a delta of -5
    // becomes -2 and is clamped to 0.
    int64_t p = int64_t(position) + delta;
    p = std::clamp<int64_t>(p, 0, int64_t(Travel()));
    SetPosition(static_cast<uint32_t>(p));
}

// The longer side in pixels, and at least 1 so that a control without a size yet can still be used
// as a divisor.
uint32_t XControl::Travel() const { return static_cast<uint32_t>(std::max(1, std::max(getWidth(), getHeight()))); }

void XControl::SetDisableParam(XParam* p, int32_t value)
{
    // Watched under key 1, while the bound parameter uses key 0. The value list is replaced even
    // when the parameter stays the same.
    if (disableParam != p)
    {
        if (disableParam)
            disableParam->RemoveWatcher(this);
        disableParam = p;
        if (disableParam)
            disableParam->AddWatcher(this, 1, false);
    }
    disableValues.clear();
    disableValues.push_back(value);
    repaint();
}

void XControl::AddDisableValue(int32_t value)
{
    disableValues.push_back(value);
    repaint();
}

void XControl::AddDisableValueList(const XString& values)
{
    // "1, 3" adds 1 and 3. A word that does not start with a number is read as 0 and so adds 0.
    for (const auto& w : Words(values))
        AddDisableValue(static_cast<int32_t>(std::strtol(w.c_str(), nullptr, 10)));
}

void XControl::ClearDisableValues()
{
    // With an empty list the parameter no longer disables the control, though it is still watched.
    disableValues.clear();
    repaint();
}

bool XControl::IsDisabledByParam() const
{
    if (!disableParam)
        return false;
    // Rounded to the nearest integer, so a stored 2.9999 matches a disable value of 3.
    const auto v = static_cast<int32_t>(std::lround(disableParam->GetValue()));
    return std::find(disableValues.begin(), disableValues.end(), v) != disableValues.end();
}

uint32_t XControl::ValueToPosition(XParam* p)
{
    if (!p)
        return 0;
    // Scales the step index to the control's length in pixels. Index 2 of 5 steps on a length of
    // 100 gives 2 * 100 / 4 = 50, and index 4 reaches 100. The result is capped at the largest
    // uint32 before the cast.
    const double index = p->ValueToPosition(p->GetValue());
    const int32_t steps = p->GetNumSteps();
    const double divisor = steps > 3 ? steps - 1 : std::max(1, steps);
    const double pos = index * Travel() / divisor;
    return pos <= 0 ? 0u : static_cast<uint32_t>(std::min(pos, 4294967295.0));
}

void XControl::SetParam(XParam* p)
{
    // The new pointer is stored before its watcher is added, so a notice that comes straight away
    // already matches Param. The old parameter is left only if it differs, and binding the same
    // one again adds no second watcher.
    XParam* old = param.exchange(p);
    if (old && old != p)
        old->RemoveWatcher(this);
    if (p && p != old)
        p->AddWatcher(this, 0, false);
    // A part of a step gathered for the old parameter must not count towards the new one.
    stepRemainder = 0.0f;
    if (!p)
        SetPosition(0);
    else
        SetPosition(ValueToPosition(p));
    ParamBound(p);
    CheckLock();
}

void XControl::SetMessageCode(uint32_t what) { SetMessage(what ? new XMessage(what) : nullptr); }

XStatus XControl::Configure(const XMessage& m)
{
    XView::Configure(m);

    if (XParam* p = ParamItem(m, "disableparam"))
    {
        const char* text = nullptr;
        int32_t one = 0;
        // SetDisableParam puts the given 0 on the list, so the list is cleared before the
        // message's values go in. Without "disableVals" it stays empty and nothing is disabled.
        SetDisableParam(p, 0);
        disableValues.clear();
        if (m.FindString("disableVals", 0, &text) == X_OK && text)
            AddDisableValueList(text);
        else if (m.FindInt32("disableVals", 0, &one) == X_OK)
            AddDisableValue(one);
    }

    const char* text = nullptr;
    // Reads each "style" item and each word in it. Words are compared without case, and unknown
    // ones are passed over.
    for (int32_t i = 0; m.FindString("style", i, &text) == X_OK; ++i)
        for (const auto& w : Words(text))
        {
            const char* s = w.c_str();
            if (!strcasecmp(s, "disabled"))
                enabled = false;
            else if (!strcasecmp(s, "notouch"))
                touchable = false;
            else if (!strcasecmp(s, "softfocus"))
                softFocus = true;
            else if (!strcasecmp(s, "inputDisabled"))
                inputDisabled = true;
            else if (!strcasecmp(s, "outputDisabled"))
                outputDisabled = true;
        }

    int32_t code = 0;
    if (m.FindInt32("message", 0, &code) == X_OK && code != 0)
    {
        auto* msg = new XMessage(static_cast<uint32_t>(code));
        if (m.FindString("messageArgs", 0, &text) == X_OK && text)
            AddArgs(*msg, text);
        SetMessage(msg);
        if (m.FindString("target", 0, &text) == X_OK && text && *text)
            SetTarget(XMessageTarget(XString(text)));
    }
    // Read after "message", so a command replaces a message given in the same item set.
    if ((m.FindString("cmd", 0, &text) == X_OK || m.FindString("command", 0, &text) == X_OK) && text && *text)
    {
        auto* msg = new XMessage(X_RUN_COMMAND);
        msg->AddString("commandname", text);
        SetMessage(msg);
    }

    float delta = 0.0f;
    int32_t idelta = 0;
    if (m.FindFloat("paramDelta", 0, &delta) == X_OK)
        paramDelta = delta;
    else if (m.FindInt32("paramDelta", 0, &idelta) == X_OK)
        paramDelta = static_cast<float>(idelta);

    // An item that leads to no parameter unbinds the control; without the item the binding stays.
    // It comes last, so the step size and the message are in place when ParamBound runs.
    if (m.HasItem("param"))
        SetParam(ParamItem(m, "param"));
    return X_OK;
}

juce::Component* XControl::Window() const
{
    // Climbs to the parent that has no parent itself. A control without any parent skips the loop
    // and returns itself.
    for (auto* c = getParentComponent(); c; c = c->getParentComponent())
        if (c->getParentComponent() == nullptr)
            return c;
    return getTopLevelComponent();
}

XStatus XControl::Invoke(const XMessage* message)
{
    if (!message)
        message = Message();
    if (!message)
        return X_FAILURE;
    // Works on a copy, so the stored message does not gather another set of items with each use.
    XMessage copy(*message);
    // Stored as an XControl pointer: the receiver gets an untyped pointer and must cast it back to
    // this same type.
    copy.AddPointer("source", static_cast<XControl*>(this));
    copy.AddInt32("value", static_cast<int32_t>(position));
    float normal = 0.0f;
    if (XParam* p = Param())
        normal = static_cast<float>(p->GetNormalised());
    else
        normal = std::clamp(static_cast<float>(position) / static_cast<float>(Travel()), 0.0f, 1.0f);
    copy.AddFloat("normalizedValue", normal);
    copy.AddPointer("pView", Window());
    AddMessageItems(copy);
    // An explicit handler goes first, then a valid target; with neither, the application gets the
    // message. If there is no application handler, the call fails.
    if (targetHandler)
        return targetHandler->PostMessage(&copy);
    if (!Target().IsValid())
    {
        if (XHandler* app = qx::gui::ApplicationHandler())
            return app->PostMessage(&copy);
        return X_FAILURE;
    }
    return Target().SendMessage(&copy, nullptr, ReplyHandler());
}

void XControl::CheckLock()
{
    XParam* p = Param();
    const XString tip = getTooltip().toStdString();
    // The preset lock is looked at before the parameter's own, and a parameter spared by it can
    // still be locked by its flag.
    if (qx::gui::GetAppState().AllControlsLocked() && !qx::gui::GetAppState().SparedByPresetLock(p))
    {
        SetEnabled(false);
        setTooltip(kPresetLockedTip);
    }
    else if (p && (p->GetFlags() & X_PARAM_FLAG_LOCKED))
    {
        SetEnabled(false);
        setTooltip(kParamLockedTip);
    }
    else
    {
        SetEnabled(true);
        // Removes only a tooltip that a lock has put there; one with other words stays.
        if (tip == kPresetLockedTip || tip == kParamLockedTip)
            setTooltip({});
    }
}

bool XControl::SendControlEvent(int32_t kind, float value)
{
    XParam* p = Param();
    if (!p)
        return false;
    // The event lives on the stack, so its address is good only for the length of this call.
    ParamControlEvent e{kind, value, XTickCount(), 0};
    return p->HandleControlEvent(&e);
}

void XControl::SendStepEvent(float amount)
{
    // Gathers small movements until they make whole steps. Three calls with 0.4 reach 1.2, send 1
    // and keep 0.2; trunc rounds towards zero, so -1.3 sends -1 and keeps -0.3.
    stepRemainder += amount;
    const float whole = std::trunc(stepRemainder);
    if (whole == 0.0f)
        return;
    stepRemainder -= whole;
    SendControlEvent(X_CTRL_STEP, whole);
}

juce::ModifierKeys XControl::EffectiveModifiers(const juce::ModifierKeys& held)
{
    // Joins the keys held on the keyboard with those the application state reports as held, so
    // either source is enough.
    return juce::ModifierKeys(held.getRawFlags() | qx::gui::GetAppState().HeldModifierFlags());
}

bool XControl::IsResetModifier(const juce::ModifierKeys& m) const
{
    // The style decides which key resets; without a style it is Ctrl. The two functions below work
    // alike, with Alt for fine and Shift for capture.
    XStyle* s = Style();
    const auto mods = EffectiveModifiers(m);
    return s ? s->IsResetModifier(mods) : mods.isCtrlDown();
}

bool XControl::IsFineModifier(const juce::ModifierKeys& m) const
{
    XStyle* s = Style();
    const auto mods = EffectiveModifiers(m);
    return s ? s->IsFineModifier(mods) : mods.isAltDown();
}

bool XControl::IsCaptureModifier(const juce::ModifierKeys& m) const
{
    XStyle* s = Style();
    const auto mods = EffectiveModifiers(m);
    return s ? s->IsCaptureModifier(mods) : mods.isShiftDown();
}

bool XControl::HandleReset(const juce::MouseEvent& e)
{
    XParam* p = Param();
    if (!p || !e.mods.isLeftButtonDown() || !IsResetModifier(e.mods))
        return false;
    // A control that refuses input still reports the click as used; otherwise the caller would go
    // on to treat it as a normal press.
    if (!AcceptsInput())
        return true;
    p->SetValue(p->GetDefault(), true);
    return true;
}

void XControl::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    XParam* p = Param();
    // Takes the axis that moved further, so a sideways wheel works too. A movement the control
    // cannot use goes on to the view.
    const float delta = std::abs(wheel.deltaY) >= std::abs(wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    if (!p || !AcceptsInput() || delta == 0.0f)
    {
        XView::mouseWheelMove(e, wheel);
        return;
    }
    Wheel(delta, e.mods);
}

void XControl::Wheel(float delta, const juce::ModifierKeys& mods)
{
    XParam* p = Param();
    if (!p || !AcceptsInput() || delta == 0.0f)
        return;
    // Only the sign of the movement counts, not its size; the number of steps comes from
    // WheelSteps and the fine modifier.
    const int32_t steps = WheelSteps(IsFineModifier(mods));
    p->StepBy(delta > 0 ? steps : -steps);
}

void XControl::focusGained(FocusChangeType)
{
    if (softFocus)
    {
        XMessage m(X_MSG_FOCUS_CHANGED);
        m.AddPointer("pParam", Param());
        if (XHandler* app = qx::gui::ApplicationHandler())
            app->PostMessage(&m);
    }
}

void XControl::focusLost(FocusChangeType) {}

// ---- pending refresh list

void XControl::Queue()
{
    // A hidden control is not queued; visibilityChanged makes up for it when the control is shown
    // again.
    if (!shownFlag.load())
        return;
    bool expected = false;
    // Only the caller that turns pending from false to true adds the entry, so threads that report
    // changes together leave one entry and not several.
    if (!pending.compare_exchange_strong(expected, true))
        return;
    std::lock_guard hold(gPendingLock);
    gPending.push_back(this);
}

void XControl::Unqueue()
{
    std::lock_guard hold(gPendingLock);
    gPending.erase(std::remove(gPending.begin(), gPending.end(), this), gPending.end());
    // Reset while the lock is held, as in the refresh, so the flag and the list change together.
    pending.store(false);
}

void XControl::RefreshFromParam()
{
    XParam* p = Param();
    SetPosition(p ? ValueToPosition(p) : 0);
}

int XControl::RefreshPendingControls()
{
    QX_ASSERT_THREAD(Gui);
    std::vector<XControl*> list;
    {
        std::lock_guard hold(gPendingLock);
        // The list is taken out whole and the lock released before the work starts, so other
        // threads can go on queueing. The flags are cleared before the values are read: a change
        // during the loop queues the control again for the next round and is not lost.
        list.swap(gPending);
        // Cleared under the lock so a destructor running now cannot miss its entry.
        for (auto* c : list)
            c->pending.store(false);
    }
    // A control destroyed during this loop removes itself from gPending, not from list:
    // refreshing one control never destroys another in this program.
    int n = 0;
    for (auto* c : list)
    {
        c->RefreshFromParam();
        ++n;
    }
    // Comes after the loop, so that areas collected from all refreshed controls can be merged.
    qx::gui::FlushRepaints();
    return n;
}

bool XControl::PulseRefresh(uint32_t nowMs, uint32_t earlyMs)
{
    // The unsigned difference stays right when the millisecond counter wraps. earlyMs lets a
    // caller come a little too soon: if the period were 40, an earlyMs of 5 would accept a call
    // after 35. Capping it at the period keeps the subtraction from going below zero.
    if (gRefreshedOnce && nowMs - gLastRefresh < kRefreshPeriodMs - std::min(earlyMs, kRefreshPeriodMs))
        return false;
    gRefreshedOnce = true;
    gLastRefresh = nowMs;
    RefreshPendingControls();
    return true;
}

size_t XControl::PendingCount()
{
    std::lock_guard hold(gPendingLock);
    return gPending.size();
}

void XControl::visibilityChanged()
{
    // Kept as an atomic copy, because Queue may run on a thread that must not ask the component.
    // It is set before Queue is called, which would otherwise turn the control away.
    shownFlag.store(isVisible());
    if (isVisible() && Param())
        Queue();
}

void XControl::DeliverParamChange(int32_t code, XParam* p, int32_t key)
{
    if (!alive->load())
        return;
    // Value changes are the frequent case and take the short way: they are queued on the calling
    // thread and post nothing to the GUI thread.
    if (p != nullptr && p == Param() && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        Queue();
        return;
    }
    if (code == PN_DESTROYED && p != nullptr && p == Param())
    {
        // The parameter is going away now, on whatever thread: forget it before returning.
        XParam* expected = p;
        // Clears the pointer only if it still holds the dying parameter, so a new binding made by
        // another thread in the meantime survives.
        if (param.compare_exchange_strong(expected, nullptr))
            p->RemoveWatcher(this);
        // Only the drawing side waits for the GUI thread; by then the dead parameter is no longer
        // touched.
        OnGuiThread([this] {
            SetPosition(0);
            ParamBound(nullptr);
        });
        return;
    }
    if (code == PN_DESTROYED && p != nullptr && p == disableParam)
    {
        // With the pointer gone, IsDisabledByParam returns false, so the control has to be drawn
        // again.
        disableParam = nullptr;
        OnGuiThread([this] { repaint(); });
        return;
    }
    if (code == PN_DESTROYED && p != nullptr && p == showParam)
    {
        // Passed on directly and not posted, because the parameter may no longer exist once a
        // posted call runs.
        XView::ParamChanged(code, p, key);
        return;
    }
    OnGuiThread([this, code, p, key] { ParamChanged(code, p, key); });
}

void XControl::ParamChanged(int32_t code, XParam* p, int32_t key)
{
    // The view handles the parameter that controls showing, unless the control is bound to that
    // same one; then the cases below apply.
    if (p != nullptr && p == showParam && p != Param())
    {
        XView::ParamChanged(code, p, key);
        return;
    }
    switch (code)
    {
    // Here p is the parameter to bind from now on, not the one bound so far.
    case X_PARAM_REBIND: SetParam(p); break;
    case PN_DESTROYED:
        if (p == Param())
        {
            param.store(nullptr);
            SetPosition(0);
            ParamBound(nullptr);
        }
        break;
    case PN_FLAGS_CHANGED:
    case PN_STATE_CHANGED: CheckLock(); break;
    case PN_VALUE_CHANGED:
    case PN_VALUE_EDITED:
        // The disabling parameter changes only the look, so a repaint is enough; the bound one
        // goes through the pending list like other value changes.
        if (p == disableParam)
            repaint();
        else if (p == Param())
            Queue();
        break;
    default: break;
    }
}
