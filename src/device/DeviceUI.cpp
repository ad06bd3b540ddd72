/*
 * Provides two polling waits, one that keeps the UI turning through its wait() and one that simply
 * blocks the thread, and runs a progress task on a thread of its own while the caller waits
 * responsively. In both polls a negative timeout means no limit.
 */
#include "device/DeviceUI.h"

#include "runtime/XThread.h"

#include <algorithm>
#include <chrono>

namespace qx {

bool WaitResponsive(IDeviceUI& ui, const std::function<bool()>& done, int timeoutMs, int stepMs)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done())
    {
        // The condition is tested once more at the deadline, as it may have come true since the
        // loop's test.
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            return done();
        ui.wait(std::max(1, stepMs));
    }
    return true;
}

bool SleepUntil(const std::function<bool()>& done, int timeoutMs, int stepMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    while (!done())
    {
        const auto now = std::chrono::steady_clock::now();
        if (timeoutMs >= 0 && now >= end)
            return done();
        int step = std::max(1, stepMs);
        // Shortens the last sleep to the time left, rounded up: with 3.2 ms left and a step of 10,
        // it sleeps 4 ms.
        if (timeoutMs >= 0)
            step = std::min<int>(step, int(std::chrono::ceil<std::chrono::milliseconds>(end - now).count()));
        XSleep(uint32_t(std::max(1, step)));
    }
    return true;
}

void RunProgressOnThread(IDeviceUI& ui, ProgressTask& task, int stepMs)
{
    XThread thread(task.title(), task.threadPriority());
    // The thread holds the task by reference, so this function must not return before the thread
    // has ended. If the start fails, the task is not run.
    if (thread.Start([&task] { task.run(); }) != X_OK)
        return;
    while (!thread.HasEnded())
        ui.wait(std::max(1, stepMs));
    thread.WaitForEnd();
}

} // namespace qx
