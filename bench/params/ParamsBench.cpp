// Look-ups by path, the change scan of the device link's 100 ms pass, and value texts.

#include "params/XParamGroup.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Counts heap allocations so the text benchmarks can show they make none per call.
static std::atomic<long> g_allocations{0};

// Replaces the allocator for the whole program, so allocations made by libraries and other threads
// through it count too. Relaxed order is enough because only the total is read. A size of zero
// becomes 1, since malloc(0) may return null, which would be taken for a failure.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both forms of delete must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr int kRowsPerGroup = 130;
const char* const kGroupNames[] = {"BenchInputA",  "BenchInputB",  "BenchOutput1", "BenchOutput2",
                                   "BenchOutput3", "BenchOutput4", "BenchOutput5", "BenchOutput6",
                                   "BenchQX1",     "BenchGlobal",  "BenchPreset",  "BenchSlave"};

/** A tree shaped like the editor's: twelve groups of 130 rows under their own prefixes. */
struct Tree
{
    Tree()
    {
        // One row more than is filled in: AddParams receives a bare pointer and no count, so the
        // last row, left at its defaults, marks the end.
        rows.resize(kRowsPerGroup + 1);
        for (int i = 0; i < kRowsPerGroup; ++i)
        {
            ParamDesc& d = rows[size_t(i)];
            d.id = i;
            std::snprintf(d.name, sizeof d.name, "Param%03dValue", i);
            d.type = i % 3 == 0 ? PT_LEVEL_DB : PT_NUMBER;
            d.min = -20;
            d.max = 20;
            d.steps = 41;
        }
        for (const char* name : kGroupNames)
        {
            groups.push_back(std::make_unique<XParamGroup>(name));
            // The twelve groups are built from the same rows; only the prefix makes their paths
            // differ.
            groups.back()->AddParams(rows.data(), name);
        }
    }
    std::vector<ParamDesc> rows;
    std::vector<std::unique_ptr<XParamGroup>> groups;
};

// Built on first use and then shared, so values set by one benchmark are still there in the next.
Tree& SharedTree()
{
    static Tree tree;
    return tree;
}

void BM_FindParamByPath(benchmark::State& state)
{
    // Called only so that the groups exist before the look-ups begin.
    SharedTree();
    int i = 0;
    for (auto _ : state)
    {
        // The path is formatted inside the timed call, so that cost is included. The two
        // remainders run through 390 different paths before they repeat, starting at
        // BenchOutput1\Param000Value.
        XParam* p = FindParam("BenchOutput%d\\Param%03dValue", 1 + i % 6, i % kRowsPerGroup);
        benchmark::DoNotOptimize(p);
        ++i;
    }
}
BENCHMARK(BM_FindParamByPath);

void BM_FindParamMixedCase(benchmark::State& state)
{
    SharedTree();
    // The same path as BenchInputB\Param129Value, the last row of its group, in different letter
    // case.
    for (auto _ : state)
        benchmark::DoNotOptimize(FindParam("BENCHINPUTB\\param129VALUE"));
}
BENCHMARK(BM_FindParamMixedCase);

void BM_CollectChangedSinceAllGroups(benchmark::State& state)
{
    Tree& tree = SharedTree();
    // A handful of recent changes among ~1500 parameters, as in a typical 100 ms pass.
    for (int k = 0; k < 8; ++k)
        tree.groups[size_t(k)]->FindParam(k * 7)->SetValueRaw(double(k % 5), false);
    XList<XParam*> changed;
    // Room for more than the 1560 parameters of the tree, so the list need not grow while timed.
    changed.reserve(4096);
    // Taken from the parameter that the first edit above went to, so the scan reaches back to that
    // parameter's last change.
    const uint32_t since = tree.groups[0]->FindParam(0)->GetLastChangeTime();
    for (auto _ : state)
    {
        // False for the first group and true for the rest, so each pass starts a new list instead
        // of adding to the previous one.
        bool append = false;
        for (auto& g : tree.groups)
        {
            g->CollectChangedSince(changed, since, append);
            append = true;
        }
        benchmark::DoNotOptimize(changed.data());
    }
    state.counters["params"] = double(tree.groups.size() * kRowsPerGroup);
}
BENCHMARK(BM_CollectChangedSinceAllGroups);

void FormatBench(benchmark::State& state, int32_t type, double min, double max, int32_t steps)
{
    ParamDesc d;
    d.type = type;
    d.min = min;
    d.max = max;
    d.steps = steps;
    FloatParam p(&d);
    double v = min;
    // Dividing by 997 gives values off the parameter's own steps and so a variety of texts: for
    // -120 to 0 the increment is about 0.12.
    const double step = (max - min) / 997.0;
    p.FormatValue(v); // first use creates the per-thread buffer
    // Read after the warm-up call, so one-time set-up is not charged to the timed calls.
    const long before = g_allocations.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(p.FormatValue(v));
        v = v + step > max ? min : v + step;
    }
    // Iterations are known only after the loop. A result of 0 means that no timed call allocated.
    state.counters["allocs/call"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
}

void BM_FormatLevel(benchmark::State& s) { FormatBench(s, PT_LEVEL_DB, -120, 0, 100); }
void BM_FormatFrequency(benchmark::State& s) { FormatBench(s, PT_FREQUENCY, 20, 20000, 513); }
void BM_FormatPan(benchmark::State& s) { FormatBench(s, PT_PAN, 0, 100, 101); }
BENCHMARK(BM_FormatLevel);
BENCHMARK(BM_FormatFrequency);
BENCHMARK(BM_FormatPan);

void BM_LabelText(benchmark::State& state)
{
    ParamDesc d;
    d.type = PT_LEVEL_DB;
    d.min = -15;
    d.max = 15;
    d.steps = 61;
    FloatParam p(&d);
    // Whatever the first call has to set up happens before the count is read.
    p.GetLabelText();
    const long before = g_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(p.GetLabelText());
    state.counters["allocs/call"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_LabelText);
} // namespace
