#pragma once
// The local control socket: a Unix stream socket, private to the user, that speaks the line
// protocol of ControlProtocol.h. Its own thread accepts clients, checks each peer's uid,
// splits lines and writes answers; every request is handed to the application's loop through
// `post` and answered there by the handler, so the parameters, the unit and the clients see one
// state. Nothing here waits for the loop.
//
// A client whose line is malformed or over 64 KiB gets one error and is closed; a client that
// does not read its answers is dropped when its queue passes the limit; a client with many
// requests still waiting for the loop is not read from until they are answered. None of this
// touches the other clients.
//
// Threads: start, stop and the destructor on the thread that owns the handler (the GUI
// thread); send, close and clientCount from any thread; the handler's calls arrive through
// `post`, on the thread that runs what is posted.

#include "device/control/ControlProtocol.h"

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qx::control {

using ClientId = uint64_t;

class IControlHandler
{
public:
    virtual ~IControlHandler() = default;
    /** One request of a client, in the order the client sent them. Answer with send. */
    virtual void request(ClientId client, const Request& request) = 0;
    /** The client is gone (closed, dropped or refused after it was announced). */
    virtual void disconnected(ClientId client) = 0;
    /** The periodic turn asked for with setTicking. */
    virtual void tick() {}
};

class ControlServer
{
public:
    /** Runs work later on the handler's thread; never runs it inside the call. */
    using Post = std::function<void(std::function<void()>)>;

    struct Limits
    {
        size_t queueBytes = 4 * 1024 * 1024; // answers and events waiting for one client
        int pendingRequests = 64;            // requests of one client waiting for the loop
        int clients = 256;
        int tickMs = 10;
    };

    ControlServer(Post post, IControlHandler& handler);
    ControlServer(Post post, IControlHandler& handler, Limits limits);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    /** Creates the folder (mode 0700) if needed and listens at socketPath (mode 0600). A
        socket left behind by a program that is gone is replaced; one that answers is not
        (error says so). */
    bool start(const XString& socketPath, XString& error);
    /** Closes every client and the socket; nothing posted afterwards reaches the handler. */
    void stop();
    bool running() const { return thread_.joinable(); }
    const XString& socketPath() const { return path_; }

    /** Queues a line for a client (ignored when it is gone). */
    void send(ClientId client, std::string line);
    /** Queues the line for every client. */
    void broadcast(const std::string& line);
    /** Sends what is queued, then closes the client. */
    void closeAfterSend(ClientId client);
    /** While on, the handler's tick is posted every Limits::tickMs (never two at once). */
    void setTicking(bool on);
    size_t clientCount() const;

    /** The rule the uid check applies: only our own user may connect. */
    static bool peerAllowed(uid_t peer, uid_t self) { return peer == self; }
    /** The connecting peer's uid (SO_PEERCRED); false when it cannot be read. */
    static bool peerUid(int fd, uid_t& uid);

private:
    struct Client;
    struct Shared;
    void run();
    void wake();

    Post post_;
    IControlHandler& handler_;
    Limits limits_;
    XString path_;
    int listenFd = -1;
    int wakeFds[2] = {-1, -1};
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace qx::control
