#include "device/control/ControlServer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace qx::control {
namespace {

bool setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

XString parentOf(const XString& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == XString::npos ? XString(".") : path.substr(0, std::max<size_t>(slash, 1));
}

/** The folder exists, belongs to us and is ours alone (made so when we own it). */
bool preparePrivateFolder(const XString& folder, XString& error)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat st
    {
    };
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    {
        error = folder + " is not a folder";
        return false;
    }
    if (st.st_uid != geteuid())
    {
        error = folder + " belongs to another user";
        return false;
    }
    if ((st.st_mode & 0077) != 0 && chmod(folder.c_str(), 0700) != 0)
    {
        error = "cannot make " + folder + " private: " + std::strerror(errno);
        return false;
    }
    return true;
}

/** True when something accepts connections at path. */
bool somebodyListens(const sockaddr_un& address)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

} // namespace

struct ControlServer::Client
{
    int fd = -1;
    std::string in;         // socket thread only
    std::string out;        // under the mutex
    int pending = 0;        // under the mutex: requests posted, not yet handled
    bool closing = false;   // under the mutex: close once out is empty
    bool dropped = false;   // under the mutex: close now
    bool announced = false; // socket thread only: the handler may know it
};

struct ControlServer::Shared
{
    std::mutex mutex;
    std::map<ClientId, Client> clients;
    std::atomic<bool> alive{true};
    std::atomic<bool> ticking{false};
    std::atomic<bool> tickPending{false};
    ClientId nextId = 1;
};

ControlServer::ControlServer(Post post, IControlHandler& handler) : ControlServer(std::move(post), handler, Limits{}) {}

ControlServer::ControlServer(Post post, IControlHandler& handler, Limits limits)
    : post_(std::move(post)), handler_(handler), limits_(limits)
{
}

ControlServer::~ControlServer() { stop(); }

bool ControlServer::peerUid(int fd, uid_t& uid)
{
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
        return false;
    uid = cred.uid;
    return true;
}

bool ControlServer::start(const XString& socketPath, XString& error)
{
    if (running())
    {
        error = "the control socket is already open";
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
    {
        error = "the socket path is empty or too long: " + socketPath;
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    if (!preparePrivateFolder(parentOf(socketPath), error))
        return false;

    struct stat st
    {
    };
    if (lstat(socketPath.c_str(), &st) == 0)
    {
        if (!S_ISSOCK(st.st_mode))
        {
            error = socketPath + " exists and is no socket";
            return false;
        }
        if (somebodyListens(address))
        {
            error = "another program already serves " + socketPath;
            return false;
        }
        unlink(socketPath.c_str()); // left behind by a program that is gone
    }

    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
    {
        error = XString("cannot create a socket: ") + std::strerror(errno);
        return false;
    }
    // The socket file is made 0600 from the start: nobody else can connect in between.
    const mode_t oldMask = umask(0177);
    const int bound = bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bindErrno = errno;
    umask(oldMask);
    if (bound != 0 || listen(listenFd, 64) != 0 || !setNonBlocking(listenFd) || chmod(socketPath.c_str(), 0600) != 0)
    {
        error = "cannot listen at " + socketPath + ": " + std::strerror(bound != 0 ? bindErrno : errno);
        close(listenFd);
        listenFd = -1;
        if (bound == 0)
            unlink(socketPath.c_str());
        return false;
    }
    if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        error = XString("cannot create a pipe: ") + std::strerror(errno);
        close(listenFd);
        listenFd = -1;
        unlink(socketPath.c_str());
        return false;
    }
    path_ = socketPath;
    shared_ = std::make_shared<Shared>();
    thread_ = std::thread([this] { run(); });
    return true;
}

void ControlServer::stop()
{
    if (!running())
        return;
    shared_->alive = false;
    wake();
    thread_.join();
    for (auto& [id, client] : shared_->clients)
        if (client.fd >= 0)
            close(client.fd);
    shared_->clients.clear();
    close(listenFd);
    listenFd = -1;
    close(wakeFds[0]);
    close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
    unlink(path_.c_str());
}

void ControlServer::wake()
{
    const char byte = 1;
    if (wakeFds[1] >= 0)
        (void)!write(wakeFds[1], &byte, 1);
}

void ControlServer::send(ClientId client, std::string line)
{
    if (!shared_)
        return;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        auto it = shared_->clients.find(client);
        if (it == shared_->clients.end() || it->second.dropped || it->second.closing)
            return;
        Client& c = it->second;
        if (c.out.size() + line.size() > limits_.queueBytes)
            c.dropped = true; // it does not read: it must not hold the editor's memory
        else
            c.out += line;
    }
    wake();
}

void ControlServer::broadcast(const std::string& line)
{
    if (!shared_)
        return;
    std::vector<ClientId> ids;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        for (auto& [id, client] : shared_->clients)
            ids.push_back(id);
    }
    for (ClientId id : ids)
        send(id, line);
}

void ControlServer::closeAfterSend(ClientId client)
{
    if (!shared_)
        return;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        auto it = shared_->clients.find(client);
        if (it != shared_->clients.end())
            it->second.closing = true;
    }
    wake();
}

void ControlServer::setTicking(bool on)
{
    if (!shared_ || shared_->ticking.exchange(on) == on)
        return;
    wake();
}

size_t ControlServer::clientCount() const
{
    if (!shared_)
        return 0;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->clients.size();
}

void ControlServer::run()
{
    // A client that goes away mid-write must not end the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    std::shared_ptr<Shared> shared = shared_;
    IControlHandler* handler = &handler_;
    auto postDisconnected = [&](ClientId id) {
        post_([shared, handler, id] {
            if (shared->alive)
                handler->disconnected(id);
        });
    };
    auto lastTick = std::chrono::steady_clock::now();

    std::vector<pollfd> fds;
    std::vector<ClientId> ids;
    char buffer[16384];
    while (shared->alive)
    {
        fds.clear();
        ids.clear();
        fds.push_back({wakeFds[0], POLLIN, 0});
        fds.push_back({listenFd, POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            for (auto& [id, c] : shared->clients)
            {
                short events = 0;
                if (!c.closing && !c.dropped && c.pending < limits_.pendingRequests)
                    events |= POLLIN;
                if (!c.out.empty())
                    events |= POLLOUT;
                if (c.dropped || (c.closing && c.out.empty()))
                    events = POLLOUT; // closed below right away
                fds.push_back({c.fd, events, 0});
                ids.push_back(id);
            }
        }
        int timeout = -1;
        if (shared->ticking)
        {
            const auto since =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lastTick);
            timeout = std::max<int>(0, limits_.tickMs - int(since.count()));
        }
        const int ready = poll(fds.data(), nfds_t(fds.size()), timeout);
        if (ready < 0 && errno != EINTR)
            break;
        if (!shared->alive)
            break;

        if (shared->ticking && std::chrono::steady_clock::now() - lastTick >= std::chrono::milliseconds(limits_.tickMs))
        {
            lastTick = std::chrono::steady_clock::now();
            if (!shared->tickPending.exchange(true))
                post_([shared, handler] {
                    shared->tickPending = false;
                    if (shared->alive && shared->ticking)
                        handler->tick();
                });
        }
        if (fds[0].revents & POLLIN)
            while (read(wakeFds[0], buffer, sizeof buffer) > 0)
            {
            }

        if (fds[1].revents & POLLIN)
            for (;;)
            {
                const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0)
                    break;
                uid_t uid = 0;
                const bool allowed = peerUid(fd, uid) && peerAllowed(uid, geteuid());
                std::lock_guard<std::mutex> lock(shared->mutex);
                Client c;
                c.fd = fd;
                if (!allowed)
                {
                    c.out = errorLine(juce::var(), ErrorCode::Forbidden, "this editor serves its own user only");
                    c.closing = true;
                }
                else if (int(shared->clients.size()) >= limits_.clients)
                {
                    c.out = errorLine(juce::var(), ErrorCode::Busy, "too many clients are connected");
                    c.closing = true;
                }
                shared->clients.emplace(shared->nextId++, std::move(c));
            }

        for (size_t k = 2; k < fds.size(); ++k)
        {
            const ClientId id = ids[k - 2];
            std::unique_lock<std::mutex> lock(shared->mutex);
            auto it = shared->clients.find(id);
            if (it == shared->clients.end())
                continue;
            Client& c = it->second;
            bool gone = c.dropped || (c.closing && c.out.empty());
            const short revents = fds[k].revents;
            if (!gone && (revents & POLLOUT) && !c.out.empty())
            {
                const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
                if (n > 0)
                    c.out.erase(0, size_t(n));
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    gone = true;
                if (c.closing && c.out.empty())
                    gone = true;
            }
            if (!gone && (revents & (POLLERR | POLLNVAL)))
                gone = true;
            if (!gone && (revents & (POLLIN | POLLHUP)) && !c.closing)
            {
                const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    gone = true;
                else if (n > 0)
                {
                    c.in.append(buffer, size_t(n));
                    size_t start = 0;
                    for (;;)
                    {
                        const size_t end = c.in.find('\n', start);
                        if (end == std::string::npos)
                            break;
                        std::string line = c.in.substr(start, end - start);
                        start = end + 1;
                        if (line.empty() || line == "\r")
                            continue;
                        Request request;
                        ParseError parseError;
                        if (!parseRequest(line, request, parseError))
                        {
                            c.out += errorLine(parseError.id, parseError.code, parseError.message);
                            c.closing = true;
                            break;
                        }
                        if (!c.announced)
                            c.announced = true;
                        ++c.pending;
                        post_([this, shared, handler, id, request = std::move(request)] {
                            if (!shared->alive)
                                return;
                            {
                                std::lock_guard<std::mutex> pendingLock(shared->mutex);
                                // Reading resumes once the loop catches up with this client.
                                auto found = shared->clients.find(id);
                                if (found != shared->clients.end() &&
                                    found->second.pending-- == limits_.pendingRequests)
                                    wake();
                            }
                            // A whole request counts even when its client is gone meanwhile
                            // (nobody reads the answer).

                            handler->request(id, request);
                        });
                    }
                    c.in.erase(0, c.closing ? c.in.size() : start);
                    if (!c.closing && c.in.size() > kMaxLineBytes)
                    {
                        c.in.clear();
                        c.out +=
                            errorLine(juce::var(), ErrorCode::LineTooLong, "the request is longer than 65536 bytes");
                        c.closing = true;
                    }
                }
            }
            if (gone)
            {
                const bool announced = c.announced;
                close(c.fd);
                shared->clients.erase(it);
                lock.unlock();
                if (announced)
                    postDisconnected(id);
            }
        }
    }
}

} // namespace qx::control
