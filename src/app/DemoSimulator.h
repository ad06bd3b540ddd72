#pragma once
// Demo mode: a simulated unit (qx1-sim) on a private device directory, started before the
// editor so that the editor finds it as it would a real unit, and stopped when the editor
// ends.

#include "runtime/XTypes.h"

#include <sys/types.h>

namespace qx::app {
class DemoSimulator
{
public:
    DemoSimulator() = default;
    ~DemoSimulator();
    DemoSimulator(const DemoSimulator&) = delete;
    DemoSimulator& operator=(const DemoSimulator&) = delete;

    /** The qx1-sim program: beside the executable, in the build tree's tools folder, or on
        the PATH. Empty when none is found. */
    static XString FindSimulator(const XString& executableFolder);

    /** Makes a private device directory (mode 0700), starts the simulator on it and waits
        until its unit appears (at most timeoutMs). Then points this process's device
        directory at it. False, with error set, when that failed. */
    bool Start(const XString& simulator, int timeoutMs, XString& error);
    /** As Start, with more options for the simulator ("--identity", "outdated"). */
    bool Start(const XString& simulator, const XList<XString>& options, int timeoutMs, XString& error);
    /** Stops the simulator and removes the directory. */
    void Stop();

    const XString& DeviceDirectory() const { return deviceDir; }
    pid_t Pid() const { return pid; }

private:
    XString baseDir;
    XString deviceDir;
    pid_t pid = -1;
};
} // namespace qx::app
