#pragma once
// The unit's presence on the device transport: a folder under the device directory holding two
// listening SOCK_SEQPACKET sockets, PIPE00 (editor to unit) and PIPE01 (unit to editor). The
// editor connects to both; the unit serves one editor at a time.

#include "runtime/XTypes.h"

namespace qx::sim {

class DeviceSockets
{
public:
    ~DeviceSockets() { unplug(); }

    /** Creates the folder and the listening sockets. A folder left behind by a unit that is no
        longer running is reused; one whose PIPE00 still answers belongs to a live unit. */
    bool plug(const XString& deviceDir, const XString& name, XString& error);
    /** Closes every socket and removes the folder, as when the cable is pulled. */
    void unplug();
    bool plugged() const { return listen_[0] >= 0; }
    const XString& folder() const { return folder_; }

    int listenFd(int pipe) const { return listen_[pipe]; }
    /** Accepts a pending connection on pipe 0 or 1; extra editors are turned away. */
    void accept(int pipe);

    bool sessionActive() const { return session_[0] >= 0 && session_[1] >= 0; }
    int sessionFd(int pipe) const { return session_[pipe]; }
    /** Ends the editor's session; the unit stays plugged and waits for the next editor. */
    void endSession();

private:
    int listen_[2] = {-1, -1};
    int session_[2] = {-1, -1};
    XString folder_;
};

} // namespace qx::sim
