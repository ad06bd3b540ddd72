/*
 * Runs a simulated unit as a child process on a temporary device directory of its own. Start makes
 * the directory, forks and executes the simulator, polls until a device is discovered there, and
 * only then sets the environment variable that names the device directory. Failures after the
 * directory was made go through Stop, which ends the child and deletes the directory; the
 * destructor does the same.
 */
#include "app/DemoSimulator.h"

#include "platform/DeviceDirectory.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qx::app {
DemoSimulator::~DemoSimulator() { Stop(); }

// Tries fixed places before the PATH. For the folder /w/build/app these are /w/build/app/qx1-sim,
// /w/build/tools/qx1-sim/qx1-sim and /w/build/bin/qx1-sim.
XString DemoSimulator::FindSimulator(const XString& executableFolder)
{
    const juce::File exe{juce::String(executableFolder)};
    for (const juce::File& candidate :
         {exe.getChildFile("qx1-sim"), exe.getParentDirectory().getChildFile("tools/qx1-sim/qx1-sim"),
          exe.getParentDirectory().getChildFile("bin/qx1-sim")})
        if (candidate.existsAsFile())
            return candidate.getFullPathName().toStdString();
    if (const char* path = std::getenv("PATH"))
    {
        juce::StringArray dirs;
        dirs.addTokens(path, ":", "");
        for (const auto& d : dirs)
        {
            const juce::File f = juce::File(d).getChildFile("qx1-sim");
            if (d.startsWith("/") && f.existsAsFile())
                return f.getFullPathName().toStdString();
        }
    }
    return XString();
}

bool DemoSimulator::Start(const XString& simulator, int timeoutMs, XString& error)
{
    return Start(simulator, {}, timeoutMs, error);
}

bool DemoSimulator::Start(const XString& simulator, const XList<XString>& options, int timeoutMs, XString& error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    XString parent = runtime != nullptr && *runtime != '\0' ? runtime : "/tmp";
    XString pattern = parent + "/qorvex-demo-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real directory name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
    {
        error = "cannot create a private device directory: " + XString(std::strerror(errno));
        return false;
    }
    baseDir = pattern;
    chmod(baseDir.c_str(), 0700);
    deviceDir = baseDir + "/devices";
    if (!qx::ensureDeviceDirectory(deviceDir))
    {
        error = "cannot create " + deviceDir;
        Stop();
        return false;
    }

    const XString stateFile = baseDir + "/sim-state";
    XList<XString> args = {simulator, "--device-dir", deviceDir, "--no-stdin", "--state-file", stateFile};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers refer to the strings inside args, which must not be changed or resized from
    // here until execv.
    XList<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        // The simulated unit goes when the editor goes, however the editor ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            dup2(devNull, 0);
        execv(simulator.c_str(), argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stream buffers copied
        // from the editor.
        _exit(127);
    }
    if (child < 0)
    {
        error = "cannot start " + simulator + ": " + std::strerror(errno);
        Stop();
        return false;
    }
    pid = child;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (qx::discoverDevices(deviceDir).empty())
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            // The child has been reaped, so its number may be reused; clearing it keeps Stop from
            // signalling another process.
            pid = -1;
            error = "the simulator ended at once";
            Stop();
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            error = "the simulated unit did not appear";
            Stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    setenv(qx::kDeviceDirEnv, deviceDir.c_str(), 1);
    return true;
}

void DemoSimulator::Stop()
{
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        int status = 0;
        // Waits at most 200 times 10 ms, about 2 seconds, before SIGKILL. Once this loop has
        // reaped the child, the next waitpid returns -1 rather than 0 and the kill is skipped.
        for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid, &status, WNOHANG) == 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        pid = -1;
    }
    // Separate from the process part because a failed Start can leave a directory without a child.
    // The cleared names make a repeated Stop harmless.
    if (!baseDir.empty())
    {
        juce::File(juce::String(baseDir)).deleteRecursively();
        baseDir.clear();
        deviceDir.clear();
    }
}
} // namespace qx::app
