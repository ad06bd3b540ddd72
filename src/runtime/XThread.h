#pragma once
// Threads: the runnable interface, XThread, priority levels and the process-wide thread registry.

#include "runtime/XTypes.h"

#include <atomic>
#include <functional>
#include <memory>

/** What a thread runs: Run on the new thread, then Finished on the same thread. */
class IThreadCallback
{
public:
    virtual ~IThreadCallback() = default;
    virtual void Run(void* argument) = 0;
    virtual void Finished(void* argument) { (void)argument; }
};

namespace qx {
struct ThreadState;
}

/** A named thread with a priority level (0 lowest ... 6 highest, 3 normal). */
class XThread
{
public:
    explicit XThread(const XString& name = "XThread", int32_t priority = 3);
    /** Asks the thread to stop and waits for it to end (not when called from the thread itself). */
    virtual ~XThread();
    XThread(const XThread&) = delete;
    XThread& operator=(const XThread&) = delete;

    /** Starts the thread; with autoDelete the object deletes itself when the thread ends.
        Returns X_FAILURE when it is already running. */
    XStatus Start(IThreadCallback* runnable, void* argument = nullptr, bool autoDelete = false);
    /** Starts the thread running a function (no Finished callback). */
    XStatus Start(std::function<void()> body, bool autoDelete = false);

    void RequestStop() { stopRequested.store(true); }
    bool StopRequested() const { return stopRequested.load(); }
    bool IsRunning() const { return running.load(); }
    bool HasEnded() const { return ended.load(); }
    /** Waits until the thread has ended; timeoutMs -1 waits forever. True when it has ended
        (or was never started). */
    bool WaitForEnd(int32_t timeoutMs = -1);

    const XString& Name() const { return name; }
    int32_t Priority() const { return priority; }
    /** Operating-system id of the thread, 0 before it started. */
    int32_t ThreadId() const { return threadId.load(); }

private:
    XStatus Launch(IThreadCallback* callback, void* arg, std::function<void()> body, bool deleteWhenDone);
    void Body();

    XString name;
    int32_t priority;
    std::shared_ptr<qx::ThreadState> state;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> autoDelete{false};
    std::atomic<int32_t> threadId{0};
    IThreadCallback* runnable = nullptr;
    void* argument = nullptr;
    std::function<void()> function;
};

/** Id of the calling thread (the kernel thread id on Linux). */
int32_t XCurrentThreadId();
/** Sleeps the calling thread. */
void XSleep(uint32_t milliseconds);

/** One entry of the thread registry. */
struct XThreadInfo
{
    XString name;
    int32_t priority = 3;
    int32_t threadId = 0;
};

namespace qx {
/** Enters a thread in the registry (names cut to 128 characters). */
void RegisterThread(const XString& name, int32_t priority, int32_t threadId);
/** Called by the creating thread before a thread starts: the first time, enters the calling
    thread as "Main" with level 3. */
void NoteThreadCreation();
/** Removes a thread's entry (when the thread ends). */
void UnregisterThread(int32_t threadId);
/** A copy of the registry. */
XList<XThreadInfo> ThreadRegistry();
/** Name of a registered thread, empty when unknown. */
XString ThreadName(int32_t threadId);

/** The nice value a priority level asks for. Only raising the nice value (lowering priority)
    is allowed to an unprivileged process, so levels above normal are tried and silently left at
    the default when refused. */
int PriorityLevelToNice(int32_t level);
/** Applies a level to the calling thread; returns false when the system refused it. */
bool ApplyThreadPriority(int32_t level);
} // namespace qx
