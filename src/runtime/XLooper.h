#pragma once
// Message loop with its own port, queue, timers and (once Run) its own thread.

#include "runtime/XHandler.h"
#include "runtime/XMemory.h"
#include "runtime/XMutex.h"

#include <atomic>
#include <memory>
#include <unordered_map>

class XMessageQue;

namespace qx {
struct LooperThread;
}

/** Looper states. */
enum : int32_t
{
    X_LOOPER_STARTING = 1,
    X_LOOPER_FIRING_TIMERS = 2,
    X_LOOPER_DISPATCHING = 3,
    X_LOOPER_IN_PULSE = 4,
};

/** A message loop. Handlers attached to it receive their messages and timers on its thread.
    A looper that is Run must be created with new: it deletes itself when its loop ends. */
class XLooper : public XHandler
{
public:
    /** The looper gets a port "LooperPort" of the given capacity, attaches itself as a handler
        and enters the process-wide looper list. */
    explicit XLooper(const XString& name, int32_t priority = 3, int32_t capacity = 255);
    ~XLooper() override;

    // Virtual operations
    virtual bool AcceptMessage(XMessage* message)
    {
        (void)message;
        return true;
    }
    virtual bool QuitRequested() { return true; }
    /** On the looper's thread (or for a looper that never ran): deletes the looper. From another
        thread: posts X_LOOPER_QUIT and waits until the looper's thread has ended. */
    virtual void Quit();
    /** Starts the looper's thread. */
    virtual void Run();
    /** Called on the looper's thread before its first pass (reserves the read buffer, records
        the thread id, writes the boot line). */
    virtual void StartupInit();
    virtual void QuitLooper() { Quit(); }
    /** Called at the end of every pass; returning true makes the next pass not wait. */
    virtual bool Pulse() { return false; }
    /** Hands a message to the handler's delegate for its code, else its MessageReceived; with
        no handler, to the preferred handler or else the looper. */
    virtual void DispatchMessage(XMessage* message, XHandler* handler);
    /** One pass: wait for a packet or the next timer (when wait), fire due timers, drain the
        port, dispatch the queue, Pulse. False when the looper must stop. */
    virtual bool ProcessMessages(bool wait);
    /** Removes the first timer of that target and id; false when none. */
    virtual bool RemoveTimer(XHandler* target, int32_t timerId);

    void MessageReceived(XMessage* message) override;

    // Handlers
    /** Attaches a handler that has no looper; false otherwise. Any thread. */
    bool AddHandler(XHandler* handler);
    /** Detaches a handler of this looper (and removes its timers); false when not found. */
    bool RemoveHandler(XHandler* handler);
    XHandler* FindHandler(int32_t id);
    /** First handler whose name matches without case. */
    XHandler* FindHandlerByName(const XString& name);
    void SetPreferredHandler(XHandler* handler) { preferredHandler = handler; }
    XHandler* PreferredHandler() const { return preferredHandler; }
    int32_t CountHandlers();

    // Timers (all take the looper lock; any thread)
    /** Fires target->TimerFired(timerId) after periodMs, then every periodMs unless one-shot.
        Replaces a timer of the same target and id. Only for targets attached to this looper. */
    void AddTimer(XHandler* target, int32_t timerId, uint32_t periodMs, bool oneShot = false);
    void RemoveTimers(XHandler* target);
    /** Removes the timer later, on the looper's thread (posts a 'Tmer' message). */
    void CancelTimerAsync(XHandler* target, int32_t timerId);
    int32_t CountTimers();
    /** Milliseconds until the first timer is due (0 when it is overdue), -1 without timers. */
    int32_t MillisecondsToNextTimer();

    // Watchers: after dispatch, a copy marked "isEcho" goes to every handler watching the code.
    void AddWatcher(uint32_t what, XHandler* handler);
    void RemoveWatcher(uint32_t what, XHandler* handler);

    /** Posts a message for a given handler of this looper (null = the preferred handler). */
    XStatus PostMessage(XMessage* message, XHandler* target);
    using XHandler::PostMessage;

    void Lock() { lock.Lock(); }
    void Unlock() { lock.Unlock(); }
    XMutex& LooperLock() { return lock; }

    int32_t Port() const { return port; }
    int32_t State() const { return state.load(); }
    int32_t Priority() const { return priority; }
    /** Thread the looper runs on: recorded by StartupInit, 0 before. */
    int32_t ThreadId() const { return threadId.load(); }
    /** True when called on the looper's thread. */
    bool IsLooperThread() const;
    /** True once Run started a thread for it. */
    bool HasThread() const { return thread != nullptr; }
    XMessage* CurrentMessage() const { return currentMessage; }
    /** Keeps the current message: the looper will neither delete nor echo it; the caller owns it. */
    XMessage* DetachCurrentMessage();
    XMessageQue* Queue() const { return queue.get(); }

protected:
    /** The body of the looper's thread. */
    void LooperBody();

private:
    struct Timer
    {
        Timer* next = nullptr;
        uint32_t due = 0;
        XHandler* target = nullptr;
        int32_t timerId = 0;
        uint32_t period = 0;
        bool oneShot = false;
    };

    void InsertTimer(Timer* timer);
    void FireTimers();
    void ReadPacketsIntoQueue(int32_t timeoutMs);
    void DispatchAndEcho(XMessage* message);
    void Echo(XMessage* message);
    void Unlink();

    std::atomic<int32_t> state{X_LOOPER_STARTING};
    XMemory readBuffer;
    std::unordered_map<int32_t, XHandler*> handlers;
    std::unordered_map<uint32_t, XList<XHandler*>> watchers;
    std::unique_ptr<XMessageQue> queue;
    XMessage* currentMessage = nullptr;
    std::atomic<int32_t> threadId{0};
    int32_t priority;
    int32_t port;
    XHandler* preferredHandler = nullptr;
    XLooper* nextLooper = nullptr;
    Timer* timers = nullptr;
    Timer* firing = nullptr; // periodic timers fired in this pass, re-inserted after it
    std::atomic<int32_t> passDepth{0};
    XMutex lock;
    std::atomic<bool> quitPending{false};
    std::shared_ptr<qx::LooperThread> thread;

    friend XLooper* FindLooper(const XString& name);
    friend XLooper* FindLooperByPort(int32_t port);
    friend void QuitAllLoopers(XLooper* except);
    friend XList<XLooper*> AllLoopers();
};

/** Looper by exact name, null when none. */
XLooper* FindLooper(const XString& name);
XLooper* FindLooperByPort(int32_t port);
/** "Looper" or "Looper\handler": the looper by exact name, then its handler by name without
    case. An empty path finds nothing. */
XHandler* FindHandlerByPath(const XString& path);
/** Quits every looper but one (null = all) and empties the list. */
void QuitAllLoopers(XLooper* except);
/** A snapshot of the looper list, newest first. */
XList<XLooper*> AllLoopers();
