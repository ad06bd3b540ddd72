/*
 * Holds two independent process-wide flags, both false at start; relaxed order suffices while no
 * other data is published through them.
 */
#include "runtime/XRuntime.h"

#include <atomic>

namespace {
std::atomic<bool> quitting{false};
std::atomic<bool> booting{false};
} // namespace

bool XQuitting() { return quitting.load(std::memory_order_relaxed); }
void XSetQuitting(bool on) { quitting.store(on, std::memory_order_relaxed); }
bool XBooting() { return booting.load(std::memory_order_relaxed); }
void XSetBooting(bool on) { booting.store(on, std::memory_order_relaxed); }
