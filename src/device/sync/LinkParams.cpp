#include "device/sync/LinkParams.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"

namespace qx::linkparams {

XParam* Find(const char* path)
{
    return ::FindParam("%s", path);
}

double Value(const char* path, double fallback)
{
    XParam* p = Find(path);
    return p != nullptr ? p->GetValue() : fallback;
}

bool Set(const char* path, double value)
{
    XParam* p = Find(path);
    if (p == nullptr)
        return false;
    p->SetValue(value, true);
    return true;
}

bool SetQuiet(const char* path, double value)
{
    XParam* p = Find(path);
    if (p == nullptr)
        return false;
    const bool tracking = p->IsTrackingChanges();
    p->TrackChanges(false);
    p->SetValueRaw(value, true);
    p->TrackChanges(tracking);
    return true;
}

void Notify(const char* path, int32_t code, XHandler* except)
{
    if (XParam* p = Find(path))
        p->NotifyWatchers(code, except);
}

XString Text(const char* path)
{
    XParam* p = Find(path);
    if (p == nullptr)
        return XString();
    return XString(p->GetValueText());
}

} // namespace qx::linkparams
