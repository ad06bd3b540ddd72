#pragma once
// One process-wide observer of parameter changes, told before a value, a text or the flags of
// a parameter change (on the thread that changes it) and when an edit through SetValue begins.
// The edit history uses it to take each parameter's state before a gesture changes it.

class XParam;

class IParamChangeObserver
{
public:
    virtual ~IParamChangeObserver() = default;
    /** param's value, text or flags is about to change; it still holds the old state. */
    virtual void ParamChanging(XParam* param) = 0;
    /** An edit of param through the edit path begins (before its hooks copy it elsewhere). */
    virtual void ParamEditing(XParam* param) = 0;
};

namespace qx {
/** Installs the observer (null removes it). It must outlive its installation. */
void SetParamChangeObserver(IParamChangeObserver* observer);
IParamChangeObserver* GetParamChangeObserver();
/** Tell the installed observer, when there is one. */
void NoteParamChanging(XParam* param);
void NoteParamEditing(XParam* param);
} // namespace qx
