#pragma once
// One step of the edit history: every parameter a gesture changed, with its state before and
// after. Undo puts the states before back, Redo the states after, both through the program
// path so that controls, graphs and the unit follow; a step whose parameters are locked now
// refuses and stays where it is.

#include "params/history/ParamState.h"
#include "runtime/commands/XUndoHistory.h"

#include <functional>

class XParam;

namespace qx {

class ParamEditStep : public XOperation
{
public:
    struct Change
    {
        XParam* param = nullptr;
        ParamState before;
        ParamState after;
    };
    /** Why these parameters may not be changed now; empty when they may. */
    using LockCheck = std::function<XString(const XList<XParam*>& params)>;

    ParamEditStep(const XString& name, XList<Change> changes, LockCheck locks);

    void Do() override {} // the gesture has done it already
    void Undo() override;
    void Redo() override;
    XString RefusalReason() const override;

    const XList<Change>& Changes() const { return changes_; }

private:
    void Apply(bool after);

    XList<Change> changes_;
    LockCheck locks_;
};

} // namespace qx
