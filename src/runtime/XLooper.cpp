/*
 * Runs message loops: a pass of ProcessMessages fires due timers, moves packets from the port into
 * the queue and dispatches them to handlers, then echoes copies to watchers. Run starts a thread
 * that repeats such passes until one returns false, quitPending is set or the runtime is quitting,
 * and then deletes the looper. The looper's lock guards handlers, timers and watchers and stays
 * held during message and timer callbacks, which call back into methods that lock it again, so it
 * has to be recursive. A separate mutex guards the process-wide looper list.
 */
#include "runtime/XLooper.h"

#include "runtime/XLog.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/XMessageQue.h"
#include "runtime/XPort.h"
#include "runtime/XRuntime.h"
#include "runtime/XThread.h"

#include <condition_variable>
#include <mutex>
#include <strings.h>
#include <thread>

namespace qx {
// Shared by the looper and its thread's closure, so the thread can set done, and Quit can wait for
// it, after the looper itself is deleted.
struct LooperThread
{
    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    bool destroying = false; // the destructor runs on another thread and joins
    bool done = false;
};
} // namespace qx

namespace {
std::mutex& listMutex()
{
    static auto* m = new std::mutex; // never destroyed: looper threads may end during exit
    return *m;
}

XLooper*& listHead()
{
    static XLooper* head = nullptr;
    return head;
}

// Longest wait of a pass without timers; when it runs out, the pass simply goes on to its later
// steps.
constexpr int32_t kIdleWaitMs = 500000;

// Signed distance between two wrapping tick counts.
int32_t ticksUntil(uint32_t due, uint32_t now) { return static_cast<int32_t>(due - now); }
} // namespace

XLooper::XLooper(const XString& looperName, int32_t level, int32_t capacity)
    : XHandler(looperName), queue(std::make_unique<XMessageQue>()), priority(level),
      port(CreatePort("LooperPort", capacity > 0 ? capacity : 255))
{
    AddHandler(this);
    // Listed last, once the port exists and the looper is its own handler, because other threads
    // can find it from here on.
    std::lock_guard hold(listMutex());
    nextLooper = listHead();
    listHead() = this;
}

XLooper::~XLooper()
{
    Unlink();
    auto t = thread;
    if (t && !IsLooperThread())
    {
        // Deleted from outside while running: stop the loop and wait, so nothing runs on a
        // half-destroyed looper afterwards.
        bool join = false;
        {
            std::lock_guard hold(t->mutex);
            if (!t->done)
            {
                // The thread body reads this flag under the same mutex before it decides to delete
                // the looper. When set, the deletion stays with this destructor, which joins the
                // thread below.
                t->destroying = true;
                join = true;
            }
        }
        if (join)
        {
            XMessage quit(X_LOOPER_QUIT);
            quit.Post(port, -1);
        }
        if (t->thread.joinable())
            t->thread.join();
    }
    {
        XSmartLock hold(lock);
        // Surviving handlers lose their looper pointer, so AddHandler on another looper accepts
        // them again.
        for (auto& [hid, h] : handlers)
            if (h != this)
                h->looper.store(nullptr, std::memory_order_release);
        handlers.clear();
        looper.store(nullptr, std::memory_order_release);
        preferredHandler = nullptr;
        for (Timer** list : {&timers, &firing})
            while (*list)
            {
                Timer* next = (*list)->next;
                delete *list;
                *list = next;
            }
    }
    // Unread messages wanting replies release their senders as the port and queue go.
    DeletePort(port);
    queue.reset();
}

// Walks the links rather than the nodes, so the head needs no special case. A second call finds
// nothing to remove, which matters because the thread body unlinks before the destructor does.
void XLooper::Unlink()
{
    std::lock_guard hold(listMutex());
    for (XLooper** link = &listHead(); *link; link = &(*link)->nextLooper)
        if (*link == this)
        {
            *link = nextLooper;
            break;
        }
    nextLooper = nullptr;
}

bool XLooper::IsLooperThread() const { return threadId.load() != 0 && threadId.load() == XCurrentThreadId(); }

bool XLooper::AddHandler(XHandler* handler)
{
    if (!handler || !handler->IsAlive())
        return false;
    {
        XSmartLock hold(lock);
        if (handler->Looper())
            return false;
        handlers[handler->Id()] = handler;
        handler->looper.store(this, std::memory_order_release);
    }
    handler->AttachedToLooper();
    return true;
}

bool XLooper::RemoveHandler(XHandler* handler)
{
    if (!handler)
        return false;
    {
        XSmartLock hold(lock);
        if (handler->Looper() != this)
            return false;
        // The raw pointers to the handler are dropped together under one lock; one left behind
        // would let a later timer, echo or dispatch use a detached handler.
        if (preferredHandler == handler)
            preferredHandler = nullptr;
        RemoveTimers(handler);
        for (auto& [code, list] : watchers)
            std::erase(list, handler);
        handlers.erase(handler->Id());
        handler->looper.store(nullptr, std::memory_order_release);
    }
    handler->DetachedFromLooper();
    return true;
}

XHandler* XLooper::FindHandler(int32_t handlerId)
{
    XSmartLock hold(lock);
    auto it = handlers.find(handlerId);
    return it == handlers.end() ? nullptr : it->second;
}

// The table is unordered, so when several handlers share a name, which of them is returned is
// unspecified.
XHandler* XLooper::FindHandlerByName(const XString& handlerName)
{
    XSmartLock hold(lock);
    for (auto& [hid, h] : handlers)
        if (strcasecmp(h->name.c_str(), handlerName.c_str()) == 0)
            return h;
    return nullptr;
}

int32_t XLooper::CountHandlers()
{
    XSmartLock hold(lock);
    return static_cast<int32_t>(handlers.size());
}

void XLooper::InsertTimer(Timer* timer)
{
    // After every node due at or before it, so timers due together fire in the order added.
    Timer** link = &timers;
    // The signed distance keeps the order across a tick wrap: a timer due at 0xFFFFFFF0 goes
    // before one due at 5, because 5 - 0xFFFFFFF0 is 21, a positive distance.
    while (*link && ticksUntil((*link)->due, timer->due) <= 0)
        link = &(*link)->next;
    timer->next = *link;
    *link = timer;
}

void XLooper::AddTimer(XHandler* target, int32_t timerId, uint32_t periodMs, bool oneShot)
{
    if (!target)
        return;
    XSmartLock hold(lock);
    if (target->Looper() != this)
        return;
    // Adding an id again therefore restarts its period instead of leaving two timers. This also
    // works from inside TimerFired, as the firing list is searched too.
    RemoveTimer(target, timerId);
    auto* t = new Timer;
    t->target = target;
    t->timerId = timerId;
    t->period = periodMs;
    t->oneShot = oneShot;
    t->due = XTickCount() + periodMs;
    InsertTimer(t);
}

bool XLooper::RemoveTimer(XHandler* target, int32_t timerId)
{
    XSmartLock hold(lock);
    for (Timer** list : {&timers, &firing})
        for (Timer** link = list; *link; link = &(*link)->next)
            if ((*link)->target == target && (*link)->timerId == timerId)
            {
                Timer* doomed = *link;
                *link = doomed->next;
                delete doomed;
                return true;
            }
    return false;
}

void XLooper::RemoveTimers(XHandler* target)
{
    XSmartLock hold(lock);
    // After a removal link stays where it is, since it already refers to the following node.
    for (Timer** list : {&timers, &firing})
        for (Timer** link = list; *link;)
            if ((*link)->target == target)
            {
                Timer* doomed = *link;
                *link = doomed->next;
                delete doomed;
            }
            else
                link = &(*link)->next;
}

void XLooper::CancelTimerAsync(XHandler* target, int32_t timerId)
{
    XMessage m(X_TIMER_CANCEL);
    m.AddPointer("pTarget", target);
    m.AddInt32("timerID", timerId);
    // Addressed to the looper's own id, since -1 would let a preferred handler take the message.
    // The target pointer is only compared in RemoveTimer, not dereferenced.
    m.Post(port, Id());
}

// Counts only waiting timers: a periodic timer is on the firing list during its TimerFired call
// and is missing from the result.
int32_t XLooper::CountTimers()
{
    XSmartLock hold(lock);
    int32_t n = 0;
    for (Timer* t = timers; t; t = t->next)
        ++n;
    return n;
}

int32_t XLooper::MillisecondsToNextTimer()
{
    XSmartLock hold(lock);
    if (!timers)
        return -1;
    const int32_t left = ticksUntil(timers->due, XTickCount());
    return left > 0 ? left : 0;
}

// The handler may belong to another looper; Echo then posts to it. RemoveHandler here refuses such
// a handler, so RemoveWatcher is what takes it off the list.
void XLooper::AddWatcher(uint32_t what, XHandler* handler)
{
    if (!handler)
        return;
    XSmartLock hold(lock);
    auto& list = watchers[what];
    if (std::find(list.begin(), list.end(), handler) == list.end())
        list.push_back(handler);
}

void XLooper::RemoveWatcher(uint32_t what, XHandler* handler)
{
    XSmartLock hold(lock);
    auto it = watchers.find(what);
    if (it != watchers.end())
        std::erase(it->second, handler);
}

XStatus XLooper::PostMessage(XMessage* message, XHandler* target)
{
    if (!IsAlive() || !message)
        return X_FAILURE;
    if (target && target->Looper() != this)
        return X_FAILURE;
    return message->Post(port, target ? target->Id() : -1);
}

XMessage* XLooper::DetachCurrentMessage()
{
    XMessage* m = currentMessage;
    // Clearing the field is the signal: DispatchAndEcho sees that its message is no longer current
    // and skips both echo and delete.
    currentMessage = nullptr;
    return m;
}

void XLooper::MessageReceived(XMessage* message)
{
    if (message && message->what == X_TIMER_CANCEL)
    {
        RemoveTimer(static_cast<XHandler*>(message->FindPointer("pTarget")), message->FindInt32("timerID"));
        return;
    }
    XHandler::MessageReceived(message);
}

void XLooper::DispatchMessage(XMessage* message, XHandler* handler)
{
    if (!handler)
        handler = preferredHandler ? preferredHandler : this;
    // A message for a dead handler is dropped here; DispatchAndEcho still frees it.
    if (!handler->IsAlive())
        return;
    if (!handler->CallDelegate(message))
        handler->MessageReceived(message);
}

void XLooper::ReadPacketsIntoQueue(int32_t timeoutMs)
{
    int32_t code = 0;
    if (ReadPort(port, &code, readBuffer, timeoutMs) != X_OK)
        return;
    auto* m = new XMessage;
    // A damaged packet still becomes a (empty) message and is dispatched.
    m->Unflatten(readBuffer.Data(), static_cast<int32_t>(readBuffer.Size()));
    queue->Add(m);
}

void XLooper::FireTimers()
{
    XSmartLock hold(lock);
    // Read once for the whole pass. The next due time counts from it, so missed periods are not
    // made up: period 100, due at 1000 and served at 1350, fires once and is next due at 1450.
    const uint32_t now = XTickCount();
    Timer** keptTail = &firing;
    // A nested pass started from TimerFired finds the outer pass's timers here and must append
    // after them.
    while (*keptTail)
        keptTail = &(*keptTail)->next;
    while (timers && ticksUntil(timers->due, now) <= 0)
    {
        Timer* t = timers;
        timers = t->next;
        t->next = nullptr;
        XHandler* target = t->target;
        // Copied because a one-shot timer is deleted before its handler is called, which leaves
        // the handler free to add the same id again.
        const int32_t timerId = t->timerId;
        if (!target->IsAlive())
        {
            delete t;
            continue;
        }
        if (t->oneShot)
            delete t;
        else
        {
            // Kept aside where RemoveTimer still finds it, in case the handler stops or
            // replaces its own timer while it fires.
            t->due = now + (t->period ? t->period : 1);
            *keptTail = t;
            keptTail = &t->next;
        }
        target->TimerFired(timerId);
        // The handler may have removed the node that holds this tail link, so the tail is searched
        // for afresh.
        keptTail = &firing;
        while (*keptTail)
            keptTail = &(*keptTail)->next;
    }
    while (firing)
    {
        Timer* t = firing;
        // Popped before the insertion, because InsertTimer overwrites next.
        firing = t->next;
        InsertTimer(t);
    }
}

void XLooper::Echo(XMessage* message)
{
    auto it = watchers.find(message->what);
    // Echoes are not echoed again, otherwise a watcher handling its copy could set off endless
    // rounds.
    if (it == watchers.end() || it->second.empty() || message->FindBool("isEcho"))
        return;
    // Iterates over a copy, since a handler may add or remove watchers while it runs.
    const XList<XHandler*> list = it->second;
    for (XHandler* h : list)
    {
        if (!h->IsAlive())
            continue;
        // This copy lives on the stack and is not made the current message, so
        // DetachCurrentMessage cannot hand it out.
        XMessage copy(*message);
        copy.RemoveItem("isEcho");
        copy.AddBool("isEcho", true);
        if (h->Looper() == this)
            DispatchMessage(&copy, h);
        else
            h->PostMessage(&copy);
    }
}

void XLooper::DispatchAndEcho(XMessage* message)
{
    XSmartLock hold(lock);
    XHandler* handler = nullptr;
    if (message->target != -1)
    {
        handler = FindHandler(message->target);
        if (!handler)
        {
            // Its handler is gone; handing it to another handler would be a wrong delivery.
            delete message;
            return;
        }
    }
    // A handler may run a nested loop that dispatches further messages: each dispatch puts
    // back the message it interrupted, so the outer one is still current (and freed) after it.
    XMessage* interrupted = currentMessage;
    currentMessage = message;
    DispatchMessage(message, handler);
    const bool kept = currentMessage == message; // not detached by its handler
    currentMessage = interrupted;
    if (kept)
    {
        Echo(message);
        delete message;
    }
}

bool XLooper::ProcessMessages(bool wait)
{
    // Counts the passes on the stack, nested ones included. Quit reads it on a looper without a
    // thread, to avoid deleting the looper under a running pass.
    struct Depth
    {
        std::atomic<int32_t>& depth;
        explicit Depth(std::atomic<int32_t>& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } inPass(passDepth);
    if (!PortExists(port))
        return false; // the ports were destroyed at shutdown: nothing can reach this looper
    if (wait)
    {
        int32_t timeout = kIdleWaitMs;
        {
            XSmartLock hold(lock);
            if (timers)
            {
                const int32_t left = ticksUntil(timers->due, XTickCount());
                timeout = left > 0 ? left : 0;
            }
        }
        // Messages left over from an earlier pass must not wait for a new packet.
        if (queue->IsEmpty())
            ReadPacketsIntoQueue(timeout);
    }

    state.store(X_LOOPER_FIRING_TIMERS);
    FireTimers();

    while (PortCount(port) > 0)
        ReadPacketsIntoQueue(0);

    state.store(X_LOOPER_DISPATCHING);
    while (XMessage* m = queue->Next())
    {
        // Ends the loop without asking QuitRequested, unlike the next case.
        if (m->what == X_LOOPER_QUIT)
        {
            delete m;
            return false;
        }
        if (m->what == X_QUIT_REQUESTED)
        {
            delete m;
            if (QuitRequested())
            {
                quitPending = true;
                Quit();
                return false;
            }
            // A refused quit ends this pass early, without Pulse; messages still queued are taken
            // up by the next one.
            return true;
        }
        DispatchAndEcho(m);
        // A handler called Quit: the messages behind this one are not dispatched.
        if (quitPending)
            return false;
    }

    if (XQuitting())
        return true;
    state.store(X_LOOPER_IN_PULSE);
    XSmartLock hold(lock);
    Pulse();
    return true;
}

void XLooper::StartupInit()
{
    readBuffer.Reserve(1024);
    // From here on IsLooperThread can be true. An override must call this version, or Quit from
    // the looper's own thread would wait for itself.
    threadId.store(XCurrentThreadId());
    LogBoot("Looper:StartupInit:%s\t%d", Name().c_str(), threadId.load());
}

void XLooper::LooperBody()
{
    XSleep(1);
    bool busy = false;
    {
        XSmartLock hold(lock);
        state.store(X_LOOPER_STARTING);
        StartupInit();
        busy = Pulse();
    }
    while (!XQuitting() && !quitPending && ProcessMessages(!busy))
    {
    }
}

void XLooper::Run()
{
    if (thread)
        return;
    LogBoot("LooperThread:%s\t%d", Name().c_str(), XCurrentThreadId());
    qx::NoteThreadCreation();
    auto t = std::make_shared<qx::LooperThread>();
    thread = t;
    std::lock_guard hold(t->mutex); // the thread starts once its handle is stored
    // The closure owns a reference to t, because the body still uses it after deleting the looper.
    // It first blocks on the mutex held above, so t->thread is assigned before it can be detached.
    t->thread = std::thread([this, t] {
        {
            std::lock_guard started(t->mutex);
        }
        // Kept in a local, since no member may be touched once the looper is deleted.
        const int32_t tid = XCurrentThreadId();
        qx::RegisterThread(Name(), priority, tid);
        qx::ApplyThreadPriority(priority);
        LooperBody();
        bool deleteSelf;
        {
            std::lock_guard ending(t->mutex);
            deleteSelf = !t->destroying;
        }
        if (deleteSelf)
        {
            Unlink(); // before the derived destructors run, so no one finds a dying looper
            // Detached before the deletion: nobody joins this thread any more, and destroying a
            // joinable std::thread terminates the program.
            t->thread.detach();
            delete this;
        }
        qx::UnregisterThread(tid);
        {
            std::lock_guard ending(t->mutex);
            t->done = true;
        }
        t->cv.notify_all();
    });
}

// From another thread the looper is gone when this returns. The caller must not hold the looper's
// lock, because the loop needs it to reach the quit message.
void XLooper::Quit()
{
    auto t = thread;
    if (!t)
    {
        // Never ran: nothing else drives it, so it goes now unless a pass is on the stack.
        if (passDepth.load() == 0)
            delete this;
        else
            quitPending = true;
        return;
    }
    if (IsLooperThread())
    {
        // Deleting here would pull the looper from under the pass that called us; the thread
        // body deletes it as soon as the pass returns.
        quitPending = true;
        return;
    }
    XMessage quit(X_LOOPER_QUIT);
    quit.Post(port, -1);
    std::unique_lock hold(t->mutex);
    // The predicate also covers a thread that finished before the wait began.
    t->cv.wait(hold, [&t] { return t->done; });
}

XLooper* FindLooper(const XString& looperName)
{
    std::lock_guard hold(listMutex());
    // The field, not the virtual Name(): a listed looper may be in its derived destructor.
    for (XLooper* l = listHead(); l; l = l->nextLooper)
        if (l->name == looperName)
            return l;
    return nullptr;
}

XLooper* FindLooperByPort(int32_t looperPort)
{
    std::lock_guard hold(listMutex());
    for (XLooper* l = listHead(); l; l = l->nextLooper)
        if (l->Port() == looperPort)
            return l;
    return nullptr;
}

XList<XLooper*> AllLoopers()
{
    XList<XLooper*> all;
    std::lock_guard hold(listMutex());
    for (XLooper* l = listHead(); l; l = l->nextLooper)
        all.push_back(l);
    return all;
}

XHandler* FindHandlerByPath(const XString& path)
{
    if (path.empty())
        return nullptr;
    // "Main\list" splits at 4 into looper "Main" and handler "list". "Main" and "Main\" both give
    // the looper itself.
    const size_t split = path.find('\\');
    XLooper* l = FindLooper(path.substr(0, split));
    if (!l || split == XString::npos || split + 1 == path.size())
        return l;
    return l->FindHandlerByName(path.substr(split + 1));
}

void QuitAllLoopers(XLooper* except)
{
    // Works on a snapshot: Quit can unlink loopers, which takes the list mutex, so that mutex must
    // not be held here.
    for (XLooper* l : AllLoopers())
        if (l != except)
            l->Quit();
    // Loopers that could not go at once (a pass on the stack) leave the list all the same.
    std::lock_guard hold(listMutex());
    // The exception is kept only if it is still listed; with null the list ends up empty.
    XLooper* keep = nullptr;
    for (XLooper* l = listHead(); l; l = l->nextLooper)
        if (l == except)
            keep = l;
    if (keep)
        keep->nextLooper = nullptr;
    listHead() = keep;
}
