#pragma once
// Locks: the lock interface, the recursive mutex and the scoped holder.

#include <atomic>
#include <cstdint>
#include <mutex>

/** Interface of a lock that can be held by a scope (XSmartLock). */
class IThreadLock
{
public:
    virtual ~IThreadLock() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() const = 0;
};

/** Recursive lock with a count of how often it is held; the owning thread may lock again. */
class XMutex : public IThreadLock
{
public:
    XMutex() = default;
    XMutex(const XMutex&) = delete;
    XMutex& operator=(const XMutex&) = delete;

    void Lock() override;
    void Unlock() override;
    bool TryLock();
    /** True while any thread holds the lock (a snapshot when asked from another thread). */
    bool IsLocked() const override { return lockCount.load(std::memory_order_relaxed) > 0; }
    int32_t LockCount() const { return lockCount.load(std::memory_order_relaxed); }

private:
    std::recursive_mutex mutex;
    std::atomic<int32_t> lockCount{0};
};

/** Holds a lock for the lifetime of the scope; a null lock is allowed and does nothing. */
class XSmartLock
{
public:
    explicit XSmartLock(IThreadLock* lock) : held(lock)
    {
        if (held)
            held->Lock();
    }
    explicit XSmartLock(IThreadLock& lock) : XSmartLock(&lock) {}
    ~XSmartLock()
    {
        if (held)
            held->Unlock();
    }
    XSmartLock(const XSmartLock&) = delete;
    XSmartLock& operator=(const XSmartLock&) = delete;

private:
    IThreadLock* held;
};
