// A full send of every parameter and a full read-everything against the simulated unit, with the
// product's pacing (one packet per 5 ms worker pass, 2 ms between parameters of a bulk send).
// Counters: packets and the ratio of the measured time to the pacing floor (packets x 5 ms).

#include "device/AnsweringDeviceUI.h"
#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/dispatch/WireIds.h"
#include "device/sync/DeviceLink.h"
#include "device/usb/UsbDeviceManager.h"
#include "params/ParamTree.h"
#include "runtime/XLooper.h"

#include "SimServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct World
{
    std::filesystem::path dir;
    std::unique_ptr<qx::ParamTree> tree;
    std::unique_ptr<qx::sim::SimServer> sim;
    std::unique_ptr<UsbDeviceManager> manager;
    XLooper* looper = nullptr;
    qx::AnsweringDeviceUI ui;
    std::unique_ptr<DeviceLink> link;

    World()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qxsyncbench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        auto& t = qx::linkTiming();
        t.openSettleMs = 0;
        t.closeSettleMs = 0;
        t.scanSettleMs = 10;
        t.connectPauseMs = 5;
        t.registerPauseMs = 5;
        t.afterCompareRequestMs = 5;
        tree = std::make_unique<qx::ParamTree>();

        qx::sim::SimConfig c;
        c.deviceDir = (dir / "devices").string();
        c.name = "unit";
        c.meterIntervalMs = 0;
        c.displayIntervalMs = 0;
        sim = std::make_unique<qx::sim::SimServer>(c);
        XString error;
        sim->start(error);

        manager = std::make_unique<UsbDeviceManager>();
        manager->setDeviceDirectory((dir / "devices").string());
        looper = new XLooper("Application");
        looper->StartupInit();
        ui.setPump([this] { looper->ProcessMessages(false); });
        ui.answer("Qorvex Connect...", qx::kDialogClosed); // connect without a first transfer
        link = std::make_unique<DeviceLink>(ui, *manager);
        link->startUp(*looper);
        link->watcher().registerParams(false);
    }

    ~World()
    {
        link->shutdown();
        link.reset();
        manager.reset();
        sim->stop();
        looper->Quit();
        tree.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

World& world()
{
    static World* w = new World;
    return *w;
}

void BM_FullSend(benchmark::State& state)
{
    World& w = world();
    int packets = 2; // the two bulk markers
    for (const auto& entry : w.link->watcher().mainMapEntries())
        if (!qx::wire::IsNeverSentWireId(entry.first))
            ++packets;
    const double floorMs = packets * 5.0;
    double ratio = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        w.link->sendAll();
        w.link->waitForSendAll(60000);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        ratio = ms / floorMs;
    }
    state.counters["packets"] = packets;
    state.counters["ratio_to_floor"] = ratio;
}
BENCHMARK(BM_FullSend)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FullReadAll(benchmark::State& state)
{
    World& w = world();
    constexpr int kUnitPackets = 144;
    const double floorMs = kUnitPackets * 5.0;
    double ratio = 0;
    for (auto _ : state)
    {
        const int before = w.link->readAllFinishedCount();
        const auto start = Clock::now();
        w.link->readAll();
        // The transfer is complete when the last dump record has been applied; the link's own
        // pause before it is ready again follows. Until this transfer's first packet arrives the
        // dump counter still shows the end of the previous one, so it only counts once it has
        // been seen below the end.
        bool begun = false;
        qx::WaitResponsive(
            w.ui,
            [&] {
                const bool pastEnd = w.link->watcher().dumpCounter() > DeviceCommWatcher::kDumpRecordsLast;
                begun = begun || !pastEnd;
                return (begun && pastEnd) || w.link->readAllFinishedCount() > before;
            },
            60000, 1);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        ratio = ms / floorMs;
        qx::WaitResponsive(
            w.ui, [&] { return w.link->readAllFinishedCount() > before; }, 60000, 1);
    }
    state.counters["packets"] = kUnitPackets;
    state.counters["ratio_to_floor"] = ratio;
}
BENCHMARK(BM_FullReadAll)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
