/*
 * Exchanges data with a unit over two Unix packet sockets, one for each direction. Whole incoming
 * messages are turned into a byte stream: receiveMessage fills kept_, and readExact and readSome
 * hand out its bytes from keptPos onward before they take a new message. The descriptors are
 * atomic so other threads can ask isOpen, while kept_, keptPos and status_ are plain members for
 * the owner thread alone.
 */
#include "platform/CFCPipeUSB.h"

#include "platform/DeviceDirectory.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

void pause(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Returns the connected descriptor, or -1 with errno set.
int connectSeqPacket(const XString& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, because the copy below includes the terminating
    // zero.
    if (path.size() >= sizeof(addr.sun_path))
    {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0)
    {
        // close may overwrite errno, so the reason for the failed connect is saved and put back
        // for the caller.
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// A zero-byte receive means either an empty message or the peer's end of stream.
bool peerHasGone(int fd)
{
    // The zero timeout makes this a check without waiting. POLLRDHUP has to be requested, whereas
    // POLLHUP and POLLERR are reported in any case.
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

} // namespace

CFCPipeUSB::CFCPipeUSB() = default;

CFCPipeUSB::~CFCPipeUSB() { closeHandles(); }

bool CFCPipeUSB::isOpen() const { return readFd.load() >= 0 && writeFd.load() >= 0; }

void CFCPipeUSB::setSettleTimes(int openMs, int closeMs)
{
    openSettleMs = openMs;
    closeSettleMs = closeMs;
}

// An earlier pair is dropped first, so reopening needs no separate close. Each errno is copied
// right after its connect, before later calls can change it.
int32_t CFCPipeUSB::open(const XString& devicePath)
{
    status_ = 0;
    closeHandles();
    const int w = connectSeqPacket(devicePath + "/" + qx::kPipeToUnit);
    const int werr = errno;
    if (w < 0)
        return werr & 0xFFFF;
    writeFd = w;
    const int r = connectSeqPacket(devicePath + "/" + qx::kPipeFromUnit);
    const int rerr = errno;
    if (r < 0)
    {
        // Drops the write socket that did connect, so a failed open leaves no half-open pair; the
        // close pause applies here as well.
        close();
        return rerr & 0xFFFF;
    }
    readFd = r;
    pause(openSettleMs);
    return 0;
}

void CFCPipeUSB::closeHandles()
{
    // Swapping in -1 before closing makes isOpen false before the system can reuse the number, and
    // a repeated call finds nothing left to close.
    const int r = readFd.exchange(-1);
    const int w = writeFd.exchange(-1);
    if (r >= 0)
        ::close(r);
    if (w >= 0)
        ::close(w);
    // Leftover bytes belong to the old connection and must not be served as the start of the next
    // one.
    kept_.clear();
    keptPos = 0;
}

// Pauses even when nothing was open. The destructor calls closeHandles instead and so skips the
// pause.
int32_t CFCPipeUSB::close()
{
    status_ = 0;
    closeHandles();
    pause(closeSettleMs);
    return 0;
}

CFCPipeUSB::Wait CFCPipeUSB::waitReadable(int timeoutMs) const
{
    const int fd = readFd.load();
    if (fd < 0)
        return Wait::Failed;
    pollfd p{fd, POLLIN, 0};
    for (;;)
    {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n > 0)
            return Wait::Ready; // errors and hang-ups show up as a failed receive
        if (n == 0)
            return Wait::TimedOut;
        // An interrupted poll starts again with the full timeout, so the total wait can exceed
        // timeoutMs.
        if (errno != EINTR)
            return Wait::Failed;
    }
}

bool CFCPipeUSB::receiveMessage(std::vector<uint8_t>& out, int timeoutMs)
{
    const int fd = readFd.load();
    for (;;)
    {
        if (waitReadable(timeoutMs) != Wait::Ready)
            return false;
        // MSG_PEEK leaves the message queued while MSG_TRUNC reports its full length, so the
        // buffer can be sized before the real receive; a packet socket discards whatever does not
        // fit.
        const ssize_t len = ::recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
        if (len < 0)
        {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        if (len == 0)
        {
            if (peerHasGone(fd))
                return false;
            char dummy;
            ::recv(fd, &dummy, 0, MSG_DONTWAIT); // consume the empty message
            continue;
        }
        out.resize(size_t(len));
        const ssize_t got = ::recv(fd, out.data(), out.size(), MSG_DONTWAIT);
        if (got != len)
            return false;
        return true;
    }
}

// The read timeout applies to each message awaited, not to the whole call. If 4 bytes are read
// from a 10-byte message, 6 stay kept; a following read of 8 takes those 6 and waits for another
// message for the last 2. On kIoFailure the buffer may already be partly filled.
int16_t CFCPipeUSB::readExact(void* buffer, uint32_t count)
{
    if (!isOpen())
        return kNotOpen;
    if (buffer == nullptr || count == 0)
        return kBadArgument;
    auto* dst = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count)
    {
        if (!hasKeptBytes())
        {
            kept_.clear();
            keptPos = 0;
            if (!receiveMessage(kept_, readTimeoutMs))
            {
                kept_.clear();
                return kIoFailure;
            }
        }
        const size_t take = std::min<size_t>(count - done, kept_.size() - keptPos);
        std::memcpy(dst + done, kept_.data() + keptPos, take);
        keptPos += take;
        done += uint32_t(take);
    }
    status_ = 0;
    return kOk;
}

int32_t CFCPipeUSB::readSome(void* buffer, uint32_t count)
{
    if (!isOpen() || buffer == nullptr || count == 0)
        return 0;
    // Kept bytes are older than anything in the socket, so they go first to preserve the order.
    if (hasKeptBytes())
    {
        const size_t take = std::min<size_t>(count, kept_.size() - keptPos);
        std::memcpy(buffer, kept_.data() + keptPos, take);
        keptPos += take;
        return int32_t(take);
    }
    const int fd = readFd.load();
    // With MSG_TRUNC the return value is the real message length even beyond count, which is how
    // the check below notices a message that was cut.
    const ssize_t n = ::recv(fd, buffer, count, MSG_TRUNC | MSG_DONTWAIT);
    if (n < 0)
        return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    if (n == 0)
        return peerHasGone(fd) ? -1 : 0;
    if (size_t(n) > count)
        return -1;
    return int32_t(n);
}

int16_t CFCPipeUSB::write(const void* buffer, uint32_t count, uint32_t& written)
{
    written = 0;
    const int fd = writeFd.load();
    if (fd < 0 || readFd.load() < 0)
        return kNotOpen;
    // An empty message would read as the end of the stream on the unit's side.
    if (buffer == nullptr || count == 0)
        return kBadArgument;
    for (;;)
    {
        // MSG_NOSIGNAL turns a vanished peer into an error code instead of a SIGPIPE that would
        // end the process by default.
        const ssize_t n = ::send(fd, buffer, count, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
        {
            written = uint32_t(n);
            return kOk;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return kIoFailure;
        // The unit is not taking messages: wait a bounded time so a stuck unit cannot hold
        // the worker forever.
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, writeTimeoutMs);
        // A timeout or a real poll error gives up; an interrupted poll goes back to send, with a
        // fresh limit if it must wait again.
        if (r <= 0 && !(r < 0 && errno == EINTR))
            return kIoFailure;
    }
}

uint16_t CFCPipeUSB::status() const { return uint16_t(status_ & 0xFFFF); }

int16_t CFCPipeUSB::readStatusByte()
{
    uint8_t b = 0;
    const int16_t rc = readExact(&b, 1);
    // Stored after readExact because a successful readExact clears status_. The byte therefore
    // lasts until the next successful readExact, open or close, and a failed read leaves the old
    // value.
    if (rc == kOk)
        status_ = b;
    return rc;
}
