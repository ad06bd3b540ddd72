#include "params/history/ParamEditStep.h"

#include "params/history/EditRecorder.h"
#include "params/linking/LinkingHost.h"

namespace qx
{

ParamEditStep::ParamEditStep(const XString& name, XList<Change> changes, LockCheck locks)
    : XOperation(name), m_changes(std::move(changes)), m_locks(std::move(locks))
{
}

void ParamEditStep::Undo() { Apply(false); }

void ParamEditStep::Redo() { Apply(true); }

XString ParamEditStep::RefusalReason() const
{
    if (!m_locks)
        return XString();
    XList<XParam*> params;
    params.reserve(m_changes.size());
    for (const Change& c : m_changes)
        params.push_back(c.param);
    return m_locks(params);
}

void ParamEditStep::Apply(bool after)
{
    EditRecorder::RestoreScope restoring;
    bool flagsChanged = false;
    auto put = [&](const Change& c) {
        const ParamState& state = after ? c.after : c.before;
        const uint32_t changedFlags = c.before.flags ^ c.after.flags;
        state.ApplyTo(c.param, changedFlags);
        flagsChanged = flagsChanged || changedFlags != 0;
    };
    // Undo walks back in the order the gesture went, Redo forwards.
    if (after)
        for (const Change& c : m_changes)
            put(c);
    else
        for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
            put(*it);
    // A watcher that derives one parameter from another may have overwritten a value set
    // before it: one more pass leaves every parameter of the step as the step says.
    for (const Change& c : m_changes)
        put(c);
    if (flagsChanged)
        GetLinkingHost().RefreshFrontPanelAccess();
}

} // namespace qx
