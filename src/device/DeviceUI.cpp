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
        if (timeoutMs >= 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            return done();
        ui.wait(std::max(1, stepMs));
    }
    return true;
}

void RunProgressOnThread(IDeviceUI& ui, ProgressTask& task, int stepMs)
{
    XThread thread(task.title(), task.threadPriority());
    if (thread.Start([&task] { task.run(); }) != X_OK)
        return;
    while (!thread.HasEnded())
        ui.wait(std::max(1, stepMs));
    thread.WaitForEnd();
}

} // namespace qx
