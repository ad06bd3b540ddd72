// Edit-to-socket latency: how long a local parameter change takes to reach the unit's pipe
// through the watcher (at once, or merged by the 100 ms idle pass), the transmit port and the
// USB worker (one packet per 5 ms pass), timed at a scripted unit listening on the pipe.
// BM_EditToSocketLatency: single edits at any moment of the idle cycle (median, 99th
// percentile). BM_DragToSocket: continuous drags, a change every 8 ms for a second: the first
// value at the unit (goal: median under 15 ms, 99th percentile under 25 ms), every later
// value (goal: 99th percentile under 105 ms) and the values of the parameter in the drag's
// second (goal: at most 11).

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
#include <atomic>
#include <cstring>
#include <mutex>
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

void BM_DragToSocket(benchmark::State& state)
{
    Link link;
    if (!link.ok)
    {
        state.SkipWithError("the scripted unit did not connect");
        return;
    }
    XParam* freq = ::FindParam("InputA\\HPFFreq");
    struct Arrival
    {
        Clock::time_point at;
        float value;
    };
    std::mutex mutex;
    std::vector<Arrival> arrivals;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop)
            if (const auto packet = link.peer->receive(20))
                if (packet->size() >= 19 && (*packet)[10] == 5 && (*packet)[12] == 86)
                {
                    float v;
                    std::memcpy(&v, packet->data() + 15, 4);
                    std::lock_guard lock(mutex);
                    arrivals.push_back({Clock::now(), v});
                }
    });
    std::vector<double> first, later, perSecond;
    std::mt19937 random(7);
    bool up = true;
    for (auto _ : state)
    {
        // A pause as between two gestures: the pass after the last drag has nothing left of it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 100));
        {
            std::lock_guard lock(mutex);
            arrivals.clear();
        }
        struct Edit
        {
            Clock::time_point at;
            float value;
        };
        std::vector<Edit> edits;
        const auto start = Clock::now();
        double value = up ? 20.0 : 190.0;
        for (auto next = start; next < start + std::chrono::seconds(1); next += std::chrono::milliseconds(8))
        {
            std::this_thread::sleep_until(next);
            value += up ? 0.5 : -0.5;
            const auto at = Clock::now();
            if (freq->SetValue(value, true))
                edits.push_back({at, float(freq->GetValue())});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the last values arrive
        std::vector<Arrival> got;
        {
            std::lock_guard lock(mutex);
            got = arrivals;
        }
        if (edits.empty() || got.empty())
        {
            state.SkipWithError("a drag never reached the unit");
            break;
        }
        const auto ms = [](Clock::time_point from, Clock::time_point to) {
            return std::chrono::duration<double, std::milli>(to - from).count();
        };
        first.push_back(ms(edits.front().at, got.front().at));
        // A later value has arrived once the unit holds it or one beyond it.
        for (size_t i = 1; i < edits.size(); ++i)
            for (const Arrival& a : got)
                if (a.at >= edits[i].at && (up ? a.value >= edits[i].value : a.value <= edits[i].value))
                {
                    later.push_back(ms(edits[i].at, a.at));
                    break;
                }
        perSecond.push_back(double(std::count_if(
            got.begin(), got.end(), [&](const Arrival& a) { return a.at < start + std::chrono::seconds(1); })));
        state.SetIterationTime(ms(start, Clock::now()) / 1000.0);
        up = !up;
    }
    stop = true;
    reader.join();
    state.counters["first_p50_ms"] = Percentile(first, 0.50);
    state.counters["first_p99_ms"] = Percentile(first, 0.99);
    state.counters["later_p99_ms"] = Percentile(later, 0.99);
    state.counters["later_max_ms"] = Percentile(later, 1.0);
    state.counters["values_per_s_max"] = Percentile(perSecond, 1.0);
}
BENCHMARK(BM_DragToSocket)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
