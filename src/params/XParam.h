#pragma once
// Parameter objects: every value the editor shows, stores or sends to the unit.
// XParam is the abstract interface; XBaseParam serves it from a private descriptor copy;
// FloatParam, StringParam and TimeParam hold values; XProxyParam forwards to another parameter.
//
// Threads: setters and notifications may run on any thread. Returned texts are per-thread
// buffers, valid until the next text request of the same kind on the same thread. The value of a
// FloatParam, the flags, the change-time switch and the change time are atomic: the unit's
// values are applied on the receive thread while the GUI and the device watcher read them.
// A change time is published after its value, so whoever sees the time sees the value too.

#include "params/ParamDesc.h"
#include "params/ParamSignal.h"
#include "runtime/XHandler.h"
#include "runtime/XTypes.h"

#include <atomic>
#include <mutex>
#include <cstdint>

/** One subscription of a handler to a parameter. */
struct WatcherData
{
    XHandler* watcher = nullptr;
    int32_t key = 0; // chosen by the subscriber, handed back with every notification
};

class XParam : public XHandler
{
public:
    XParam();
    ~XParam() override;
    XParam(const XParam&) = delete;
    XParam& operator=(const XParam&) = delete;

    // --- descriptor and flags
    virtual void SetDescriptor(const ParamDesc* desc);
    virtual int32_t GetType() const { return PT_NUMBER; }
    virtual const ParamDesc* GetDescriptor() const { return nullptr; }
    virtual uint32_t GetFlags() const { return 0; }
    virtual void SetFlags(uint32_t flags);
    virtual void* GetAttachment() const { return nullptr; }
    virtual void SetAttachment(void* attachment);
    virtual int32_t GetId() const { return -1; }

    /** Delivers code to every watcher but except, then emits the change signal. */
    virtual void NotifyWatchers(int32_t code, XHandler* except);

    // --- hooks
    virtual void SetFormatHook(ParamFormatHook fn, ParamUserWord user);
    virtual void SetValidateHook(ParamValidateHook fn, ParamUserWord user);
    virtual void SetReadHook(ParamReadHook fn, ParamUserWord user);
    virtual void SetControlHook(ParamControlHook fn, ParamUserWord user);
    virtual ParamLabelHook GetLabelHook() const { return nullptr; }
    virtual void SetLabelHook(ParamLabelHook fn, ParamUserWord user1, ParamUserWord user2);

    // --- texts
    virtual const char* FormatLabel(double value) = 0;
    virtual const char* GetLabelText() = 0;

    // --- range and grid
    virtual double GetMin() const { return 0.0; }
    virtual double GetMax() const { return 1.0; }
    virtual int32_t GetNumSteps() const { return 1; }
    virtual void SetMin(double min);
    virtual void SetMax(double max);
    virtual bool IsTwoState() const { return GetNumSteps() < 3; }
    virtual double PositionToValue(uint32_t position) = 0;
    virtual uint32_t ValueToPosition(double value) = 0;
    virtual int32_t GetValueKind() const = 0;

    // --- values
    virtual double GetValue() = 0;
    virtual double GetDefault() const = 0;
    virtual double ValueToNormalised(double value);
    virtual double GetNormalised();
    virtual double NormalisedToValue(double normalised);
    virtual const char* FormatValue(double value) = 0;
    virtual const char* GetValueText() = 0;

    // --- edit gestures and the edit path (notifies PN_VALUE_EDITED)
    virtual void BeginEdit() {}
    virtual void EndEdit() {}
    virtual bool IsEditing() const { return false; }
    virtual bool HandleControlEvent(ParamControlEvent* event) = 0;
    virtual bool SetValueFromText(const char* text, bool notify) = 0;
    virtual bool SetValue(double value, bool notify) = 0;
    virtual bool SetNormalised(double normalised, bool notify);

    // --- the program path (notifies PN_VALUE_CHANGED)
    virtual bool SetText(const char* text, bool notify) = 0;
    virtual bool SetValueRaw(double value, bool notify) = 0;
    virtual bool SetNormalisedRaw(double normalised, bool notify);
    /** Clamps and stores without hooks, document marking or change signal; always records the time. */
    virtual bool SetValueDirect(double value, bool notify) = 0;
    virtual bool ResetToDefault() = 0;
    virtual bool StepBy(int32_t steps) = 0;
    virtual uint32_t GetPosition();
    virtual bool SetPosition(uint32_t position);
    /** The parameter that really holds the value (a proxy's target). */
    virtual XParam* Resolve() { return this; }

    // --- XHandler
    /** The change-time switch; passed on to every watcher. */
    void TrackChanges(bool on) override;
    /** A watched parameter changed: re-notify our own watchers with the same code. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    /** The registered path, else the descriptor name, else empty. */
    const XString& Name() const override;

    // --- watchers
    void AddWatcher(XHandler* watcher, int32_t key, bool notifyNow);
    void RemoveWatcher(XHandler* watcher);
    bool HasWatcher(XHandler* watcher, int32_t key) const;
    /** Nothing after shutdown has begun; otherwise NotifyWatchers(code, nullptr). */
    void Notify(int32_t code);
    /** Snapshot of the subscriptions, in the order they were added. */
    XList<WatcherData> GetWatchers() const;
    /** Ends every subscription of watcher on every parameter. Parameters destroyed meanwhile
        have already dropped theirs, so a handler may call this from its destructor even when
        what it watched is gone (during shutdown nobody is told of a destruction). */
    static void RemoveWatcherEverywhere(XHandler* watcher);
    /** How many subscriptions watcher holds over all parameters. */
    static size_t CountSubscriptions(const XHandler* watcher);

    // --- registry
    /** Enters the parameter in the parameter registry under a printf-style path; false when taken. */
    bool Register(const char* pathFormat, ...);
    /** The registered path; empty while unregistered. */
    const XString& GetPath() const { return path_; }

    // --- change time
    bool IsTrackingChanges() const { return trackChanges.load(std::memory_order_relaxed); }
    uint32_t GetLastChangeTime() const { return lastChangeTime.load(std::memory_order_acquire); }
    /** Records the change time when the change-time switch is on. */
    void RecordChange();
    /** Records the change time whatever the switch says. */
    void RecordChangeAlways();

    XParamChangeSignal& ChangeSignal() { return changeSignal; }

protected:
    /** Sends PN_DESTROYED once (not during shutdown), then ends every subscription to and of
        this parameter. Concrete classes call it first in their destructors, so watchers that
        look at the parameter still find it whole and nothing it watched can reach it later. */
    void AnnounceDestruction();
    /** Moves the value steps grid positions through the edit path; small grids from 0 (at most
        two positions, up to 2) wrap around, others stop at their ends. False for no move. */
    bool StepOnGrid(int64_t steps);
    /** Hands code to every watcher directly, under the watcher-list lock, without the change signal. */
    void DeliverToWatchersDirect(int32_t code);
    /** Leaves the registry (used by the destructor and by Register). */
    void Unregister();

private:
    /** Hands code to every watcher but except, under the notification lock. */
    void DeliverToWatchers(int32_t code, XHandler* except);
    bool IsSubscribed(const WatcherData& entry) const;

    XParamChangeSignal changeSignal;
    XString path_;
    std::atomic<bool> trackChanges{true};
    bool destructionAnnounced = false;
    std::atomic<uint32_t> lastChangeTime{0};
    XList<WatcherData> watchers_;
};

/** A parameter built from a descriptor; serves range, flags and hooks from its private copy. */
class XBaseParam : public XParam
{
public:
    XBaseParam() = default;

    void SetDescriptor(const ParamDesc* desc) override;
    int32_t GetType() const override { return desc_.type; }
    const ParamDesc* GetDescriptor() const override { return &desc_; }
    uint32_t GetFlags() const override { return FlagsRef().load(std::memory_order_relaxed); }
    void SetFlags(uint32_t flags) override;
    int32_t GetId() const override { return desc_.id; }
    void SetFormatHook(ParamFormatHook fn, ParamUserWord user) override;
    void SetValidateHook(ParamValidateHook fn, ParamUserWord user) override;
    void SetReadHook(ParamReadHook fn, ParamUserWord user) override;
    void SetControlHook(ParamControlHook fn, ParamUserWord user) override;
    ParamLabelHook GetLabelHook() const override { return labelHook; }
    void SetLabelHook(ParamLabelHook fn, ParamUserWord user1, ParamUserWord user2) override;
    double GetMin() const override { return desc_.min; }
    double GetMax() const override { return desc_.max; }
    int32_t GetNumSteps() const override { return desc_.steps; }
    void SetMin(double min) override;
    void SetMax(double max) override;
    double GetDefault() const override { return desc_.def; }

    /** The private hook copy; a group may change one parameter's user words through it. */
    ParamHooks& Hooks() { return hooks_; }
    const ParamHooks& Hooks() const { return hooks_; }

protected:
    /** Applies the label rule: label hook or value text, keep what follows the last ':', '|' -> ':'. */
    const char* LabelFromText(double value);
    /** The descriptor's flags, set and read from different threads. */
    std::atomic_ref<uint32_t> FlagsRef() const { return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(desc_.flags)); }

    ParamDesc desc_;
    ParamHooks hooks_;
    ParamLabelHook labelHook = nullptr;
    ParamUserWord labelUser1 = 0;
    ParamUserWord labelUser2 = 0;
};

/** A numeric parameter on a grid of positions. */
class FloatParam : public XBaseParam
{
public:
    /** Built-in descriptor: id -1, no name, type 0, range 0..1, default 0, 1 step. */
    FloatParam();
    explicit FloatParam(const ParamDesc* desc);
    ~FloatParam() override { AnnounceDestruction(); }

    void SetDescriptor(const ParamDesc* desc) override;
    void SetFlags(uint32_t flags) override;
    void* GetAttachment() const override { return attachment_; }
    void SetAttachment(void* attachment) override { attachment_ = attachment; }
    const char* FormatLabel(double value) override;
    const char* GetLabelText() override;
    double PositionToValue(uint32_t position) override;
    uint32_t ValueToPosition(double value) override;
    int32_t GetValueKind() const override { return PVK_NUMERIC; }
    double GetValue() override;
    const char* FormatValue(double value) override;
    const char* GetValueText() override;
    void BeginEdit() override;
    void EndEdit() override;
    bool IsEditing() const override { return editing; }
    bool HandleControlEvent(ParamControlEvent* event) override;
    bool SetValueFromText(const char* text, bool notify) override;
    bool SetValue(double value, bool notify) override;
    bool SetText(const char* text, bool notify) override;
    bool SetValueRaw(double value, bool notify) override;
    bool SetValueDirect(double value, bool notify) override;
    bool ResetToDefault() override;
    bool StepBy(int32_t steps) override;

    /** The stored value, before any read hook. */
    double GetStoredValue() const { return value_.load(std::memory_order_relaxed); }

private:
    /** Stores a new value (clamped) and records the change time after it; false when unchanged. */
    bool StoreValue(double value, bool alwaysRecord);

    std::atomic<double> value_{0.0};
    bool editing = false;
    void* attachment_ = nullptr;
};

/** A text parameter; with a format hook its texts are the hook's texts for 0 ... max. */
class StringParam : public XBaseParam
{
public:
    /** Built-in descriptor: id -1, no name, type 1001, range 0..1, default 0, 1 step. */
    StringParam();
    explicit StringParam(const ParamDesc* desc);
    ~StringParam() override { AnnounceDestruction(); }

    int32_t GetType() const override { return PT_TEXT; }
    const char* FormatLabel(double value) override;
    const char* GetLabelText() override;
    double PositionToValue(uint32_t position) override;
    uint32_t ValueToPosition(double value) override;
    int32_t GetValueKind() const override { return PVK_TEXT; }
    double GetValue() override;
    const char* FormatValue(double value) override;
    const char* GetValueText() override;
    bool HandleControlEvent(ParamControlEvent* event) override;
    bool SetValueFromText(const char* text, bool notify) override;
    bool SetValue(double value, bool notify) override;
    bool SetText(const char* text, bool notify) override;
    bool SetValueRaw(double value, bool notify) override;
    bool SetValueDirect(double value, bool notify) override;
    bool ResetToDefault() override;
    bool StepBy(int32_t steps) override;

    /** A copy of the current text (any thread). */
    XString GetText() const;

private:
    /** Index i = 0 ... trunc(max) whose format-hook text equals text ignoring case, or -1. */
    int32_t FindHookIndex(const char* text);

    // Texts such as the status line are set from the receive thread as well as the GUI thread.
    mutable std::mutex textLock;
    XString text_;
};

/** A time value: seconds in, "hh:mm:ss.mmm" out. No table of this editor makes one. */
class TimeParam : public XBaseParam
{
public:
    explicit TimeParam(const ParamDesc* desc);
    ~TimeParam() override { AnnounceDestruction(); }

    const char* FormatLabel(double value) override;
    const char* GetLabelText() override;
    double PositionToValue(uint32_t) override { return 0.0; }
    uint32_t ValueToPosition(double) override { return 0; }
    int32_t GetValueKind() const override { return PVK_TIME; }
    double GetValue() override;
    double GetDefault() const override { return 0.0; }
    const char* FormatValue(double value) override;
    const char* GetValueText() override;
    bool HandleControlEvent(ParamControlEvent* event) override;
    bool SetValueFromText(const char*, bool) override { return false; }
    bool SetValue(double value, bool notify) override;
    bool SetText(const char*, bool) override { return false; }
    bool SetValueRaw(double value, bool notify) override;
    bool SetValueDirect(double, bool) override { return false; }
    bool ResetToDefault() override;
    bool StepBy(int32_t frames) override;

    /** True while the parameter holds no time. */
    bool IsNone() const { return none_; }
    /** Frames per second used by StepBy. */
    static constexpr int kFramesPerSecond = 30;

private:
    double seconds_ = 0.0;
    bool none_ = true;
};

/** Forwards to one of several candidate parameters, chosen by a selector parameter. */
class XProxyParam : public XParam
{
public:
    XProxyParam();
    explicit XProxyParam(const ParamDesc* desc);
    ~XProxyParam() override;

    /** Adds a candidate; owned candidates are deleted with the proxy. */
    void AddCandidate(XParam* param, bool owned = false);
    int32_t GetCandidateCount() const { return int32_t(candidates_.size()); }
    /** Watches selector and re-selects now (null stops selecting). */
    void SetSelector(XParam* selector);
    XParam* GetSelector() const { return selector_; }
    /** Makes param the target (watching it); notifies PN_VALUE_CHANGED when the target really differs. */
    void SetTarget(XParam* param);
    XParam* GetTarget() const { return target_; }
    /** Selects candidate trunc(selector value); past the end selects none, negative does nothing. */
    void Reselect();

    int32_t GetType() const override;
    const ParamDesc* GetDescriptor() const override { return nullptr; }
    uint32_t GetFlags() const override;
    void SetFlags(uint32_t flags) override;
    void* GetAttachment() const override;
    void SetAttachment(void* attachment) override;
    int32_t GetId() const override { return -1; }
    void SetFormatHook(ParamFormatHook fn, ParamUserWord user) override;
    /** Installs the proxy's own edit hook (phases 0, 1, 2 of BeginEdit, SetValue, EndEdit). */
    void SetValidateHook(ParamValidateHook fn, ParamUserWord user) override;
    void SetReadHook(ParamReadHook fn, ParamUserWord user) override;
    void SetControlHook(ParamControlHook fn, ParamUserWord user) override;
    ParamLabelHook GetLabelHook() const override;
    void SetLabelHook(ParamLabelHook fn, ParamUserWord user1, ParamUserWord user2) override;
    const char* FormatLabel(double value) override;
    const char* GetLabelText() override;
    double GetMin() const override;
    double GetMax() const override;
    int32_t GetNumSteps() const override;
    void SetMin(double min) override;
    void SetMax(double max) override;
    double PositionToValue(uint32_t position) override;
    uint32_t ValueToPosition(double value) override;
    int32_t GetValueKind() const override { return PVK_PROXY; }
    double GetValue() override;
    double GetDefault() const override;
    const char* FormatValue(double value) override;
    const char* GetValueText() override;
    void BeginEdit() override;
    void EndEdit() override;
    bool IsEditing() const override;
    bool HandleControlEvent(ParamControlEvent* event) override;
    bool SetValueFromText(const char* text, bool notify) override;
    bool SetValue(double value, bool notify) override;
    bool SetText(const char* text, bool notify) override;
    bool SetValueRaw(double value, bool notify) override;
    bool SetValueDirect(double value, bool notify) override;
    bool ResetToDefault() override;
    bool StepBy(int32_t steps) override;
    XParam* Resolve() override;

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    bool HandleOwnControlEvent(ParamControlEvent* event);

    XParam* target_ = nullptr;
    XParam* selector_ = nullptr;
    XList<XParam*> candidates_;
    XList<XParam*> ownedCandidates;
    ParamControlHook controlHook = nullptr;
    ParamUserWord controlUser = 0;
    ParamValidateHook editHook = nullptr;
    ParamUserWord editUser = 0;
};
