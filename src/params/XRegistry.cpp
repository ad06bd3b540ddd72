/*
 * Keeps items in a tree of lower-cased path components and, separately, a flat list of registered
 * parameters. Add walks down from the root and makes missing inner nodes, Remove recurses so that
 * it can delete emptied ones on the way back, and the finders only walk. Tree changes take the
 * registry's lock exclusively and look-ups share it, while the flat list has its own mutex. Nodes
 * are cast to XRegistryTree only after IsLeaf has returned false.
 */
#include "params/XRegistry.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace qx {
void LowerCaseInPlace(char* text)
{
    // The cast matters because tolower is undefined for negative char values other than EOF.
    for (; *text; ++text)
        *text = char(std::tolower(static_cast<unsigned char>(*text)));
}

namespace {
XString Lower(std::string_view path)
{
    XString s(path);
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::mutex& RegisteredListLock()
{
    // Created on first use, so it is ready even for a registration made during static
    // initialisation.
    static std::mutex lock;
    return lock;
}

XList<XParam*>& RegisteredList()
{
    static XList<XParam*> list;
    return list;
}

/** Splits path at its first backslash. */
void SplitHead(std::string_view path, std::string_view* head, std::string_view* tail)
{
    // "out\1\gain" splits into "out" and "1\gain"; "gain" alone gives "gain" and an empty tail.
    const size_t slash = path.find('\\');
    if (slash == std::string_view::npos)
    {
        *head = path;
        *tail = {};
    }
    else
    {
        *head = path.substr(0, slash);
        *tail = path.substr(slash + 1);
    }
}
} // namespace

void AddRegisteredParam(XParam* param)
{
    std::lock_guard hold(RegisteredListLock());
    RegisteredList().push_back(param);
}

void RemoveRegisteredParam(XParam* param)
{
    std::lock_guard hold(RegisteredListLock());
    auto& list = RegisteredList();
    // Searching from the back means that a parameter listed twice loses its later entry. The base
    // of the next reverse iterator is the forward iterator to the element found.
    auto it = std::find(list.rbegin(), list.rend(), param);
    if (it != list.rend())
        list.erase(std::next(it).base());
}
} // namespace qx

const XList<XParam*>& GetRegisteredParams() { return qx::RegisteredList(); }

template <typename T> XStatus XRegistry<T>::Add(T* item, std::string_view path)
{
    if (path.empty())
        return X_FAILURE;
    // The views used in the walk point into this string, so it must outlive the loop.
    const XString lower = qx::Lower(path);
    std::unique_lock hold(lock_);

    XRegistryTree<T>* node = this;
    std::string_view rest = lower;
    for (;;)
    {
        std::string_view head, tail;
        qx::SplitHead(rest, &head, &tail);
        auto& children = node->children_;
        auto it = children.find(head);
        // Looks for the backslash itself, because an empty tail can also come from a path that
        // ends in one.
        const bool last = rest.find('\\') == std::string_view::npos;
        if (last)
        {
            if (it != children.end())
                return X_FAILURE;
            children.emplace(XString(head), std::make_unique<XRegistryNode<T>>(head, item));
            return X_OK;
        }
        // A leaf cannot have children: once "a" is registered, "a\b" fails. Failure can occur only
        // before the first new inner node is made, as a new node is empty, so a failed Add leaves
        // no nodes behind.
        if (it == children.end())
            it = children.emplace(XString(head), std::make_unique<XRegistryTree<T>>(head)).first;
        else if (it->second->IsLeaf())
            return X_FAILURE;
        node = static_cast<XRegistryTree<T>*>(it->second.get());
        rest = tail;
    }
}

// The caller must hold the lock exclusively.
template <typename T> T* XRegistry<T>::RemoveIn(XRegistryTree<T>* node, std::string_view rest)
{
    std::string_view head, tail;
    qx::SplitHead(rest, &head, &tail);
    auto& children = node->children_;
    auto it = children.find(head);
    if (it == children.end())
        return nullptr;
    const bool last = rest.find('\\') == std::string_view::npos;
    if (last)
    {
        if (!it->second->IsLeaf())
            return nullptr;
        // Read before the erase, which destroys the node but not the item.
        T* item = it->second->GetItem();
        children.erase(it);
        return item;
    }
    if (it->second->IsLeaf())
        return nullptr;
    auto* child = static_cast<XRegistryTree<T>*>(it->second.get());
    T* item = RemoveIn(child, tail);
    // Runs as the recursion unwinds: removing "a\b\c" when nothing else is below "a" deletes b,
    // then a. The root always stays.
    if (item && child->ChildCount() == 0)
        children.erase(it);
    return item;
}

template <typename T> T* XRegistry<T>::Remove(std::string_view path)
{
    const XString lower = qx::Lower(path);
    std::unique_lock hold(lock_);
    return RemoveIn(this, lower);
}

template <typename T> XRegistryNode<T>* XRegistry<T>::Find(std::string_view path) const
{
    // A path without capitals is used as it is, which saves a string copy.
    const bool hasUpper = std::any_of(path.begin(), path.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!hasUpper)
        return FindLower(path);
    return FindLower(qx::Lower(path));
}

template <typename T> XRegistryNode<T>* XRegistry<T>::FindLower(std::string_view path) const
{
    std::shared_lock hold(lock_);
    const XRegistryTree<T>* node = this;
    std::string_view rest = path;
    for (;;)
    {
        std::string_view head, tail;
        qx::SplitHead(rest, &head, &tail);
        XRegistryNode<T>* child = node->FindChild(head);
        if (!child)
            return nullptr;
        if (child->IsLeaf() || tail.empty())
            return child;
        node = static_cast<const XRegistryTree<T>*>(child);
        rest = tail;
    }
}

template <typename T> T* XRegistry<T>::FindItem(std::string_view path) const
{
    XRegistryNode<T>* node = Find(path);
    return (node && node->IsLeaf()) ? node->GetItem() : nullptr;
}

// The member bodies are in this source file, so each further item type needs its own instantiation
// here.
template class XRegistry<XParam>;
template class XRegistry<XParamGroup>;

XRegistry<XParam>& GetParamRegistry()
{
    static XRegistry<XParam> registry;
    return registry;
}

XRegistry<XParamGroup>& GetGroupRegistry()
{
    static XRegistry<XParamGroup> registry;
    return registry;
}
