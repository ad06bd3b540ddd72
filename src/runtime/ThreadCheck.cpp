/*
 * Keeps each thread's roles as a bit mask in thread-local storage, plus one shared id for the GUI
 * thread, and aborts the program when a check fails.
 */
#include "runtime/ThreadCheck.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace qx {
namespace {
thread_local uint8_t tRoles = 0;

// The main thread is the GUI thread until the application records another one. Static
// initialisation runs on the main thread.
std::atomic<std::thread::id> gGuiThread{std::this_thread::get_id()};

const char* NameOf(ThreadKind kind)
{
    switch (kind)
    {
    case ThreadKind::Gui: return "the GUI thread";
    case ThreadKind::Receive: return "the receive thread";
    case ThreadKind::UsbWorker: return "the USB worker";
    }
    return "?";
}
} // namespace

void RecordGuiThread() { gGuiThread.store(std::this_thread::get_id()); }

// Roles add up: Receive (2) and UsbWorker (4) give 6, and IsThread then accepts both.
void MarkThisThread(ThreadKind kind) { tRoles = uint8_t(tRoles | uint8_t(kind)); }

bool IsThread(ThreadKind kind)
{
    if ((tRoles & uint8_t(kind)) != 0)
        return true;
    return kind == ThreadKind::Gui && gGuiThread.load() == std::this_thread::get_id();
}

ScopedThreadRole::ScopedThreadRole(ThreadKind kind) : saved(tRoles) { MarkThisThread(kind); }

// Restores the whole earlier mask, so nested scopes unwind correctly and roles marked inside the
// scope end with it.
ScopedThreadRole::~ScopedThreadRole() { tRoles = saved; }

void ThreadCheckFailed(ThreadKind kind, const char* file, int line, const char* function)
{
    std::fprintf(stderr, "Thread check failed: %s must run on %s (%s:%d)\n", function, NameOf(kind), file, line);
    // Flushed by hand because abort() need not flush streams.
    std::fflush(stderr);
    std::abort();
}

} // namespace qx
