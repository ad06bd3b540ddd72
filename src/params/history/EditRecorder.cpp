/*
 * Collects parameter changes into a step and hands the finished step to the undo history.
 * ParamChanging stores a parameter's state before its first change, ParamEditing remembers which
 * parameter the user touched, and CloseStep compares the stored states with the present ones and
 * performs a ParamEditStep for those that differ. Named steps postpone that closing by raising
 * holds_. The restore and program counters are shared by all recorders and keep changes made under
 * their scopes out of the record.
 */
#include "params/history/EditRecorder.h"

#include "params/XParam.h"
#include "params/history/StepNames.h"
#include "runtime/ThreadCheck.h"
#include "runtime/commands/XUndoHistory.h"

#include <algorithm>
#include <atomic>

namespace qx {
namespace {
std::atomic<EditRecorder*> g_current{nullptr};
std::atomic<int> g_restoring{0};
std::atomic<int> g_programChanging{0};

bool OnGuiThreadOnly()
{
    return IsThread(ThreadKind::Gui) && !IsThread(ThreadKind::Receive) && !IsThread(ThreadKind::UsbWorker);
}
} // namespace

EditRecorder::EditRecorder(XUndoHistory& history) : history_(history) {}

EditRecorder::~EditRecorder() { Uninstall(); }

void EditRecorder::Install()
{
    if (installed_)
        return;
    installed_ = true;
    g_current.store(this);
    SetParamChangeObserver(this);
    history_.SetPreparation([this]() -> XString {
        if (IsHeld())
            return "An edit is still in progress.";
        CloseStep();
        return XString();
    });
}

void EditRecorder::Uninstall()
{
    if (!installed_)
        return;
    installed_ = false;
    if (GetParamChangeObserver() == this)
        SetParamChangeObserver(nullptr);
    EditRecorder* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    // The preparation captured this, so it has to be removed before the recorder goes; the history
    // must therefore outlive an installed recorder.
    history_.SetPreparation(nullptr);
    Forget();
}

EditRecorder* EditRecorder::Current() { return g_current.load(); }

bool EditRecorder::IsRestoring() { return g_restoring.load() > 0; }

EditRecorder::RestoreScope::RestoreScope() { ++g_restoring; }

EditRecorder::RestoreScope::~RestoreScope() { --g_restoring; }

bool EditRecorder::IsProgramChanging() { return g_programChanging.load() > 0; }

EditRecorder::ProgramScope::ProgramScope() { ++g_programChanging; }

EditRecorder::ProgramScope::~ProgramScope() { --g_programChanging; }

bool EditRecorder::Records(XParam* param) const
{
    if (param == nullptr || IsRestoring() || IsProgramChanging() || !OnGuiThreadOnly())
        return false;
    // A value from the unit (or a load) is applied with the change-time switch off.
    if (!param->IsTrackingChanges())
        return false;
    return !recordable_ || recordable_(param);
}

void EditRecorder::ParamChanging(XParam* param)
{
    // The thread first: the step's lists belong to the GUI thread.
    if (param == nullptr || !OnGuiThreadOnly() || taken_.count(param) != 0 || !Records(param))
        return;
    // Read before the entry is added, since afterwards the step counts as open. A held step is
    // open already, so opened_ is not called for it.
    const bool opening = !IsStepOpen();
    // Later changes of the same parameter are skipped through taken_: a gain going 0, -3, -6
    // leaves one entry with 0 as its state before.
    taken_.insert(param);
    entries.push_back({param, ParamState::Of(param)});
    if (opening && opened_)
        opened_();
}

void EditRecorder::ParamEditing(XParam* param)
{
    if (param == nullptr || IsRestoring() || IsProgramChanging() || !OnGuiThreadOnly())
        return;
    // Before a step opens only the latest edit counts: it is the one whose change opens it.
    if (!IsStepOpen())
        edited_.clear();
    if (std::find(edited_.begin(), edited_.end(), param) == edited_.end())
        edited_.push_back(param);
}

XString EditRecorder::NameOf(const XList<ParamEditStep::Change>& changes) const
{
    if (!name_.empty())
        return name_;
    // The parameter the user touched names the step, not the linked copy made before it.
    for (XParam* edited : edited_)
        for (const auto& c : changes)
            if (c.param == edited)
                return StepNameFor(edited);
    return StepNameFor(changes.front().param);
}

void EditRecorder::CloseStep()
{
    if (IsHeld())
        return;
    XList<ParamEditStep::Change> changes;
    for (const Entry& e : entries)
    {
        ParamState now = ParamState::Of(e.param);
        if (!(now == e.before))
            changes.push_back({e.param, e.before, std::move(now)});
    }
    // The name is worked out first because Forget clears name_ and edited_. Forget runs before
    // Perform, so the recorder is already empty when the history takes the step.
    const XString name = changes.empty() ? XString() : NameOf(changes);
    Forget();
    if (!changes.empty())
        history_.Perform(std::make_unique<ParamEditStep>(name, std::move(changes), locks_));
}

void EditRecorder::DiscardStep()
{
    if (!IsHeld())
        Forget();
}

void EditRecorder::Clear()
{
    // With holds_ at 0, an EndNamedStep still to come from an open scope returns at once instead
    // of counting below zero.
    holds_ = 0;
    Forget();
    history_.Clear();
}

void EditRecorder::BeginNamedStep(const XString& name)
{
    if (holds_++ > 0)
        return;
    // What was open belongs to the gesture before.
    const int holds = holds_;
    // CloseStep does nothing while held, so the hold just counted is lifted for the call. name_ is
    // set only afterwards, or the previous gesture would be recorded under the new name.
    holds_ = 0;
    CloseStep();
    holds_ = holds;
    name_ = name;
}

void EditRecorder::EndNamedStep()
{
    if (holds_ == 0)
        return;
    if (--holds_ == 0)
        CloseStep();
}

void EditRecorder::Forget()
{
    entries.clear();
    taken_.clear();
    edited_.clear();
    name_.clear();
}

ScopedEditStep::ScopedEditStep(const XString& name) : recorder_(EditRecorder::Current())
{
    if (recorder_ != nullptr)
        recorder_->BeginNamedStep(name);
}

ScopedEditStep::~ScopedEditStep()
{
    // A recorder uninstalled during the scope is no longer current and is left alone, as it may be
    // destroyed by then.
    if (recorder_ != nullptr && EditRecorder::Current() == recorder_)
        recorder_->EndNamedStep();
}

} // namespace qx
