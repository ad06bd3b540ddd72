#include "params/history/ParamEditStep.h"

#include "params/history/EditRecorder.h"
#include "params/linking/LinkingHost.h"

namespace qx {

ParamEditStep::ParamEditStep(const XString& name, XList<Change> changes, LockCheck locks)
    : XOperation(name), changes_(std::move(changes)), locks_(std::move(locks))
{
}

void ParamEditStep::Undo() { Apply(false); }

void ParamEditStep::Redo() { Apply(true); }

XString ParamEditStep::RefusalReason() const
{
    if (!locks_)
        return XString();
    XList<XParam*> params;
    params.reserve(changes_.size());
    for (const Change& c : changes_)
        params.push_back(c.param);
    return locks_(params);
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
        for (const Change& c : changes_)
            put(c);
    else
        for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
            put(*it);
    // A watcher that derives one parameter from another may have overwritten a value set
    // before it: one more pass leaves every parameter of the step as the step says.
    for (const Change& c : changes_)
        put(c);
    if (flagsChanged)
        GetLinkingHost().RefreshFrontPanelAccess();
}

} // namespace qx
