/*
 * Gives null-tolerant access to parameters: the path overloads look the parameter up on each call
 * and pass the result, null included, to the pointer overloads, which hold the null checks.
 */
#include "device/sync/LinkParams.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"

namespace qx::linkparams {

// The path goes in as an argument to "%s", so a percent sign in it is not read as a format.
XParam* Find(const char* path) { return ::FindParam("%s", path); }

XParam* App(int32_t id) { return FindAppParam(id); }

XParam* Preset(int32_t id) { return FindPresetParam(id); }

double Value(const char* path, double fallback) { return Value(Find(path), fallback); }
bool Set(const char* path, double value) { return Set(Find(path), value); }
bool SetQuiet(const char* path, double value) { return SetQuiet(Find(path), value); }
void Notify(const char* path, int32_t code, XHandler* except) { Notify(Find(path), code, except); }
XString Text(const char* path) { return Text(Find(path)); }

double Value(XParam* p, double fallback) { return p != nullptr ? p->GetValue() : fallback; }

bool Set(XParam* p, double value)
{
    if (p == nullptr)
        return false;
    p->SetValue(value, true);
    return true;
}

bool SetQuiet(XParam* p, double value)
{
    if (p == nullptr)
        return false;
    // The earlier tracking state is put back rather than forced on, so a parameter that was not
    // tracked stays untracked.
    const bool tracking = p->IsTrackingChanges();
    p->TrackChanges(false);
    p->SetValueRaw(value, true);
    p->TrackChanges(tracking);
    return true;
}

void Notify(XParam* p, int32_t code, XHandler* except)
{
    if (p != nullptr)
        p->NotifyWatchers(code, except);
}

XString Text(XParam* p) { return p != nullptr ? XString(p->GetValueText()) : XString(); }

} // namespace qx::linkparams
