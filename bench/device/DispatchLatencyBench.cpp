// Edit-to-socket latency: how long a local parameter change takes to reach the unit's pipe
// through the idle pass (every 100 ms), the transmit port and the USB worker (one packet per
// 5 ms pass). Reported as the median and the 99th percentile over many edits.

#include "device/dispatch/DeviceCommWatcher.h"
#include "device/rpc/HVRPCUSBConnection.h"
#include "device/usb/UsbDeviceManager.h"
#include "params/XParamGroup.h"
#include "params/ParamTree.h"
#include "platform/ScriptedPeer.h"
#include "runtime/XLooper.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One complete path from parameter to pipe, built afresh for the benchmark. The member order
// matters: usb refers to manager and so comes after it, and the directory, declared first, is
// destroyed last.
struct Link
{
    Link()
    {

        const std::string devices = dir.path() + "/devices";
        ::mkdir(devices.c_str(), 0700);
        manager.setDeviceDirectory(devices);
        peer = std::make_unique<qxtest::ScriptedPeer>(devices);
        watcher = std::make_unique<DeviceCommWatcher>(&usb);
        usb.start();
        // The peer accepts only after the worker has been started. A failed accept skips the
        // second test and leaves ok false, which the benchmark checks before it edits anything.
        ok = peer->accept() && usb.isConnected();
        looper = new XLooper("benchLoop");
        looper->Run();
        looper->AddHandler(watcher.get());
        watcher->registerParams(true);
    }
    // Takes the path down from the editing side: the watcher goes first because it holds a pointer
    // to usb, and the worker is stopped before the peer it talks to disappears.
    ~Link()
    {
        watcher.reset();
        looper->Quit();
        usb.stopThread();
        peer.reset();
    }

    qxtest::TempDeviceDir dir;
    qx::ParamTree tree;
    UsbDeviceManager manager;
    HVRPCUSBConnection usb{manager};
    std::unique_ptr<qxtest::ScriptedPeer> peer;
    std::unique_ptr<DeviceCommWatcher> watcher;
    XLooper* looper = nullptr;
    bool ok = false;
};

// Nearest-rank percentile on a sorted copy, so the caller's order is kept. With 100 samples, p =
// 0.99 gives 0.99 * 99 + 0.5 = 98.51, hence index 98, the second largest; p = 1.0 gives index 99.
double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void BM_EditToSocketLatency(benchmark::State& state)
{
    Link link;
    if (!link.ok)
    {
        state.SkipWithError("the scripted unit did not connect");
        return;
    }
    XParam* freq = ::FindParam("InputA\\HPFFreq");
    std::vector<double> latencies;
    double value = 20.0;
    // The fixed seed repeats the same sequence of delays in each run.
    std::mt19937 random(43);
    for (auto _ : state)
    {
        // Edits land at any moment of the idle cycle, not just after a pass.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 100000));
        // Each edit differs from the one before, so there is a real change to send: 21, 22 and so
        // on up to 190, then back to 20.
        value = value >= 190.0 ? 20.0 : value + 1.0;
        const auto start = Clock::now();
        freq->SetValue(value, true);
        bool seen = false;
        while (!seen)
        {
            const auto packet = link.peer->receive(1000);
            if (!packet)
                break;
            // Other traffic is read and dropped until the edit's packet turns up. The size test
            // comes first because it guards the reads at offsets 10 and 12.
            seen = packet->size() >= 14 && (*packet)[10] == 5 && (*packet)[12] == 86;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        if (!seen)
        {
            state.SkipWithError("an edit never reached the unit");
            return;
        }
        latencies.push_back(ms);
    }
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
}
// Manual time keeps the random sleep out of the result; the fixed 100 iterations give the
// percentiles 100 samples.
BENCHMARK(BM_EditToSocketLatency)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace
