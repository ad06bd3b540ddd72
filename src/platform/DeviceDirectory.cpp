/*
 * Chooses, creates, checks and scans the folder in which units appear. The public functions keep
 * no state and do not call one another, so the caller passes the directory from step to step. A
 * unit is recognised purely by its two sockets; nothing is connected here.
 */
#include "platform/DeviceDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

XString deviceDirectory()
{
    // A variable that is set but empty counts as unset, here and for the runtime directory.
    if (const char* env = std::getenv(kDeviceDirEnv); env != nullptr && *env != '\0')
        return env;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run != nullptr && *run != '\0')
        return XString(run) + "/qorvex/devices";
    return "/tmp/qorvex-" + std::to_string(::getuid()) + "/devices";
}

bool ensureDeviceDirectory(const XString& dir)
{
    if (dir.empty())
        return false;
    // Walk the components so that every folder we create ourselves gets 0700; folders that
    // already exist keep the mode their owner gave them.
    for (size_t pos = 1; pos <= dir.size(); ++pos)
    {
        // Starting at 1 skips the leading slash, so "/a/b" creates "/a" and then "/a/b".
        if (pos != dir.size() && dir[pos] != '/')
            continue;
        const XString part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st
    {
    };
    // mkdir also reports EEXIST for a plain file, so the final check confirms that the path really
    // is a directory.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

XString deviceDirectoryProblem(const XString& dir)
{
    struct stat st
    {
    };
    if (dir.empty() || ::stat(dir.c_str(), &st) != 0)
        return {};
    if (st.st_uid != ::geteuid())
        return "the device directory " + dir + " belongs to another user (uid " + std::to_string(st.st_uid) +
               "), who could plant a fake unit there; use a folder of your own (" + kDeviceDirEnv + ")";
    // Only the write bits of group and others matter: mode 0755 passes, 0775 is refused.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "the device directory " + dir +
               " can be written by other users, who could plant a fake unit there; make it private with: chmod 700 " +
               dir;
    return {};
}

namespace {

bool isSocket(const XString& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

XList<XString> discoverDevices(const XString& dir, size_t maxPaths)
{
    XList<XString> names;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return names;
    while (const dirent* e = ::readdir(d))
    {
        if (e->d_name[0] == '.')
            continue;
        const XString path = dir + "/" + e->d_name;
        struct stat st
        {
        };
        // stat follows symbolic links, so a link to a folder with both sockets is listed too.
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && isSocket(path + "/" + kPipeToUnit) &&
            isSocket(path + "/" + kPipeFromUnit))
            names.push_back(e->d_name);
    }
    ::closedir(d);
    // Sorting comes before the cut, so the limit keeps the first names in order rather than
    // whichever ones readdir returned first.
    std::sort(names.begin(), names.end());
    if (names.size() > maxPaths)
        names.resize(maxPaths);
    for (auto& n : names)
        n = dir + "/" + n;
    return names;
}

} // namespace qx
