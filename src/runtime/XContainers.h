#pragma once
// Containers of the framework: an array of owned objects with its own lock, and maps from text
// or from 32-bit keys to pointers.

#include "runtime/XMutex.h"
#include "runtime/XTypes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

/** Array of owned objects guarded by its own (recursive) lock. Removing an object deletes it;
    Detach hands it back to the caller instead. Single calls lock themselves; hold Lock() around
    sequences that must see a stable array. */
template <typename T> class ObjectArray
{
public:
    ObjectArray() = default;
    ObjectArray(const ObjectArray&) = delete;
    ObjectArray& operator=(const ObjectArray&) = delete;
    ~ObjectArray() { DeleteAll(); }

    /** Takes ownership; returns the index. A null object is ignored (returns -1). */
    int32_t Add(T* object)
    {
        if (!object)
            return -1;
        XSmartLock hold(lock);
        items.emplace_back(object);
        return static_cast<int32_t>(items.size()) - 1;
    }
    void Insert(int32_t index, T* object)
    {
        if (!object)
            return;
        XSmartLock hold(lock);
        index = std::clamp<int32_t>(index, 0, Count());
        items.emplace(items.begin() + index, object);
    }
    int32_t Count() const { return static_cast<int32_t>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    /** Object at index, null outside the array. */
    T* At(int32_t index) const
    {
        XSmartLock hold(lock);
        return index >= 0 && index < Count() ? items[size_t(index)].get() : nullptr;
    }
    T* operator[](int32_t index) const { return At(index); }
    int32_t IndexOf(const T* object) const
    {
        XSmartLock hold(lock);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].get() == object)
                return static_cast<int32_t>(i);
        return -1;
    }
    /** Deletes the object; false when it is not in the array. */
    bool Remove(const T* object)
    {
        std::unique_ptr<T> doomed(Detach(object));
        return doomed != nullptr;
    }
    bool RemoveAt(int32_t index)
    {
        std::unique_ptr<T> doomed(DetachAt(index));
        return doomed != nullptr;
    }
    /** Takes the object out without deleting it; null when it is not in the array. */
    T* Detach(const T* object) { return DetachAt(IndexOf(object)); }
    T* DetachAt(int32_t index)
    {
        XSmartLock hold(lock);
        if (index < 0 || index >= Count())
            return nullptr;
        T* object = items[size_t(index)].release();
        items.erase(items.begin() + index);
        return object;
    }
    void DeleteAll()
    {
        decltype(items) doomed;
        {
            XSmartLock hold(lock);
            doomed.swap(items);
        }
        // Destroyed outside the lock: destructors may call back into the array's owner.
        while (!doomed.empty())
            doomed.pop_back();
    }

    void Lock() const { lock.Lock(); }
    void Unlock() const { lock.Unlock(); }
    XMutex& Mutex() const { return lock; }

    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    mutable XMutex lock;
    std::vector<std::unique_ptr<T>> items;
};

/** Map from text to a pointer it does not own. */
template <typename T> using XStringMap = std::map<XString, T*>;

/** Map from a 32-bit key to a pointer it does not own. */
template <typename T> using XIntMap = std::unordered_map<int32_t, T*>;

/** Looks a key up in one of the maps above; null when missing. */
template <typename Map, typename Key> auto XMapFind(const Map& map, const Key& key) -> typename Map::mapped_type
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}
