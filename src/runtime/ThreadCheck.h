#pragma once
// Checks that an entry point runs on the thread its header names. A thread takes a role when it
// starts: the GUI thread is the process's main thread (or the one the application records),
// the device link's receive thread and the USB worker mark themselves, and a test thread that
// plays one of them says so with ScopedThreadRole. QX_ASSERT_THREAD(Gui | Receive | UsbWorker)
// is active in Debug builds (and wherever QX_THREAD_CHECKS is defined); a fault is written to
// stderr with the place and ends the program, so that the test or the developer sees it at once.

#include <cstdint>

namespace qx {

enum class ThreadKind : uint8_t
{
    Gui = 1,       // the GUI library's event loop (also the application looper's pump)
    Receive = 2,   // the device link's "RPCUSB" receive thread
    UsbWorker = 4, // the USB worker that moves packets between the pipes and the ports
};

/** Makes the calling thread the GUI thread (the application at start-up). */
void RecordGuiThread();
/** Gives the calling thread a role besides the ones it has (for the rest of its life). */
void MarkThisThread(ThreadKind kind);
/** True when the calling thread has that role. */
bool IsThread(ThreadKind kind);

/** Gives the calling thread a role for a scope: a test thread that plays the receive thread. */
class ScopedThreadRole
{
public:
    explicit ScopedThreadRole(ThreadKind kind);
    ~ScopedThreadRole();
    ScopedThreadRole(const ScopedThreadRole&) = delete;
    ScopedThreadRole& operator=(const ScopedThreadRole&) = delete;

private:
    uint8_t saved;
};

/** Reports a call on the wrong thread and ends the program. */
[[noreturn]] void ThreadCheckFailed(ThreadKind kind, const char* file, int line, const char* function);

} // namespace qx

#if !defined(NDEBUG) || defined(QX_THREAD_CHECKS)
#define QX_THREAD_CHECKS_ON 1
#define QX_ASSERT_THREAD(kind)                                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!::qx::IsThread(::qx::ThreadKind::kind))                                                                   \
            ::qx::ThreadCheckFailed(::qx::ThreadKind::kind, __FILE__, __LINE__, __func__);                             \
    } while (false)
#else
#define QX_THREAD_CHECKS_ON 0
#define QX_ASSERT_THREAD(kind) ((void)0)
#endif
