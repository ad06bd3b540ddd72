// idle_link: connects to the first unit in the device directory the way the editor does, then
// keeps the connected link idle, turning the application's loop every 10 ms like the editor's
// pump and running the link's idle tick every 100 ms. Used by scripts/measure-idle-cpu to see
// what an idle link costs; it prints "connected" once the link is up and runs until SIGINT or
// SIGTERM (or --seconds have passed).

#include "device/AnsweringDeviceUI.h"
#include "device/DeviceSession.h"
#include "device/usb/UsbDeviceManager.h"
#include "params/ParamTree.h"
#include "platform/DeviceDirectory.h"
#include "runtime/XLooper.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> g_stop{false};

extern "C" void onSignal(int) { g_stop.store(true); }

int usage()
{
    std::fprintf(stderr, "Usage: idle_link [--device-dir DIR] [--seconds N]\n"
                         "Connects to the first unit under DIR (default: the editor's device directory)\n"
                         "and keeps the link idle until interrupted or N seconds have passed.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string deviceDir;
    int seconds = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string opt = argv[i];
        if (opt == "--device-dir" && i + 1 < argc)
            deviceDir = argv[++i];
        else if (opt == "--seconds" && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else
            return usage();
    }
    if (deviceDir.empty())
        deviceDir = qx::deviceDirectory();

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    auto tree = std::make_unique<qx::ParamTree>();

    if (qx::discoverDevices(deviceDir).empty())
    {
        std::fprintf(stderr, "idle_link: no unit in %s\n", deviceDir.c_str());
        return 1;
    }

    auto manager = std::make_unique<UsbDeviceManager>();
    manager->setDeviceDirectory(deviceDir);
    XLooper* looper = new XLooper("Application");
    looper->StartupInit();
    qx::AnsweringDeviceUI ui;
    ui.answer("Qorvex Connect...", qx::kDialogClosed); // connect without a first transfer
    ui.setPump([looper] { looper->ProcessMessages(false); });

    DeviceSession::Options options;
    options.applicationFolder = std::filesystem::current_path().string();
    auto session = std::make_unique<DeviceSession>(ui, options, *manager);
    session->start(*looper);

    int rc = 0;
    if (!session->linkUp())
    {
        std::fprintf(stderr, "idle_link: could not connect to the unit\n");
        rc = 1;
    }
    else
    {
        std::printf("connected\n");
        std::fflush(stdout);
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        auto nextTick = Clock::now();
        while (!g_stop.load() && (seconds <= 0 || Clock::now() < end))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            looper->ProcessMessages(false);
            if (Clock::now() >= nextTick)
            {
                session->tick();
                nextTick += std::chrono::milliseconds(100);
            }
        }
    }

    session->shutdown();
    session.reset();
    manager.reset();
    looper->Quit();
    tree.reset();
    return rc;
}
