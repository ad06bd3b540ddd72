/*
 * Gives access to properties by name, ignoring case, through the get and set functions in the list
 * that Properties returns, and tells watchers of each successful set.
 */
#include "gui/XProperty.h"

#include <algorithm>
#include <strings.h>

const XList<XPropertyDesc>& XMetaObject::Properties() const
{
    static const XList<XPropertyDesc> none;
    return none;
}

const XPropertyDesc* XMetaObject::FindProperty(const XString& name) const
{
    for (const auto& p : Properties())
        if (strcasecmp(p.name.c_str(), name.c_str()) == 0)
            return &p;
    return nullptr;
}

XStatus XMetaObject::GetProperty(const XString& name, XVariant* value) const
{
    const XPropertyDesc* p = FindProperty(name);
    if (!p || !p->get)
        return X_FAILURE;
    if (value)
        *value = p->get(*this);
    return X_OK;
}

XStatus XMetaObject::SetProperty(const XString& name, const XVariant& value)
{
    const XPropertyDesc* p = FindProperty(name);
    // The value must hold the same variant type as the default; nothing is converted.
    if (!p || !p->set || value.index() != p->defaultValue.index())
        return X_FAILURE;
    p->set(*this, value);
    // Walks a copy, so a watcher may add or remove watchers during the call.
    for (auto* w : XList<IPropertyWatcher*>(watchers))
        w->PropertyChanged(*this, p->name);
    return X_OK;
}

void XMetaObject::AddPropertyWatcher(IPropertyWatcher* watcher)
{
    // Null and repeated watchers are ignored, so one removal is enough.
    if (watcher && std::find(watchers.begin(), watchers.end(), watcher) == watchers.end())
        watchers.push_back(watcher);
}

void XMetaObject::RemovePropertyWatcher(IPropertyWatcher* watcher)
{
    watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
}
