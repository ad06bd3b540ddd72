#include "params/history/EditRecorder.h"

#include "params/XParam.h"
#include "params/history/StepNames.h"
#include "runtime/ThreadCheck.h"
#include "runtime/commands/XUndoHistory.h"

#include <algorithm>
#include <atomic>

namespace qx
{
namespace
{
std::atomic<EditRecorder*> g_current{nullptr};
std::atomic<int> g_restoring{0};

bool OnGuiThreadOnly()
{
    return IsThread(ThreadKind::Gui) && !IsThread(ThreadKind::Receive) && !IsThread(ThreadKind::UsbWorker);
}
} // namespace

EditRecorder::EditRecorder(XUndoHistory& history) : m_history(history) {}

EditRecorder::~EditRecorder() { Uninstall(); }

void EditRecorder::Install()
{
    if (m_installed)
        return;
    m_installed = true;
    g_current.store(this);
    SetParamChangeObserver(this);
    m_history.SetPreparation([this]() -> XString {
        if (IsHeld())
            return "An edit is still in progress.";
        CloseStep();
        return XString();
    });
}

void EditRecorder::Uninstall()
{
    if (!m_installed)
        return;
    m_installed = false;
    if (GetParamChangeObserver() == this)
        SetParamChangeObserver(nullptr);
    EditRecorder* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    m_history.SetPreparation(nullptr);
    Forget();
}

EditRecorder* EditRecorder::Current() { return g_current.load(); }

bool EditRecorder::IsRestoring() { return g_restoring.load() > 0; }

EditRecorder::RestoreScope::RestoreScope() { ++g_restoring; }

EditRecorder::RestoreScope::~RestoreScope() { --g_restoring; }

bool EditRecorder::Records(XParam* param) const
{
    if (param == nullptr || IsRestoring() || !OnGuiThreadOnly())
        return false;
    // A value from the unit (or a load) is applied with the change-time switch off.
    if (!param->IsTrackingChanges())
        return false;
    return !m_recordable || m_recordable(param);
}

void EditRecorder::ParamChanging(XParam* param)
{
    // The thread first: the step's lists belong to the GUI thread.
    if (param == nullptr || !OnGuiThreadOnly() || m_taken.count(param) != 0 || !Records(param))
        return;
    const bool opening = !IsStepOpen();
    m_taken.insert(param);
    m_entries.push_back({param, ParamState::Of(param)});
    if (opening && m_opened)
        m_opened();
}

void EditRecorder::ParamEditing(XParam* param)
{
    if (param == nullptr || IsRestoring() || !OnGuiThreadOnly())
        return;
    // Before a step opens only the latest edit counts: it is the one whose change opens it.
    if (!IsStepOpen())
        m_edited.clear();
    if (std::find(m_edited.begin(), m_edited.end(), param) == m_edited.end())
        m_edited.push_back(param);
}

XString EditRecorder::NameOf(const XList<ParamEditStep::Change>& changes) const
{
    if (!m_name.empty())
        return m_name;
    // The parameter the user touched names the step, not the linked copy made before it.
    for (XParam* edited : m_edited)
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
    for (const Entry& e : m_entries)
    {
        ParamState now = ParamState::Of(e.param);
        if (!(now == e.before))
            changes.push_back({e.param, e.before, std::move(now)});
    }
    const XString name = changes.empty() ? XString() : NameOf(changes);
    Forget();
    if (!changes.empty())
        m_history.Perform(std::make_unique<ParamEditStep>(name, std::move(changes), m_locks));
}

void EditRecorder::DiscardStep()
{
    if (!IsHeld())
        Forget();
}

void EditRecorder::Clear()
{
    m_holds = 0;
    Forget();
    m_history.Clear();
}

void EditRecorder::BeginNamedStep(const XString& name)
{
    if (m_holds++ > 0)
        return;
    // What was open belongs to the gesture before.
    const int holds = m_holds;
    m_holds = 0;
    CloseStep();
    m_holds = holds;
    m_name = name;
}

void EditRecorder::EndNamedStep()
{
    if (m_holds == 0)
        return;
    if (--m_holds == 0)
        CloseStep();
}

void EditRecorder::Forget()
{
    m_entries.clear();
    m_taken.clear();
    m_edited.clear();
    m_name.clear();
}

ScopedEditStep::ScopedEditStep(const XString& name) : m_recorder(EditRecorder::Current())
{
    if (m_recorder != nullptr)
        m_recorder->BeginNamedStep(name);
}

ScopedEditStep::~ScopedEditStep()
{
    if (m_recorder != nullptr && EditRecorder::Current() == m_recorder)
        m_recorder->EndNamedStep();
}

} // namespace qx
