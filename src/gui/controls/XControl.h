#pragma once
// Base of every skinned control: a view bound to a parameter (shows its value and
// changes it on user input) or carrying a message it sends when used.
//
// Parameter changes may arrive on any thread. A control never touches the GUI from
// there: it queues itself on a process-wide pending list, and the application's pulse
// refreshes the list on the GUI thread (RefreshPendingControls / PulseRefresh).

#include "gui/XView.h"
#include "runtime/XMessageTarget.h"

#include <atomic>
#include <memory>
#include <vector>

class XParam;

/** Control event kinds sent by controls. */
enum XControlEventKind : int32_t
{
    X_CTRL_BEGIN = 0,
    X_CTRL_SET = 1,
    X_CTRL_STEP = 5,
    X_CTRL_END = 6,
};

/** Notifications controls send to the application. */
constexpr uint32_t X_MSG_VALUE_ENTRY = 1004005;           // knob double click: "param", "pView"
constexpr uint32_t X_MSG_FOCUS_CHANGED = XFourCC("fpch"); // soft focus: "pParam"
constexpr int32_t X_PARAM_REBIND = 1000005;               // ParamChanged code: rebind to the parameter given

/** The two lock tooltips. */
extern const char* const kPresetLockedTip; // "Current Preset is Locked"
extern const char* const kParamLockedTip;  // "This Parameter is Locked"
/** Flag bit of a parameter locked on the unit's front panel. */
constexpr uint32_t X_PARAM_FLAG_LOCKED = 0x80;

class XControl : public XView, public XInvoker
{
public:
    explicit XControl(const XString& name = XString());
    ~XControl() override;

    // Operations added by controls
    virtual void SetEnabled(bool on);
    virtual void SetPosition(uint32_t position);
    virtual void StepPosition(int32_t delta);
    virtual uint32_t Position() const { return position; }
    /** The longer side of the bounds in pixels (at least 1). */
    virtual uint32_t Travel() const;
    virtual void SetDisableParam(XParam* param, int32_t value);
    virtual void AddDisableValue(int32_t value);
    /** Comma-separated integers. */
    virtual void AddDisableValueList(const XString& values);
    virtual void ClearDisableValues();
    /** index x Travel / (steps - 1 when steps > 3, else steps), truncated. */
    virtual uint32_t ValueToPosition(XParam* param);
    virtual void AddMessageItems(XMessage& message) { (void)message; }
    virtual void ParamBound(XParam* param) { (void)param; }

    /** Stops watching the old parameter, watches the new one; null shows position 0. */
    void SetParam(XParam* param);
    XParam* Param() const { return param.load(); }
    XParam* DisableParam() const { return disableParam; }
    bool IsControlEnabled() const { return enabled; }
    bool IsTouchable() const { return touchable; }
    bool IsInputDisabled() const { return inputDisabled; }
    /** Enabled, touchable and not input-disabled. */
    bool AcceptsInput() const { return enabled && touchable && !inputDisabled; }
    /** True while drawn disabled by its disable parameter. */
    bool IsDisabledByParam() const;
    bool IsPending() const { return pending.load(); }
    uint32_t LastPosition() const { return lastPosition; }
    float ParamDelta() const { return paramDelta; }
    void SetParamDelta(float delta) { paramDelta = delta; }
    /** Sends messages to a handler (dialogs aim their buttons at themselves). */
    void SetTargetHandler(XHandler* handler) { targetHandler = handler; }
    XHandler* TargetHandler() const { return targetHandler; }
    /** A message with this code (null code removes it). */
    void SetMessageCode(uint32_t what);

    /** Reads the view's items, then "disableparam"/"disableVals", the control's "style"
        words, "message"/"target"/"messageArgs", "cmd"/"command", "paramDelta", and
        binds "param" last. */
    XStatus Configure(const XMessage& message) override;

    /** The notification of use: a copy of the message with "source", "value",
        "normalizedValue", "pView" and the control's own items, sent to the target. */
    XStatus Invoke(const XMessage* message = nullptr) override;
    void NotifyUse() { Invoke(); }

    /** Flags changed: disables the control with one of the two lock tooltips, or enables
        it again (clearing a lock tooltip). GUI thread. */
    void CheckLock();

    /** The wheel rule for one notch in the direction of delta (the mouse handler uses it). */
    void Wheel(float delta, const juce::ModifierKeys& mods);
    /** Sends a control event to the bound parameter (false when unbound or refused). */
    bool SendControlEvent(int32_t kind, float value);

    // Modifier tests of the control's style, with the virtual modifier parameters.
    bool IsResetModifier(const juce::ModifierKeys& m) const;
    bool IsFineModifier(const juce::ModifierKeys& m) const;
    bool IsCaptureModifier(const juce::ModifierKeys& m) const;
    /** The keys held, with the keys the application holds on the user's behalf added. */
    static juce::ModifierKeys EffectiveModifiers(const juce::ModifierKeys& held);

    // Pending refresh list (any thread may queue; refreshing is on the GUI thread)
    /** Refreshes every queued control now. Returns how many were refreshed. */
    static int RefreshPendingControls();
    /** Calls RefreshPendingControls when 100 ms (less earlyMs) have passed since its last
        refresh; the application's pulse calls it on every pass. */
    static bool PulseRefresh(uint32_t nowMs, uint32_t earlyMs = 0);
    static size_t PendingCount();
    static constexpr uint32_t kRefreshPeriodMs = 100;

    // Handler and component hooks
    /** Changes of the bound parameter only queue the control; everything else is handled
        by ParamChanged (on the GUI thread). */
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    void visibilityChanged() override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

protected:
    /** A left click with the reset modifier: resets the bound parameter; true when it did. */
    bool HandleReset(const juce::MouseEvent& e);
    /** Wheel: 2 index steps per notch when fine, 15 otherwise. */
    static int32_t WheelSteps(bool fine) { return fine ? 2 : 15; }
    /** Steps the parameter by a fractional amount, carrying the remainder to the next call
        so that slow gestures still move it. */
    void SendStepEvent(float amount);
    /** The window (popup window, else top-level component) the control is in. */
    juce::Component* Window() const;
    /** Refreshes from the bound parameter now (GUI thread). */
    void RefreshFromParam();
    void Queue();

    std::atomic<XParam*> param{nullptr};
    uint32_t position = 0;
    uint32_t lastPosition = static_cast<uint32_t>(-1);
    float paramDelta = 1.0f;
    bool enabled = true;
    bool touchable = true;
    bool softFocus = false;
    bool inputDisabled = false;
    bool outputDisabled = false;
    std::atomic<bool> pending{false};
    std::atomic<bool> shownFlag{false};
    XParam* disableParam = nullptr;
    XList<int32_t> disableValues;
    XHandler* targetHandler = nullptr;
    float stepRemainder = 0.0f;

private:
    void Unqueue();
    void OnGuiThread(std::function<void()> fn);
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};
