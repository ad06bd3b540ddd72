/*
 * Pairs a recursive mutex with a hold count, changed only while the mutex is held; two nested
 * Locks give 2.
 */
#include "runtime/XMutex.h"

void XMutex::Lock()
{
    mutex.lock();
    lockCount.fetch_add(1, std::memory_order_relaxed);
}

void XMutex::Unlock()
{
    lockCount.fetch_sub(1, std::memory_order_relaxed);
    mutex.unlock();
}

bool XMutex::TryLock()
{
    if (!mutex.try_lock())
        return false;
    lockCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}
