#pragma once
// One editor per user session. The first start holds a lock file and listens on a socket
// beside it (in $XDG_RUNTIME_DIR/qorvex, else /tmp/qorvex-UID); a later start finds the lock
// taken and hands its command line's file, if any, to the running editor over the socket,
// which brings its window to the front and opens the file.
//
// (The GUI library's own single-instance support does not do this here: its lock is one file
// for every user of the machine, and the message to the running instance is never sent.)
//
// Threads: the GUI thread (Claim and Send run before the GUI library starts).

#include "runtime/XTypes.h"

#include <functional>

namespace qx::app {
class SingleInstance
{
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /** $XDG_RUNTIME_DIR/qorvex, else /tmp/qorvex-UID, created private to the user. */
    static XString DefaultFolder();

    /** True when this is the only editor: the lock is taken and the socket listens. False
        when another editor holds the lock (error empty), or the folder cannot be used (error
        says why). */
    bool Claim(const XString& folder, XString& error);

    /** Hands `path` (empty: none) to the editor that holds the lock in folder and waits for it
        to take it, at most timeoutMs (it may be starting still). */
    static bool Send(const XString& folder, const XString& path, int timeoutMs, XString& error);

    /** From now on, what later starts send arrives at `received` on the GUI thread (called
        from the event loop: it must not wait). */
    void Listen(std::function<void(const XString& path)> received);
    /** Takes nothing more (the editor is quitting); the lock stays until destruction. */
    void StopListening();

    /** The claimed instance of this process, or null. */
    static SingleInstance* Running();
    static void SetRunning(SingleInstance* instance);

private:
    class Connection;
    void Accept();
    void Drop(Connection* connection);

    int lockFd = -1;
    int listenFd = -1;
    bool listening = false;
    XString socketPath;
    std::function<void(const XString&)> onReceived;
    XList<Connection*> connections;
};
} // namespace qx::app
