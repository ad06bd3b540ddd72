/*
 * Sleeps in poll on the pipe's read socket and an eventfd, so incoming data or a call from another
 * thread ends the wait. The eventfd counter remembers a wake that arrives before the wait begins.
 */
#include "platform/PipeWaiter.h"

#include "platform/CFCPipeUSB.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qx {

PipeWaiter::PipeWaiter() : eventFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PipeWaiter::~PipeWaiter()
{
    if (eventFd >= 0)
        ::close(eventFd);
}

void PipeWaiter::wake()
{
    const uint64_t one = 1;
    // Adds to the counter, so several wakes before one wait merge into a single woken result.
    [[maybe_unused]] const ssize_t n = ::write(eventFd, &one, sizeof one);
}

PipeWaiter::Result PipeWaiter::wait(const CFCPipeUSB* pipe, int timeoutMs)
{
    Result r;
    const int fd = pipe != nullptr ? pipe->readHandle() : -1;
    // Kept bytes have already left the socket, so poll cannot see them and could sleep despite
    // unread data.
    if (pipe != nullptr && pipe->hasKeptBytes())
    {
        r.readable = true;
        timeoutMs = 0; // still collect a pending wake
    }
    pollfd p[2] = {{eventFd, POLLIN, 0}, {fd, POLLIN, 0}};
    const nfds_t count = fd >= 0 ? 2 : 1;
    int n;
    do
        n = ::poll(p, count, timeoutMs);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return r;
    if (p[0].revents & POLLIN)
    {
        uint64_t v;
        // Reading resets the counter; otherwise the next wait would return at once.
        [[maybe_unused]] const ssize_t got = ::read(eventFd, &v, sizeof v);
        r.woken = true;
    }
    // Hang-ups and errors count as readable too, so that the next read reports them.
    if (count == 2 && p[1].revents != 0)
        r.readable = true;
    return r;
}

} // namespace qx
