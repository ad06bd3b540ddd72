#pragma once
// Counting semaphore with a maximum count, created on first use.

#include <cstdint>
#include <memory>

namespace qx {
struct SemaphoreState;
}

/** Counting semaphore. The state is created lazily on first use; a copy shares the original's
    state but does not own it, so the copy must not outlive the original. */
class XSemaphore
{
public:
    explicit XSemaphore(int32_t initialCount = 0, int32_t maximumCount = 0x7FFFFFFF);
    XSemaphore(const XSemaphore& other);
    XSemaphore& operator=(const XSemaphore& other);
    ~XSemaphore();

    /** Waits until the count is above 0 and takes one; timeoutMs -1 waits forever, 0 only tests.
        Returns true when a count was taken. */
    bool Wait(int32_t timeoutMs = -1);
    /** Adds count; returns false (and adds nothing) when that would pass the maximum. */
    bool Release(int32_t count = 1);
    int32_t Count() const;

private:
    qx::SemaphoreState* State() const;

    int32_t initial;
    int32_t maximum;
    mutable std::shared_ptr<qx::SemaphoreState> owned;
    mutable qx::SemaphoreState* borrowed = nullptr;
};
