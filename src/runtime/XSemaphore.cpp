/*
 * Keeps a count under a mutex and lets takers sleep on a condition variable until it rises above
 * zero. Waiting, releasing and reading all go through State, which follows a copy's borrowed
 * pointer or builds the owned block on first use.
 */
#include "runtime/XSemaphore.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace qx {
struct SemaphoreState
{
    std::mutex mutex;
    std::condition_variable cv;
    int32_t count = 0;
    int32_t maximum = 0;
};
} // namespace qx

XSemaphore::XSemaphore(int32_t initialCount, int32_t maximumCount) : initial(initialCount), maximum(maximumCount) {}

XSemaphore::XSemaphore(const XSemaphore& other)
    : initial(other.initial), maximum(other.maximum), borrowed(other.State())
{
}

XSemaphore& XSemaphore::operator=(const XSemaphore& other)
{
    // Self-assignment is skipped because the reset below would throw away this object's own count.
    if (this != &other)
    {
        initial = other.initial;
        maximum = other.maximum;
        owned.reset();
        borrowed = other.State();
    }
    return *this;
}

XSemaphore::~XSemaphore() = default;

qx::SemaphoreState* XSemaphore::State() const
{
    if (borrowed)
        return borrowed;
    if (!owned)
    {
        // Lazy creation; a failure here ends the process quietly, as the runtime cannot work on.
        owned = std::make_shared<qx::SemaphoreState>();
        if (!owned)
            std::exit(0);
        owned->count = initial < 0 ? 0 : initial;
        owned->maximum = maximum < 1 ? 1 : maximum;
    }
    return owned.get();
}

bool XSemaphore::Wait(int32_t timeoutMs)
{
    auto* s = State();
    std::unique_lock lock(s->mutex);
    auto ready = [s] { return s->count > 0; };
    if (timeoutMs < 0)
        s->cv.wait(lock, ready);
    else if (!s->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    --s->count;
    return true;
}

bool XSemaphore::Release(int32_t count)
{
    if (count <= 0)
        return false;
    auto* s = State();
    {
        std::lock_guard lock(s->mutex);
        // Subtracting from the maximum avoids overflow: with 5 held, a maximum of 0x7FFFFFFF and
        // 0x7FFFFFFF to add, 5 > 0 refuses, while the sum would not fit.
        if (s->count > s->maximum - count)
            return false;
        s->count += count;
    }
    // One release can add several counts, so all waiters recheck; those finding zero sleep again.
    s->cv.notify_all();
    return true;
}

int32_t XSemaphore::Count() const
{
    auto* s = State();
    std::lock_guard lock(s->mutex);
    return s->count;
}
