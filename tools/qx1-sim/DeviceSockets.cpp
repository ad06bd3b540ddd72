#include "DeviceSockets.h"

#include "platform/DeviceDirectory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qx::sim {
namespace {

bool makeAddress(const XString& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool answers(const XString& path)
{
    sockaddr_un addr;
    if (!makeAddress(path, addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

bool DeviceSockets::plug(const XString& deviceDir, const XString& name, XString& error)
{
    unplug();
    if (name.empty() || name.find('/') != XString::npos || name[0] == '.')
    {
        error = "invalid unit name '" + name + "'";
        return false;
    }
    if (!qx::ensureDeviceDirectory(deviceDir))
    {
        error = "cannot create device directory " + deviceDir + ": " + std::strerror(errno);
        return false;
    }
    const XString folder = deviceDir + "/" + name;
    if (::mkdir(folder.c_str(), 0700) == 0)
        ::rmdir(folder.c_str());
    else if (errno != EEXIST)
    {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    else if (answers(folder + "/" + qx::kPipeToUnit))
    {
        error = "a unit named '" + name + "' is already attached";
        return false;
    }
    else
    {
        // Left behind by a unit that did not exit cleanly.
        ::unlink((folder + "/" + qx::kPipeToUnit).c_str());
        ::unlink((folder + "/" + qx::kPipeFromUnit).c_str());
        if (::rmdir(folder.c_str()) != 0)
        {
            error = "cannot reuse " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    // The sockets are made in a hidden folder that is then renamed into place, so an editor
    // never finds the unit with only one of its two pipes.
    const XString staging = deviceDir + "/." + name + ".attaching";
    ::unlink((staging + "/" + qx::kPipeToUnit).c_str());
    ::unlink((staging + "/" + qx::kPipeFromUnit).c_str());
    ::rmdir(staging.c_str());
    if (::mkdir(staging.c_str(), 0700) != 0)
    {
        error = "cannot create " + staging + ": " + std::strerror(errno);
        return false;
    }
    folder_ = staging;
    for (int i = 0; i < 2; ++i)
    {
        const XString path = staging + "/" + (i == 0 ? qx::kPipeToUnit : qx::kPipeFromUnit);
        sockaddr_un addr;
        if (!makeAddress(path, addr)) // the staging path is the longer one
        {
            error = "socket path too long: " + path;
            unplug();
            return false;
        }
        listen_[i] = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listen_[i] < 0 || ::bind(listen_[i], reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_[i], 4) != 0)
        {
            error = "cannot listen on " + path + ": " + std::strerror(errno);
            unplug();
            return false;
        }
    }
    if (::rename(staging.c_str(), folder.c_str()) != 0)
    {
        error = "cannot attach " + folder + ": " + std::strerror(errno);
        unplug();
        return false;
    }
    folder_ = folder;
    return true;
}

void DeviceSockets::unplug()
{
    // The folder goes first: an editor that sees its link drop must not find the old sockets
    // and connect to a unit that is on its way out.
    if (!folder_.empty())
    {
        ::unlink((folder_ + "/" + qx::kPipeToUnit).c_str());
        ::unlink((folder_ + "/" + qx::kPipeFromUnit).c_str());
        ::rmdir(folder_.c_str());
        folder_.clear();
    }
    endSession();
    for (int i = 0; i < 2; ++i)
        closeFd(listen_[i]);
}

void DeviceSockets::accept(int pipe)
{
    const int fd = ::accept4(listen_[pipe], nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    if (sessionActive())
    {
        ::close(fd); // one editor at a time
        return;
    }
    // An editor that connected one pipe and then came back replaces its half-open attempt.
    closeFd(session_[pipe]);
    session_[pipe] = fd;
}

void DeviceSockets::endSession()
{
    closeFd(session_[0]);
    closeFd(session_[1]);
}

} // namespace qx::sim
