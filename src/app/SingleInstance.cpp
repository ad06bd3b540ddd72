/*
 * Lets one editor at a time hold a folder and passes a later start's path to it. Claim takes an
 * flock on a file there and, holding it, binds a Unix socket beside it; Listen then serves that
 * socket from JUCE's message loop. Send is the other end: it connects, writes the path as one line
 * and waits for the reply. Accept wraps an admitted client in a Connection, which gathers the
 * line, replies, calls the handler given to Listen and is deleted through Drop.
 */
#include "app/SingleInstance.h"

#include "device/control/ControlPaths.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace qx::app {
namespace {
SingleInstance* gRunning = nullptr;
constexpr const char* kLockName = "editor.lock";
constexpr const char* kSocketName = "editor.socket";
constexpr const char* kTaken = "ok\n";
constexpr size_t kMaxMessage = 8192; // a path, one line

XString Join(const XString& folder, const char* name) { return folder + "/" + name; }

// Fails when the path and its closing zero do not fit sun_path: with Linux's 108 bytes, 107
// characters are the most that pass.
bool Address(const XString& path, sockaddr_un& addr)
{
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

/** A folder of our own: made private when we create it, refused when another user owns it or
    may write to it (a lock or socket there could be anyone's). */
bool PrivateFolder(const XString& folder, XString& error)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat st
    {
    };
    // lstat does not follow a link, so a link to a folder is refused too. Mode 0755 passes; 0775
    // does not, as its group write bit is set.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    {
        error = folder + " is not a private folder of this user";
        return false;
    }
    return true;
}
} // namespace

// One accepted client, owning fd. The loop's callback holds this object's address, so the
// destructor unregisters it before closing the descriptor.
class SingleInstance::Connection
{
public:
    Connection(SingleInstance& o, int f) : owner(o), fd(f)
    {
        juce::LinuxEventLoop::registerFdCallback(fd, [this](int) { Readable(); });
    }
    ~Connection()
    {
        juce::LinuxEventLoop::unregisterFdCallback(fd);
        ::close(fd);
    }

private:
    void Readable()
    {
        char chunk[512];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0)
            text.append(chunk, size_t(n));
        const size_t end = text.find('\n');
        // Only a newline completes a request. Without one, a closed or failed connection, or 8192
        // bytes gathered, ends it with no reply.
        if (end == XString::npos && n > 0 && text.size() < kMaxMessage)
            return; // more to come
        SingleInstance& o = owner;
        if (end != XString::npos)
        {
            // Sent before the handler runs, so the reply means the path has arrived, not that it
            // was opened. MSG_NOSIGNAL keeps a sender that has already gone from ending the editor
            // with SIGPIPE.
            [[maybe_unused]] const auto sent = ::send(fd, kTaken, std::strlen(kTaken), MSG_DONTWAIT | MSG_NOSIGNAL);
            const XString path = text.substr(0, end);
            if (o.onReceived)
                o.onReceived(path);
        }
        o.Drop(this); // deletes this: nothing of it is touched afterwards
    }

    SingleInstance& owner;
    int fd;
    XString text;
};

SingleInstance::~SingleInstance()
{
    if (gRunning == this)
        gRunning = nullptr;
    StopListening();
    // The socket file goes while the lock is still held: once the lock is free, another editor may
    // bind its own socket at this path, and the unlink would remove that one.
    if (listenFd >= 0)
    {
        ::close(listenFd);
        ::unlink(socketPath.c_str());
    }
    if (lockFd >= 0)
        ::close(lockFd); // releases the lock
}

XString SingleInstance::DefaultFolder() { return qx::control::runtimeFolder(); }

// True means the lock is held, even when error says the socket could not be set up. False with an
// empty error means the lock is held elsewhere; false with a text means the folder or the lock
// file failed.
bool SingleInstance::Claim(const XString& folder, XString& error)
{
    error.clear();
    if (!PrivateFolder(folder, error))
        return false;
    const XString lockPath = Join(folder, kLockName);
    // An flock lasts until every copy of its descriptor is closed; O_CLOEXEC keeps a program the
    // editor starts from holding the lock after the editor quits.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        error = "cannot open " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno != EWOULDBLOCK)
            error = "cannot lock " + lockPath + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    lockFd = fd;

    // The lock is ours, so a socket left there is a dead editor's.
    socketPath = Join(folder, kSocketName);
    sockaddr_un addr{};
    if (!Address(socketPath, addr))
    {
        error = "the path " + socketPath + " is too long for a socket";
        return true; // still the only editor; later starts just cannot reach it
    }
    ::unlink(socketPath.c_str());
    // Non-blocking because Accept calls accept4 until it fails; a blocking socket would stall the
    // message loop once the queue is empty.
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd, 4) != 0)
    {
        error = "cannot listen on " + socketPath + ": " + std::strerror(errno);
        if (listenFd >= 0)
            ::close(listenFd);
        listenFd = -1;
    }
    return true;
}

// timeoutMs covers connecting and the reply together: with 1000, refusals at about 0 and 50 ms and
// success at 100 leave some 900 ms for the reply. Even 0 makes one attempt.
bool SingleInstance::Send(const XString& folder, const XString& path, int timeoutMs, XString& error)
{
    sockaddr_un addr{};
    const XString socket = Join(folder, kSocketName);
    if (!Address(socket, addr))
    {
        error = "the path " + socket + " is too long for a socket";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto left = [&] {
        // Held at zero because poll takes a negative timeout as waiting without end.
        return int(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                   .count()));
    };
    // The running editor may still be starting: until it listens, connecting is refused.
    int fd = -1;
    for (;;)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
        {
            error = std::strerror(errno);
            return false;
        }
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            break;
        const int why = errno;
        ::close(fd);
        fd = -1;
        if (left() == 0)
        {
            error = "the running editor does not answer (" + XString(std::strerror(why)) + ")";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const XString line = path + "\n";
    bool ok = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size());
    XString reply;
    while (ok && reply.find('\n') == XString::npos)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, left()) <= 0)
            break;
        char chunk[16];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        reply.append(chunk, size_t(n));
    }
    ::close(fd);
    if (reply != kTaken)
    {
        error = "the running editor did not take the request";
        return false;
    }
    return true;
}

void SingleInstance::Listen(std::function<void(const XString&)> received)
{
    onReceived = std::move(received);
    // Connections made since Claim wait in the socket's queue until the callback is registered. A
    // further call while listening only replaces the handler.
    if (listenFd >= 0 && !listening)
    {
        listening = true;
        juce::LinuxEventLoop::registerFdCallback(listenFd, [this](int) { Accept(); });
    }
}

void SingleInstance::StopListening()
{
    if (listening && listenFd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback(listenFd);
    listening = false;
    onReceived = nullptr;
    // Deleted directly, as Drop would erase from the list during this loop.
    for (Connection* c : connections)
        delete c;
    connections.clear();
}

void SingleInstance::Accept()
{
    for (;;)
    {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // Only this user's processes may ask (the folder is private; this says so again).
        ucred peer{};
        socklen_t size = sizeof peer;
        // With eight clients open, a ninth is closed without a reply, so its Send fails without
        // waiting out the timeout.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid() ||
            connections.size() >= 8)
        {
            ::close(fd);
            continue;
        }
        connections.push_back(new Connection(*this, fd));
    }
}

void SingleInstance::Drop(Connection* connection)
{
    connections.erase(std::remove(connections.begin(), connections.end(), connection), connections.end());
    delete connection;
}

SingleInstance* SingleInstance::Running() { return gRunning; }
void SingleInstance::SetRunning(SingleInstance* instance) { gRunning = instance; }
} // namespace qx::app
