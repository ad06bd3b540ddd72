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
    bool plugged() const { return m_listen[0] >= 0; }
    const XString& folder() const { return m_folder; }

    int listenFd(int pipe) const { return m_listen[pipe]; }
    /** Accepts a pending connection on pipe 0 or 1; extra editors are turned away. */
    void accept(int pipe);

    bool sessionActive() const { return m_session[0] >= 0 && m_session[1] >= 0; }
    int sessionFd(int pipe) const { return m_session[pipe]; }
    /** Ends the editor's session; the unit stays plugged and waits for the next editor. */
    void endSession();

private:
    int m_listen[2] = {-1, -1};
    int m_session[2] = {-1, -1};
    XString m_folder;
};

} // namespace qx::sim
