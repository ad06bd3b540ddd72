/*
 * Lets one program at a time use a unit, through an flock on a file in the runtime folder that is
 * named after the device. The kernel's lock alone decides who holds the unit; the pid and program
 * name written into the file only serve the message for others. A file left by a program that has
 * ended therefore blocks nobody. The open descriptor is the lock, so it stays open from acquire to
 * release.
 */
#include "device/control/UnitLock.h"

#include "device/control/ControlPaths.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qx::control {
namespace {

/** FNV-1a of the device folder: two directories with a unit of the same name stay apart. */
uint32_t hashOf(const XString& text)
{
    uint32_t h = 2166136261u;
    // Bytes are taken as unsigned so that every program gets the same hash, and so the same file,
    // where plain char is signed.
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

XString nameOf(const XString& devicePath) { return std::filesystem::path(devicePath).filename().string(); }

// Expects the pid, a newline and the program: "4321\nabc\n" gives 4321 and "abc". An empty file or
// one without a newline is false, meaning the holder has not written yet.
bool readHolder(int fd, UnitLock::Holder& holder)
{
    char buffer[512] = {};
    const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0)
        return false;
    const XString text(buffer, size_t(n));
    const size_t nl = text.find('\n');
    if (nl == XString::npos)
        return false;
    holder.pid = pid_t(std::atoi(text.substr(0, nl).c_str()));
    XString program = text.substr(nl + 1);
    while (!program.empty() && (program.back() == '\n' || program.back() == '\r'))
        program.pop_back();
    holder.program = program;
    return holder.pid > 0;
}

} // namespace

UnitLock::~UnitLock() { release(); }

XString UnitLock::lockPathFor(const XString& devicePath)
{
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", hashOf(devicePath));
    return runtimeFolder() + "/unit-" + nameOf(devicePath) + "-" + hash + ".lock";
}

XString UnitLock::inUseMessage(const XString& devicePath, const Holder& holder)
{
    return "the unit " + nameOf(devicePath) + " is in use by " +
           (holder.program.empty() ? XString("another program") : holder.program) + " (pid " +
           std::to_string(holder.pid) + ")";
}

// False with an empty error means that another holder has the unit; a filled error means the
// attempt itself failed. Asking again for the device already held succeeds at once, while another
// device gives up the present lock first.
bool UnitLock::acquire(const XString& devicePath, const XString& program, Holder& holder, XString& error,
                       int nameWaitMs)
{
    holder = Holder{};
    error.clear();
    if (fd >= 0 && device_ == devicePath)
        return true;
    release();
    const XString folder = runtimeFolder();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    const XString path = lockPathFor(devicePath);
    // The file is not truncated here, since it may still hold the name of the present holder.
    // O_CLOEXEC keeps started programs from inheriting the descriptor and with it the lock.
    const int f = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0)
    {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (flock(f, LOCK_EX | LOCK_NB) != 0)
    {
        // The holder writes its name right after it took the lock: give it a moment.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nameWaitMs);
        // Reads at least once, even with a wait of 0, then every 10 ms until the time is up.
        while (!readHolder(f, holder) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        close(f);
        return false;
    }
    const XString text = std::to_string(getpid()) + "\n" + program + "\n";
    // Truncating first keeps the tail of a longer, older text from remaining behind the new one.
    if (ftruncate(f, 0) != 0 || pwrite(f, text.data(), text.size(), 0) != ssize_t(text.size()))
    {
        error = "cannot write " + path + ": " + std::strerror(errno);
        close(f);
        return false;
    }
    fd = f;
    device_ = devicePath;
    return true;
}

void UnitLock::release()
{
    if (fd < 0)
        return;
    // Emptied first: a reader that opens it meanwhile finds no stale holder.
    (void)!ftruncate(fd, 0);
    flock(fd, LOCK_UN);
    close(fd);
    fd = -1;
    device_.clear();
}

} // namespace qx::control
