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
    const XString pipes[2] = {folder + "/" + qx::kPipeToUnit, folder + "/" + qx::kPipeFromUnit};
    if (::mkdir(folder.c_str(), 0700) != 0)
    {
        if (errno != EEXIST)
        {
            error = "cannot create " + folder + ": " + std::strerror(errno);
            return false;
        }
        if (answers(pipes[0]))
        {
            error = "a unit named '" + name + "' is already attached";
            return false;
        }
    }
    for (int i = 0; i < 2; ++i)
    {
        sockaddr_un addr;
        if (!makeAddress(pipes[i], addr))
        {
            error = "socket path too long: " + pipes[i];
            unplug();
            return false;
        }
        ::unlink(pipes[i].c_str());
        m_listen[i] = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_listen[i] < 0 || ::bind(m_listen[i], reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen[i], 4) != 0)
        {
            error = "cannot listen on " + pipes[i] + ": " + std::strerror(errno);
            m_folder = folder;
            unplug();
            return false;
        }
    }
    m_folder = folder;
    return true;
}

void DeviceSockets::unplug()
{
    endSession();
    for (int i = 0; i < 2; ++i)
        closeFd(m_listen[i]);
    if (!m_folder.empty())
    {
        ::unlink((m_folder + "/" + qx::kPipeToUnit).c_str());
        ::unlink((m_folder + "/" + qx::kPipeFromUnit).c_str());
        ::rmdir(m_folder.c_str());
        m_folder.clear();
    }
}

void DeviceSockets::accept(int pipe)
{
    const int fd = ::accept4(m_listen[pipe], nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    if (sessionActive())
    {
        ::close(fd); // one editor at a time
        return;
    }
    // An editor that connected one pipe and then came back replaces its half-open attempt.
    closeFd(m_session[pipe]);
    m_session[pipe] = fd;
}

void DeviceSockets::endSession()
{
    closeFd(m_session[0]);
    closeFd(m_session[1]);
}

} // namespace qx::sim
