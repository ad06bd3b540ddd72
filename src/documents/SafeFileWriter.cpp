#include "documents/PosixNames.h"
#include "documents/SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {
namespace {
XString FolderOf(const XString& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == XString::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a symbolic link names, so that saving through a link updates the real file
// instead of replacing the link by a plain file.
XString ResolveTarget(const XString& path)
{
    struct stat st
    {
    };
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int CreateTemporary(const XString& folder, const XString& name, XString& tempPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%d.%u.tmp", static_cast<int>(getpid()), counter++);
        tempPath = folder + "/." + name + suffix;
        // 0666 lets the umask decide the mode of a new file, as an ordinary open would.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}
} // namespace

XStatus WriteFileReplacing(const XString& requestedPath, const void* data, size_t size)
{
    if (requestedPath.empty() || (size > 0 && data == nullptr))
        return X_FAILURE;
    const XString path = ResolveTarget(requestedPath);
    const XString folder = FolderOf(path);
    const XString name = path.substr(path.find_last_of('/') == XString::npos ? 0 : path.find_last_of('/') + 1);
    if (name.empty())
        return X_FAILURE;

    XString tempPath;
    const int fd = CreateTemporary(folder, name, tempPath);
    if (fd < 0)
        return X_FAILURE;

    bool ok = WriteAll(fd, static_cast<const char*>(data), size);
    struct stat old
    {
    };
    if (ok && ::stat(path.c_str(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // Without the flush a crash right after the rename can leave an empty file behind the
    // new name on some file systems; the old contents would then be lost as well.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tempPath.c_str(), path.c_str()) != 0)
    {
        ::unlink(tempPath.c_str());
        return X_FAILURE;
    }
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return X_OK;
}
} // namespace qx
