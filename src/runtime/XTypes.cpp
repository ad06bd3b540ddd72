/*
 * Supplies milliseconds from a replaceable source, or from the steady clock when none is set.
 */
#include "runtime/XTypes.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<uint32_t (*)()> tickSource{nullptr};
}

void qx::SetTickCountSource(uint32_t (*source)()) { tickSource.store(source); }

uint32_t XTickCount()
{
    if (auto source = tickSource.load(std::memory_order_relaxed))
        return source();
    using namespace std::chrono;
    // The cast keeps the low 32 bits: 4294967301 ms becomes 5.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
