#pragma once
// A tree of names with an item at each leaf, keyed by lower-cased path components.
// Two process-wide instances exist: one of parameters, one of groups.

#include "runtime/XTypes.h"

#include <map>
#include <memory>
#include <shared_mutex>
#include <string_view>

class XParam;
class XParamGroup;

template <typename T> class XRegistryTree;

/** A leaf: a path component and its item. */
template <typename T> class XRegistryNode
{
public:
    XRegistryNode(std::string_view name, T* item) : name_(name), item_(item) {}
    virtual ~XRegistryNode() = default;

    virtual bool IsLeaf() const { return true; }
    virtual size_t ChildCount() const { return 0; }
    const XString& GetName() const { return name_; }
    T* GetItem() const { return item_; }

private:
    XString name_;
    T* item_;
};

/** An inner node: children ordered by byte-wise comparison of their names. */
template <typename T> class XRegistryTree : public XRegistryNode<T>
{
public:
    explicit XRegistryTree(std::string_view name) : XRegistryNode<T>(name, nullptr) {}

    bool IsLeaf() const override { return false; }
    size_t ChildCount() const override { return children_.size(); }
    XRegistryNode<T>* FindChild(std::string_view name) const
    {
        auto it = children_.find(name);
        return it == children_.end() ? nullptr : it->second.get();
    }

protected:
    template <typename U> friend class XRegistry;
    std::map<XString, std::unique_ptr<XRegistryNode<T>>, std::less<>> children_;
};

/** The root. Paths are lower-cased before every Add, Remove and Find. */
template <typename T> class XRegistry : public XRegistryTree<T>
{
public:
    XRegistry() : XRegistryTree<T>("") {}

    /** X_OK, or X_FAILURE when a node of that name already stands where the leaf would go. */
    XStatus Add(T* item, std::string_view path);
    /** The item registered at path (null if none); inner nodes left empty are deleted. */
    T* Remove(std::string_view path);
    /** The node the walk ends on, or null: a leaf ends the walk (any rest of the path is
        ignored); an inner node ends it when the path does. Case is ignored. */
    XRegistryNode<T>* Find(std::string_view path) const;
    /** The item of a leaf reached by the walk, else null. */
    T* FindItem(std::string_view path) const;

private:
    static T* RemoveIn(XRegistryTree<T>* node, std::string_view rest);
    XRegistryNode<T>* FindLower(std::string_view lowerPath) const;

    // Registrations happen at start-up; the lock only keeps a late one (or a parameter
    // leaving in its destructor) from racing a look-up on another thread.
    mutable std::shared_mutex lock_;
};

XRegistry<XParam>& GetParamRegistry();
XRegistry<XParamGroup>& GetGroupRegistry();

namespace qx {
/** Lower-cases ASCII letters in place. */
void LowerCaseInPlace(char* text);
/** The list of every registered parameter (kept by XParam::Register and the destructor). */
void AddRegisteredParam(XParam* param);
void RemoveRegisteredParam(XParam* param);
} // namespace qx
