#pragma once
// Named typed properties: each class with properties has a table of descriptions
// (name, type name, access, default) built once; objects answer reads and writes by
// name and tell their watchers of changes.

#include "runtime/XGeometry.h"
#include "runtime/XTypes.h"

#include <functional>
#include <variant>

using XVariant = std::variant<int32_t, uint32_t, XRGB, XRect, XString, bool>;

class XMetaObject;

struct XPropertyDesc
{
    XString name;
    XString typeName; // "int", "uint32", "XRGB", "XRect", "XString", "bool"
    std::function<XVariant(const XMetaObject&)> get;
    std::function<void(XMetaObject&, const XVariant&)> set;
    XVariant defaultValue;
};

class IPropertyWatcher
{
public:
    virtual ~IPropertyWatcher() = default;
    virtual void PropertyChanged(XMetaObject& object, const XString& name) = 0;
};

class XMetaObject
{
public:
    virtual ~XMetaObject() = default;
    /** The class's property table (the base's entries first). */
    virtual const XList<XPropertyDesc>& Properties() const;
    const XPropertyDesc* FindProperty(const XString& name) const;
    /** X_FAILURE for an unknown name. */
    XStatus GetProperty(const XString& name, XVariant* value) const;
    /** X_FAILURE for an unknown name or a value of another type; watchers hear of changes. */
    XStatus SetProperty(const XString& name, const XVariant& value);
    void AddPropertyWatcher(IPropertyWatcher* watcher);
    void RemovePropertyWatcher(IPropertyWatcher* watcher);

private:
    XList<IPropertyWatcher*> watchers;
};
