#pragma once
// Records the user's edits as steps of an undo history. Every parameter that changes on the
// GUI thread with its change-time switch on (a local change, not a value from the unit) and
// that the recorder is told to keep, is taken with its state before the change; when the
// gesture ends the application closes the step, and the parameters that really changed become
// one step of the history, linked copies and consequences included.
//
// A step closes when CloseStep is called, unless a named step holds it open (a paste, an
// import, the graphic equaliser's paced "EQ Flat"): it then closes when the last holder ends.
//
// Threads: everything but the observer entry points runs on the GUI thread; changes on other
// threads are never recorded.

#include "params/ParamChangeObserver.h"
#include "params/history/ParamEditStep.h"
#include "params/history/ParamState.h"
#include "runtime/XTypes.h"

#include <functional>
#include <unordered_set>

class XUndoHistory;

namespace qx {

class EditRecorder : public IParamChangeObserver
{
public:
    /** Steps go to history. The recorder observes parameters once installed. */
    explicit EditRecorder(XUndoHistory& history);
    ~EditRecorder() override;
    EditRecorder(const EditRecorder&) = delete;
    EditRecorder& operator=(const EditRecorder&) = delete;

    /** Becomes the parameters' change observer and the history's preparation (an open step
        is closed before an undo or redo; a held one refuses it). */
    void Install();
    void Uninstall();
    /** The installed recorder, or null. */
    static EditRecorder* Current();

    /** Which parameters are recorded; all of them when unset. */
    void SetRecordable(std::function<bool(XParam*)> recordable) { recordable_ = std::move(recordable); }
    /** Why a step may not be undone or redone now (handed to every step). */
    void SetLockCheck(ParamEditStep::LockCheck locks) { locks_ = std::move(locks); }
    /** Called once when a step opens (the application arranges for it to close). */
    void SetStepOpened(std::function<void()> opened) { opened_ = std::move(opened); }

    bool IsStepOpen() const { return !entries.empty() || holds_ > 0; }
    /** A named step holds the open step. */
    bool IsHeld() const { return holds_ > 0; }
    /** Records the open step (unless held); a step in which nothing changed is dropped. */
    void CloseStep();
    /** Forgets the open step without recording it (values set by the program, not the user). */
    void DiscardStep();
    /** Empties the history and forgets the open step (the state changed under it). */
    void Clear();

    /** Closes what is open and opens a step of that name, held until EndNamedStep. Nested
        named steps join the outer one. */
    void BeginNamedStep(const XString& name);
    void EndNamedStep();

    XUndoHistory& History() { return history_; }

    /** True while a step's states are put back: nothing is recorded and the program's own
        consequences of a change (those the step holds already) stay undone. */
    static bool IsRestoring();
    class RestoreScope
    {
    public:
        RestoreScope();
        ~RestoreScope();
        RestoreScope(const RestoreScope&) = delete;
        RestoreScope& operator=(const RestoreScope&) = delete;
    };

    /** True while the program, not the user, sets values (a window building its content):
        nothing is recorded, and a step already open keeps what it holds. */
    static bool IsProgramChanging();
    class ProgramScope
    {
    public:
        ProgramScope();
        ~ProgramScope();
        ProgramScope(const ProgramScope&) = delete;
        ProgramScope& operator=(const ProgramScope&) = delete;
    };

    // IParamChangeObserver
    void ParamChanging(XParam* param) override;
    void ParamEditing(XParam* param) override;

private:
    struct Entry
    {
        XParam* param;
        ParamState before;
    };
    bool Records(XParam* param) const;
    XString NameOf(const XList<ParamEditStep::Change>& changes) const;
    void Forget();

    XUndoHistory& history_;
    std::function<bool(XParam*)> recordable_;
    ParamEditStep::LockCheck locks_;
    std::function<void()> opened_;
    XList<Entry> entries;
    std::unordered_set<XParam*> taken_;
    XList<XParam*> edited_; // parameters the user edited through the edit path, in order
    XString name_;
    int holds_ = 0;
    bool installed_ = false;
};

/** A named step for the length of a scope (a paste, an import). */
class ScopedEditStep
{
public:
    explicit ScopedEditStep(const XString& name);
    ~ScopedEditStep();
    ScopedEditStep(const ScopedEditStep&) = delete;
    ScopedEditStep& operator=(const ScopedEditStep&) = delete;

private:
    EditRecorder* recorder_;
};

} // namespace qx
