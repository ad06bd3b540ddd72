// Message throughput: post-and-dispatch between two loopers, and the flat form of a
// 128-byte message (which must not touch the heap when posted).

#include "runtime/XHandler.h"
#include "runtime/XLooper.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageTarget.h"
#include "runtime/XPort.h"
#include "runtime/XThread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};
} // namespace

void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {
constexpr uint32_t kPing = XFourCC("ping");
constexpr uint32_t kPong = XFourCC("pong");

// The echo side: every ping is answered with a pong posted to the other looper's handler.
struct Echo : XHandler
{
    XHandler* peer = nullptr;
    void MessageReceived(XMessage* m) override
    {
        if (m->what == kPing && peer)
        {
            XMessage pong(kPong);
            pong.AddInt32("n", m->FindInt32("n"));
            peer->PostMessage(&pong);
        }
    }
};

struct Counter : XHandler
{
    std::atomic<int64_t> received{0};
    void MessageReceived(XMessage* m) override
    {
        if (m->what == kPong)
            received.fetch_add(1, std::memory_order_release);
    }
};

XMessage messageOfSize(int32_t total)
{
    XMessage m(XFourCC("flat"));
    m.AddInt32("a", 1);
    m.AddFloat("b", 2.0f);
    const int32_t rest = total - m.FlattenedSize() - 26; // node header + 1-character name
    std::string fill(size_t(rest), 'x');
    m.AddRaw("r", fill.data(), rest);
    return m;
}
} // namespace

// Round trip: this thread posts a ping to looper A's handler, which posts a pong to looper B's
// handler; the iteration ends when B has handled it.
static void BM_PostAndDispatchBetweenLoopers(benchmark::State& state)
{
    auto* a = new XLooper("benchA");
    auto* b = new XLooper("benchB");
    Echo echo;
    Counter counter;
    a->AddHandler(&echo);
    b->AddHandler(&counter);
    echo.peer = &counter;
    a->Run();
    b->Run();
    XMessage ping(kPing);
    ping.AddInt32("n", 1);
    int64_t sent = 0;
    for (auto _ : state)
    {
        echo.PostMessage(&ping);
        ++sent;
        while (counter.received.load(std::memory_order_acquire) < sent)
        {
        }
    }
    state.SetItemsProcessed(sent);
    a->Quit();
    b->Quit();
}
BENCHMARK(BM_PostAndDispatchBetweenLoopers)->UseRealTime();

static void BM_Flatten128(benchmark::State& state)
{
    const XMessage m = messageOfSize(128);
    uint8_t buffer[128];
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m.Flatten(buffer, sizeof buffer));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 128);
}
BENCHMARK(BM_Flatten128);

static void BM_Unflatten128(benchmark::State& state)
{
    const XMessage m = messageOfSize(128);
    uint8_t buffer[128];
    m.Flatten(buffer, sizeof buffer);
    XMessage out;
    for (auto _ : state)
        benchmark::DoNotOptimize(out.Unflatten(buffer, sizeof buffer));
    state.SetBytesProcessed(int64_t(state.iterations()) * 128);
}
BENCHMARK(BM_Unflatten128);

// Post of a 128-byte message: the flat buffer lives on the stack. The counter shows heap
// allocations per post; the port's own packet copy accounts for them, not the flat form.
static void BM_Post128(benchmark::State& state)
{
    const XMessage m = messageOfSize(128);
    const int32_t port = CreatePort("benchPost", 255);
    XMemory buffer;
    buffer.Reserve(256);
    int32_t code = 0;
    const uint64_t heapBefore = qx::PostHeapFlattenCount();
    const uint64_t allocBefore = allocations.load();
    for (auto _ : state)
    {
        m.Post(port);
        ReadPort(port, &code, buffer, 0);
    }
    state.counters["heapFlattens"] = double(qx::PostHeapFlattenCount() - heapBefore);
    state.counters["allocsPerPost"] =
        benchmark::Counter(double(allocations.load() - allocBefore) / double(state.iterations()));
    DeletePort(port);
}
BENCHMARK(BM_Post128);
