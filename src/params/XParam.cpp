#include "params/XParam.h"

#include "params/ParamHost.h"
#include "params/ParamLaws.h"
#include "params/ParamSupport.h"
#include "params/XRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace {
// Which parameters each handler watches, once per subscription; guarded by the watcher-list
// lock. With it a dying parameter leaves every list it is on as a watcher, and a dying handler
// can leave every list without touching parameters that went before it. Never destroyed:
// parameters held in function statics die after ordinary statics.
using WatchIndex = std::unordered_map<const XHandler*, std::unordered_multiset<XParam*>>;

WatchIndex& Watched()
{
    static auto* index = new WatchIndex;
    return *index;
}

void ForgetOneSubscription(const XHandler* watcher, XParam* param)
{
    WatchIndex& index = Watched();
    auto entry = index.find(watcher);
    if (entry == index.end())
        return;
    auto it = entry->second.find(param);
    if (it != entry->second.end())
        entry->second.erase(it);
    if (entry->second.empty())
        index.erase(entry);
}
} // namespace

XParam::XParam() = default;

XParam::~XParam()
{
    AnnounceDestruction();
    {
        std::lock_guard notifying(qx::NotificationLock());
        std::lock_guard listing(qx::WatcherListLock());
        // Leave the registry even during shutdown: a registry entry must never outlive its item.
        Unregister();
    }
    changeSignal.DisconnectAll();
}

void XParam::AnnounceDestruction()
{
    std::lock_guard notifying(qx::NotificationLock());
    std::lock_guard listing(qx::WatcherListLock());
    if (destructionAnnounced)
        return;
    destructionAnnounced = true;
    if (!GetParamHost().IsShuttingDown())
        NotifyWatchers(PN_DESTROYED, nullptr);
    // Also during shutdown: this is about memory, not about telling anybody.
    RemoveWatcherEverywhere(this);
    for (const WatcherData& w : watchers_)
        ForgetOneSubscription(w.watcher, this);
    watchers_.clear();
}

void XParam::SetDescriptor(const ParamDesc*) {}
void XParam::SetFlags(uint32_t) {}
void XParam::SetAttachment(void*) {}
void XParam::SetFormatHook(ParamFormatHook, ParamUserWord) {}
void XParam::SetValidateHook(ParamValidateHook, ParamUserWord) {}
void XParam::SetReadHook(ParamReadHook, ParamUserWord) {}
void XParam::SetControlHook(ParamControlHook, ParamUserWord) {}
void XParam::SetLabelHook(ParamLabelHook, ParamUserWord, ParamUserWord) {}
void XParam::SetMin(double) {}
void XParam::SetMax(double) {}

void XParam::NotifyWatchers(int32_t code, XHandler* except)
{
    DeliverToWatchers(code, except);
    std::lock_guard notifying(qx::NotificationLock());
    changeSignal.Emit(this);
}

bool XParam::IsSubscribed(const WatcherData& entry) const
{
    std::lock_guard listing(qx::WatcherListLock());
    return std::any_of(watchers_.begin(), watchers_.end(),
                       [&](const WatcherData& w) { return w.watcher == entry.watcher && w.key == entry.key; });
}

void XParam::DeliverToWatchers(int32_t code, XHandler* except)
{
    // The watchers as they are now: one subscribed during the pass is told from the next change
    // on; one that left (or was destroyed) during the pass is not called any more.
    const XList<WatcherData> snapshot = GetWatchers();
    for (const WatcherData& entry : snapshot)
    {
        if (!entry.watcher || entry.watcher == except)
            continue;
        // Asked under the list lock: a watcher of another thread may be leaving (and dying)
        // meanwhile, and it cannot finish leaving while the lock is held.
        bool onThisThread = false;
        {
            std::lock_guard listing(qx::WatcherListLock());
            if (!IsSubscribed(entry))
                continue;
            onThisThread = entry.watcher->RunsOnThisThread();
        }
        if (onThisThread)
        {
            // A watcher living on this thread is only ever called here (other threads post to
            // it), and it leaves its lists on this thread too: no lock is needed, so a slow one
            // does not hold up the threads that notify meanwhile.
            if (IsSubscribed(entry))
                entry.watcher->DeliverParamChange(code, this, entry.key);
            continue;
        }
        // A watcher without a thread of its own may be reached from any thread: calls to it are
        // serialised, and it cannot leave its lists while one is running. Posting to a watcher
        // of another thread happens under the same lock, so it cannot be destroyed meanwhile.
        std::lock_guard notifying(qx::NotificationLock());
        if (IsSubscribed(entry))
            entry.watcher->DeliverParamChange(code, this, entry.key);
    }
}

double XParam::ValueToNormalised(double value)
{
    const double d = qx::GridDivisor(GetNumSteps());
    if (d <= 0.0)
        return 0.0;
    return double(ValueToPosition(value)) / d;
}

double XParam::GetNormalised() { return ValueToNormalised(GetValue()); }

double XParam::NormalisedToValue(double normalised)
{
    const double d = qx::GridDivisor(GetNumSteps());
    return double(float(PositionToValue(qx::ToPosition(normalised * d))));
}

bool XParam::SetNormalised(double normalised, bool notify)
{
    const double d = qx::GridDivisor(GetNumSteps());
    return SetValue(PositionToValue(qx::ToPosition(normalised * d)), notify);
}

bool XParam::SetNormalisedRaw(double normalised, bool notify)
{
    const double d = qx::GridDivisor(GetNumSteps());
    return SetValueRaw(PositionToValue(qx::ToPosition(normalised * d)), notify);
}

bool XParam::StepOnGrid(int64_t steps)
{
    if (steps == 0)
        return false;
    const int32_t n = GetNumSteps();
    const int64_t last = int64_t(qx::GridDivisor(n));
    const bool wraps = n <= 2 && GetMin() == 0.0 && GetMax() <= 2.0;
    int64_t p = int64_t(ValueToPosition(GetValue())) + steps;
    if (p > last)
        p = wraps ? 0 : last;
    else if (p < 0)
        p = wraps ? last : 0;
    return SetValue(PositionToValue(uint32_t(p)), true);
}

uint32_t XParam::GetPosition() { return ValueToPosition(GetValue()); }

bool XParam::SetPosition(uint32_t position) { return SetValue(PositionToValue(position), true); }

void XParam::TrackChanges(bool on)
{
    trackChanges.store(on, std::memory_order_relaxed);
    for (const WatcherData& w : GetWatchers())
        if (w.watcher)
            w.watcher->TrackChanges(on);
}

void XParam::ParamChanged(int32_t code, XParam*, int32_t)
{
    // Passing PN_DESTROYED on would make our own watchers drop *this* parameter.
    if (code == PN_DESTROYED)
        return;
    Notify(code);
}

const XString& XParam::Name() const
{
    // The handler's own name holds the descriptor name (set with the descriptor).
    return path_.empty() ? name : path_;
}

void XParam::AddWatcher(XHandler* watcher, int32_t key, bool notifyNow)
{
    if (!watcher || GetParamHost().IsShuttingDown())
        return;
    std::lock_guard notifying(qx::NotificationLock());
    {
        std::lock_guard listing(qx::WatcherListLock());
        watchers_.push_back({watcher, key});
        Watched()[watcher].insert(this);
    }
    if (notifyNow)
        watcher->DeliverParamChange(PN_VALUE_CHANGED, this, key);
}

void XParam::RemoveWatcher(XHandler* watcher)
{
    // Taking the notification lock too means no notification to this watcher is in flight
    // once we return, so a watcher may unsubscribe and then be destroyed.
    std::lock_guard notifying(qx::NotificationLock());
    std::lock_guard listing(qx::WatcherListLock());
    auto it = std::find_if(watchers_.begin(), watchers_.end(),
                           [watcher](const WatcherData& w) { return w.watcher == watcher; });
    if (it == watchers_.end())
        return;
    watchers_.erase(it);
    ForgetOneSubscription(watcher, this);
}

void XParam::RemoveWatcherEverywhere(XHandler* watcher)
{
    std::lock_guard notifying(qx::NotificationLock());
    std::lock_guard listing(qx::WatcherListLock());
    WatchIndex& index = Watched();
    auto entry = index.find(watcher);
    if (entry == index.end())
        return;
    // Every parameter listed here is alive: a dying parameter removes itself first.
    for (XParam* param : entry->second)
    {
        auto& list = param->watchers_;
        list.erase(
            std::remove_if(list.begin(), list.end(), [watcher](const WatcherData& w) { return w.watcher == watcher; }),
            list.end());
    }
    index.erase(entry);
}

size_t XParam::CountSubscriptions(const XHandler* watcher)
{
    std::lock_guard listing(qx::WatcherListLock());
    const WatchIndex& index = Watched();
    auto entry = index.find(watcher);
    return entry == index.end() ? 0 : entry->second.size();
}

bool XParam::HasWatcher(XHandler* watcher, int32_t key) const
{
    std::lock_guard listing(qx::WatcherListLock());
    return std::any_of(watchers_.begin(), watchers_.end(),
                       [&](const WatcherData& w) { return w.watcher == watcher && w.key == key; });
}

XList<WatcherData> XParam::GetWatchers() const
{
    std::lock_guard listing(qx::WatcherListLock());
    return watchers_;
}

void XParam::Notify(int32_t code)
{
    if (GetParamHost().IsShuttingDown())
        return;
    NotifyWatchers(code, nullptr);
}

void XParam::DeliverToWatchersDirect(int32_t code) { DeliverToWatchers(code, nullptr); }

bool XParam::Register(const char* pathFormat, ...)
{
    if (!pathFormat)
        return false;
    char path[1024];
    va_list args;
    va_start(args, pathFormat);
    const int length = std::vsnprintf(path, sizeof path, pathFormat, args);
    va_end(args);
    if (length < 0 || size_t(length) >= sizeof path)
        return false;

    Unregister();
    path_ = path;
    if (XFailed(GetParamRegistry().Add(this, path_)))
    {
        path_.clear();
        return false;
    }
    qx::AddRegisteredParam(this);
    return true;
}

void XParam::Unregister()
{
    if (path_.empty())
        return;
    GetParamRegistry().Remove(path_);
    qx::RemoveRegisteredParam(this);
    path_.clear();
}

void XParam::RecordChange()
{
    if (IsTrackingChanges())
        RecordChangeAlways();
}

void XParam::RecordChangeAlways() { lastChangeTime.store(GetParamHost().Now(), std::memory_order_release); }
