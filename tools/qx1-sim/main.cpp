// qx1-sim: a simulated unit on the device transport, driven from standard input or a control
// socket. The unit itself runs on the server's thread; this thread only moves command lines.

#include "SimOptions.h"
#include "SimServer.h"

#include "device/firmware/FirmwareImages.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qx::sim;

namespace {

// The handler writes to end 1 and the main loop polls end 0, so a signal arrives there as ordinary
// readable input. Both stay -1 until main creates the pipe.
int g_signalPipe[2] = {-1, -1};
constexpr uint32_t kFirmwareImageSeed = 0x51A1u;

// Runs in signal context, where few calls are allowed; write is one of them. The byte's value is
// not looked at. The pipe is non-blocking, so a full one makes the write fail instead of stalling
// the handler, and a full pipe already wakes the loop.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// Returns a listening descriptor that the caller must close, or -1 with `error` filled in.
int listenControl(const XString& path, XString& error)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // `>=` keeps one byte for the terminating NUL that the memcpy below also copies: where
    // sun_path holds 108 bytes, a path of 107 fits and one of 108 is refused.
    if (path.size() >= sizeof addr.sun_path)
    {
        error = "control socket path too long";
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return -1;
    }
    // Only a stale socket may be replaced, never a regular file of the user's.
    struct stat st
    {
    };
    // lstat does not follow links, so a symbolic link that points to a socket is left in place and
    // bind then fails on it.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(path.c_str());
    // bind creates the socket file with the mask of that moment, so 0077 leaves group and others
    // without access. The mask belongs to the whole process, hence the restore straight after.
    const mode_t old = ::umask(0077);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 4) == 0;
    ::umask(old);
    if (!ok)
    {
        // The text is built before close, which could overwrite the errno of bind or listen.
        error = "cannot listen on " + path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// One control connection. `pending` keeps the bytes of a line whose newline has not arrived yet;
// `fd` becomes -1 once closed, which marks the entry for removal.
struct Client
{
    int fd;
    XString pending;
};

// Runs the complete lines in `buffer`; false when one of them was "quit".
bool runLines(SimServer& server, XString& buffer, int replyFd)
{
    size_t nl;
    // A tail without a newline stays in the buffer for the next read: "a\nqu" runs "a" and leaves
    // "qu".
    while ((nl = buffer.find('\n')) != XString::npos)
    {
        XString line = buffer.substr(0, nl);
        buffer.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The false returned here ends the main loop, so a quit from one control client stops the
        // whole simulator, not just its connection. Lines after it are not run.
        if (line == "quit" || line == "exit")
        {
            const char bye[] = "ok bye\n";
            [[maybe_unused]] const auto n = ::write(replyFd, bye, sizeof bye - 1);
            return false;
        }
        XString answer = server.execute(line);
        if (answer.empty())
            continue;
        if (answer.back() != '\n')
            answer += '\n';
        // send can suppress SIGPIPE per call but works on sockets only. Standard output is usually
        // a terminal, file or pipe, gives ENOTSOCK, and gets the answer through write.
        [[maybe_unused]] const auto n = ::send(replyFd, answer.data(), answer.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) [[maybe_unused]]
            const auto m = ::write(replyFd, answer.data(), answer.size());
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    SimOptions options;
    XString error;
    if (!parseOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "qx1-sim: %s\nTry qx1-sim --help.\n", error.c_str());
        return 2;
    }
    if (options.help)
    {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    // This mode only writes the images and exits; no unit is started.
    if (!options.writeFirmwareImages.empty())
    {
        // The images an update writes into this unit: any bytes of the right sizes will do,
        // the same ones at every build.
        if (!qx::FirmwareImages::writeGenerated(options.writeFirmwareImages, kFirmwareImageSeed, error))
        {
            std::fprintf(stderr, "qx1-sim: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    // The pipe must exist before the handlers are installed, since they write to it.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction sa
    {
    };
    sa.sa_handler = onSignal;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    // With SIGPIPE ignored, a plain write to a reader that has gone returns an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    SimServer server(options.config);
    if (!server.start(error))
    {
        std::fprintf(stderr, "qx1-sim: %s\n", error.c_str());
        return 1;
    }
    int controlFd = -1;
    if (!options.controlSocket.empty())
    {
        // rfind at position 0 is a prefix test. The added "/" limits it to paths inside the
        // folder: for "/run/u1", "/run/u1/ctl" is refused while "/run/u1.ctl" passes.
        if (options.controlSocket.rfind(server.devicePath() + "/", 0) == 0)
            error = "the control socket must lie outside the device folder";
        else
            controlFd = listenControl(options.controlSocket, error);
        // Still -1 in both failing cases, the refused path and the failed listen. The server
        // already runs here, so it is stopped before leaving.
        if (controlFd < 0)
        {
            std::fprintf(stderr, "qx1-sim: %s\n", error.c_str());
            server.stop();
            return 1;
        }
    }
    std::printf("qx1-sim: unit attached at %s\n", server.devicePath().c_str());
    // Output to a pipe is block-buffered; without the flush a program waiting for this line would
    // not see it.
    std::fflush(stdout);

    XList<Client> clients;
    XString stdinBuffer;
    bool readStdin = options.readStdin;
    bool running = true;
    while (running)
    {
        // The poll set is rebuilt each turn, with optional entries in the middle. With stdin and
        // control both on, the indexes are 1, 2 and clients from 3; without stdin, stdinAt and
        // controlAt are both 1, so each use also tests that its source is on.
        XList<pollfd> fds;
        fds.push_back({g_signalPipe[0], POLLIN, 0});
        const size_t stdinAt = fds.size();
        if (readStdin)
            fds.push_back({STDIN_FILENO, POLLIN, 0});
        const size_t controlAt = fds.size();
        if (controlFd >= 0)
            fds.push_back({controlFd, POLLIN, 0});
        const size_t clientsAt = fds.size();
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        // After EINTR the revents are still zero, so the checks below find nothing and the loop
        // polls again.
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            break;
        if (readStdin && (fds[stdinAt].revents & (POLLIN | POLLHUP)))
        {
            char buf[1024];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            // End of input must also leave the poll set: a closed stdin is reported ready every
            // time and would make the loop spin.
            if (n <= 0)
                readStdin = false; // keep running without a terminal, e.g. under a test runner
            else
            {
                stdinBuffer.append(buf, size_t(n));
                running = runLines(server, stdinBuffer, STDOUT_FILENO);
            }
        }
        // Closed clients are only marked in this loop and erased after it, so client i keeps
        // matching fds[clientsAt + i].
        for (size_t i = 0; running && i < clients.size(); ++i)
        {
            if (!(fds[clientsAt + i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[1024];
            const ssize_t n = ::recv(clients[i].fd, buf, sizeof buf, 0);
            // Caps a client that sends no newline. The size is tested before the append, so
            // `pending` can reach 65536 + 1024 = 66560 bytes before the next read drops the
            // connection.
            if (n <= 0 || clients[i].pending.size() > 65536)
            {
                ::close(clients[i].fd);
                clients[i].fd = -1;
                continue;
            }
            clients[i].pending.append(buf, size_t(n));
            running = runLines(server, clients[i].pending, clients[i].fd);
        }
        std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
        // New clients join only after the client loop, because they have no entry in this turn's
        // `fds`.
        if (controlFd >= 0 && (fds[controlAt].revents & POLLIN))
        {
            const int fd = ::accept4(controlFd, nullptr, nullptr, SOCK_CLOEXEC);
            // A ninth client is accepted and closed at once; left waiting, it would keep the
            // listening socket readable and poll would return without pause.
            if (fd >= 0 && clients.size() < 8)
                clients.push_back({fd, {}});
            else if (fd >= 0)
                ::close(fd);
        }
    }

    for (const Client& c : clients)
        ::close(c.fd);
    if (controlFd >= 0)
    {
        ::close(controlFd);
        ::unlink(options.controlSocket.c_str());
    }
    server.stop();
    return 0;
}
