// The editor's link connecting to the simulated unit with the unit's default timing, from the
// unit appearing to "connected to unit" after an upload. Each phase is reported in ms:
//   open      until the pipes are open and have settled
//   identity  LinkWord, its quiet time, IdentifyRequest and the unit's Identity
//   compare   registering, its pause and the unit's compare memory (PresetDataRequest 0)
//   presets   the preset list (80 PresetInfo and 80 PresetFlags answers)
//   readall   the read-everything (144 ParamDump packets) and its finishing pause
// against the floor: the fixed quiet times plus every packet the unit sends at 5 ms each.

#include "device/AnsweringDeviceUI.h"
#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetReceiveThread.h"
#include "device/presets/PresetsManager.h"
#include "device/sync/DeviceLink.h"
#include "device/usb/UsbDeviceManager.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "runtime/XLooper.h"

#include "SimServer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPacketMs = 5;
constexpr int kIdentityPackets = 1;
constexpr int kComparePackets = 499;
constexpr int kPresetPackets = 160;
constexpr int kDumpPackets = 144;

enum Phase
{
    kOpen,
    kIdentity,
    kCompare,
    kPresets,
    kReadAll,
    kPhases
};

const char* const kPhaseNames[kPhases] = {"open_ms", "identity_ms", "compare_ms", "presets_ms", "readall_ms"};

// The quiet times and fixed pauses that stay, per phase, plus the unit's packets.
std::array<double, kPhases> FloorMs()
{
    const qx::LinkTiming& t = qx::linkTiming();
    return {
        double(t.openSettleMs),
        double(t.connectPauseMs + kIdentityPackets * kPacketMs),
        double(t.registerPauseMs + t.transferFinishPauseMs + kComparePackets * kPacketMs),
        double(kPresetPackets * kPacketMs),
        double(t.transferFinishPauseMs + kDumpPackets * kPacketMs),
    };
}

struct World
{
    std::filesystem::path dir;
    std::vector<std::unique_ptr<ChannelInput>> inputs;
    std::vector<std::unique_ptr<ChannelOutput>> outputs;
    std::vector<std::unique_ptr<CompareChannelInput>> compareInputs;
    std::vector<std::unique_ptr<CompareChannelOutput>> compareOutputs;
    std::unique_ptr<qx::GlobalParamGroups> globals;
    std::unique_ptr<qx::sim::SimServer> sim;
    XLooper* looper = nullptr;

    World()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qxconnectbench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        for (const char* name : {"InputA", "InputB"})
            inputs.push_back(std::make_unique<ChannelInput>(name));
        for (int i = 1; i <= 6; ++i)
            outputs.push_back(std::make_unique<ChannelOutput>("Output" + std::to_string(i)));
        for (int i = 0; i < 2; ++i)
            compareInputs.push_back(
                std::make_unique<CompareChannelInput>(i, "CompreInputChannel" + std::to_string(i + 1)));
        for (int i = 0; i < 6; ++i)
            compareOutputs.push_back(
                std::make_unique<CompareChannelOutput>(i, "CompreOutputChannel" + std::to_string(i + 1)));
        globals = std::make_unique<qx::GlobalParamGroups>();
        PresetsManager::instance().ensureEntries();

        // The unit as a user starts it: meters and display running.
        qx::sim::SimConfig c;
        c.deviceDir = (dir / "devices").string();
        c.name = "unit";
        sim = std::make_unique<qx::sim::SimServer>(c);
        XString error;
        sim->start(error);
        looper = new XLooper("Application");
        looper->StartupInit();
    }

    ~World()
    {
        sim->stop();
        looper->Quit();
        globals.reset();
        compareOutputs.clear();
        compareInputs.clear();
        outputs.clear();
        inputs.clear();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

World& world()
{
    static World* w = new World;
    return *w;
}

void BM_ConnectUpload(benchmark::State& state)
{
    World& w = world();
    const std::array<double, kPhases> floor = FloorMs();
    double floorTotal = 0;
    for (double f : floor)
        floorTotal += f;

    std::array<double, kPhases> phase{};
    double total = 0;
    for (auto _ : state)
    {
        PresetsManager::instance().resetAll();
        UsbDeviceManager manager;
        manager.setDeviceDirectory((w.dir / "devices").string());
        qx::AnsweringDeviceUI ui;
        ui.answer("Qorvex Connect...", qx::kDialogYes); // upload
        DeviceLink link(ui, manager);

        // Each phase ends at the first pump step that sees its answer complete.
        std::array<Clock::time_point, kPhases> ends{};
        std::array<bool, kPhases> seen{};
        const auto start = Clock::now();
        auto mark = [&](Phase p, bool done) {
            if (done && !seen[p])
            {
                seen[p] = true;
                ends[p] = Clock::now();
            }
        };
        ui.setPump([&] {
            w.looper->ProcessMessages(false);
            link.idleTick();
            mark(kOpen, manager.movesPackets());
            if (link.linkUp() && seen[kOpen])
            {
                DeviceCommWatcher& watcher = link.watcher();
                mark(kIdentity, watcher.identityCode() != 0);
                mark(kCompare, watcher.compareTransfersFinished() > 0);
                mark(kPresets, link.presetReader().percent() >= 100);
                mark(kReadAll, link.readAllFinishedCount() > 0);
            }
        });
        link.startUp(*w.looper);
        qx::WaitResponsive(
            ui, [&] { return seen[kReadAll] || !link.linkUp(); }, 60000, 1);
        if (!seen[kReadAll])
        {
            state.SkipWithError("the link did not finish connecting");
            break;
        }
        // The open phase starts with the unit there; each later one where the previous ended.
        Clock::time_point from = start;
        for (int p = 0; p < kPhases; ++p)
        {
            const Clock::time_point to = seen[p] ? ends[p] : from;
            phase[p] = std::chrono::duration<double, std::milli>(to - from).count();
            from = to;
        }
        total = std::chrono::duration<double, std::milli>(ends[kReadAll] - start).count();
        state.SetIterationTime(total / 1000.0);
        link.shutdown();
    }
    for (int p = 0; p < kPhases; ++p)
        state.counters[kPhaseNames[p]] = phase[p];
    state.counters["total_ms"] = total;
    state.counters["floor_ms"] = floorTotal;
    state.counters["ratio_to_floor"] = total / floorTotal;
}
BENCHMARK(BM_ConnectUpload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
