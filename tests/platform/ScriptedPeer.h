#pragma once
// Test helpers: a temporary device directory and a scripted unit that listens on the two
// SEQPACKET sockets of one device folder, so the transport can be driven end to end.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qxtest {

using Bytes = std::vector<uint8_t>;

/** A fresh directory under /tmp, removed with everything in it at the end. */
class TempDeviceDir
{
public:
    TempDeviceDir()
    {
        char tmpl[] = "/tmp/qx-dev-XXXXXX";
        const char* p = ::mkdtemp(tmpl);
        path_ = p != nullptr ? p : "";
    }
    ~TempDeviceDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/** A unit folder left behind by a unit that is gone: both socket files exist, nobody listens. */
inline void MakeStaleUnitFolder(const std::string& deviceDir, const std::string& name)
{
    const std::string folder = deviceDir + "/" + name;
    ::mkdir(folder.c_str(), 0700);
    for (const char* pipe : {"/PIPE00", "/PIPE01"})
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, (folder + pipe).c_str(), sizeof(a.sun_path) - 1);
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd >= 0)
        {
            ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
            ::close(fd);
        }
    }
}

/** One unit: a device folder with "PIPE00" (the editor writes) and "PIPE01" (the editor reads). */
class ScriptedPeer
{
public:
    ScriptedPeer(const std::string& deviceDir, const std::string& name = "unit0", bool listenFromUnit = true)
        : folder_(deviceDir + "/" + name)
    {
        ::mkdir(folder_.c_str(), 0700);
        listen00 = listenOn(folder_ + "/PIPE00");
        if (listenFromUnit)
            listen01 = listenOn(folder_ + "/PIPE01");
    }
    ~ScriptedPeer()
    {
        disconnect();
        closeFd(listen00);
        closeFd(listen01);
    }

    const std::string& path() const { return folder_; }

    /** Accepts the editor's connection on both sockets. */
    bool accept(int timeoutMs = 3000)
    {
        if (conn00 < 0)
            conn00 = acceptOn(listen00, timeoutMs);
        if (conn01 < 0)
            conn01 = acceptOn(listen01, timeoutMs);
        return conn00 >= 0 && conn01 >= 0;
    }
    bool connected() const { return conn00 >= 0 && conn01 >= 0; }

    /** One message to the editor on PIPE01. */
    bool send(const Bytes& b) const
    {
        return conn01 >= 0 && ::send(conn01, b.data(), b.size(), MSG_NOSIGNAL) == ssize_t(b.size());
    }

    /** The next message the editor wrote on PIPE00. */
    std::optional<Bytes> receive(int timeoutMs = 2000) const
    {
        if (conn00 < 0)
            return std::nullopt;
        pollfd p{conn00, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return std::nullopt;
        Bytes b(65536);
        const ssize_t n = ::recv(conn00, b.data(), b.size(), 0);
        if (n <= 0)
            return std::nullopt;
        b.resize(size_t(n));
        return b;
    }

    /** Drops the editor's connections, as when the unit is unplugged; listening goes on. */
    void disconnect()
    {
        closeFd(conn00);
        closeFd(conn01);
    }

    /** Removes the device folder altogether. */
    void vanish()
    {
        disconnect();
        closeFd(listen00);
        closeFd(listen01);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    static int listenOn(const std::string& path)
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
        ::unlink(path.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(fd, 8) != 0)
        {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        return fd;
    }
    static int acceptOn(int listenFd, int timeoutMs)
    {
        if (listenFd < 0)
            return -1;
        pollfd p{listenFd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return -1;
        return ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    }

    std::string folder_;
    int listen00 = -1, listen01 = -1;
    int conn00 = -1, conn01 = -1;
};

} // namespace qxtest
