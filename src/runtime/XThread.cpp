/*
 * Runs a callback or function on a new thread and lists it by kernel thread id while it runs.
 * Start passes to Launch, which resets the flags and creates the thread; Body then registers, sets
 * the priority, runs the work, unregisters and signals the end. The mutex, condition variable and
 * handle sit in a shared block, so Body can still signal and unlock after the object has deleted
 * itself.
 */
#include "runtime/XThread.h"

#include "runtime/XMutex.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace qx {
struct ThreadState
{
    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};

namespace {
// Never destroyed: auto-deleting threads may still leave the registry during process exit.
std::mutex& registryMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

XList<XThreadInfo>& registry()
{
    static auto* r = new XList<XThreadInfo>;
    return *r;
}
} // namespace

void RegisterThread(const XString& name, int32_t priority, int32_t threadId)
{
    std::lock_guard lock(registryMutex());
    auto& r = registry();
    // The kernel reuses thread ids, so a listed id is overwritten rather than added twice; lookups
    // and removal rely on one entry per id.
    for (auto& e : r)
        if (e.threadId == threadId)
        {
            e.name = name.substr(0, 128);
            e.priority = priority;
            return;
        }
    r.push_back({name.substr(0, 128), priority, threadId});
}

void NoteThreadCreation()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterThread("Main", 3, XCurrentThreadId()); });
}

void UnregisterThread(int32_t threadId)
{
    std::lock_guard lock(registryMutex());
    auto& r = registry();
    for (auto it = r.begin(); it != r.end(); ++it)
        if (it->threadId == threadId)
        {
            r.erase(it);
            return;
        }
}

XList<XThreadInfo> ThreadRegistry()
{
    std::lock_guard lock(registryMutex());
    return registry();
}

XString ThreadName(int32_t threadId)
{
    std::lock_guard lock(registryMutex());
    for (auto& e : registry())
        if (e.threadId == threadId)
            return e.name;
    return {};
}

int PriorityLevelToNice(int32_t level)
{
    // lowest, below normal, normal, normal, above normal, time critical, highest
    static const int nice[7] = {10, 5, 0, 0, -5, -15, -10};
    // Levels beyond the table are clamped: -3 reads entry 0 and gives 10, while 9 reads entry 6
    // and gives -10.
    if (level < 0)
        level = 0;
    if (level > 6)
        level = 6;
    return nice[level];
}

bool ApplyThreadPriority(int32_t level)
{
    const int wanted = PriorityLevelToNice(level);
    const int tid = static_cast<int>(XCurrentThreadId());
    // getpriority can return -1 as a real nice value, so only a cleared errno tells that from an
    // error.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (errno == 0 && current == wanted)
        return true;
    // On Linux the nice value of a thread id applies to that thread alone.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), wanted) == 0;
}
} // namespace qx

int32_t XCurrentThreadId() { return static_cast<int32_t>(::syscall(SYS_gettid)); }

void XSleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

XThread::XThread(const XString& threadName, int32_t level)
    : name(threadName.substr(0, 128)), priority(level), state(std::make_shared<qx::ThreadState>())
{
}

XThread::~XThread()
{
    // This only raises a flag: work that does not poll StopRequested keeps the join below waiting
    // until it returns by itself.
    stopRequested.store(true);
    auto s = state;
    if (!s->thread.joinable())
        return;
    if (s->thread.get_id() == std::this_thread::get_id())
        s->thread.detach(); // deleted by its own thread (auto-delete or from inside Run)
    else
        s->thread.join();
}

XStatus XThread::Start(IThreadCallback* callback, void* arg, bool deleteWhenDone)
{
    if (!callback)
        return X_FAILURE;
    return Launch(callback, arg, nullptr, deleteWhenDone);
}

XStatus XThread::Start(std::function<void()> body, bool deleteWhenDone)
{
    if (!body)
        return X_FAILURE;
    return Launch(nullptr, nullptr, std::move(body), deleteWhenDone);
}

XStatus XThread::Launch(IThreadCallback* callback, void* arg, std::function<void()> body, bool deleteWhenDone)
{
    // A joinable handle belongs to an earlier run. If that run has ended it must be joined first,
    // because assigning to a joinable std::thread terminates the process.
    if (state->thread.joinable())
    {
        if (!ended.load())
            return X_FAILURE;
        state->thread.join();
    }
    qx::NoteThreadCreation();
    runnable = callback;
    argument = arg;
    function = std::move(body);
    autoDelete.store(deleteWhenDone);
    // The flags are set before the thread exists, so they cannot overwrite what a very short run
    // stores at its end.
    stopRequested.store(false);
    ended.store(false);
    running.store(true);
    // The new thread takes the same lock first, so an auto-deleting thread cannot end before
    // its handle is stored.
    std::lock_guard lock(state->mutex);
    state->done = false;
    state->thread = std::thread([this] { Body(); });
    return X_OK;
}

void XThread::Body()
{
    auto s = state; // keeps the end signal alive when the object deletes itself
    {
        std::lock_guard lock(s->mutex);
    }
    const int32_t tid = XCurrentThreadId();
    threadId.store(tid);
    qx::RegisterThread(name, priority, tid);
    qx::ApplyThreadPriority(priority);
    running.store(true);
    if (runnable)
    {
        runnable->Run(argument);
        runnable->Finished(argument);
    }
    else if (function)
        function();
    // The entry goes while this thread still holds its id; later the kernel could give the id to
    // another thread.
    qx::UnregisterThread(tid);
    const bool deleteSelf = autoDelete.load();
    // From here Launch accepts a restart, but its join waits for the rest of Body, so the stores
    // below cannot disturb the new run.
    ended.store(true);
    stopRequested.store(false);
    if (deleteSelf)
    {
        {
            std::lock_guard lock(s->mutex);
            s->done = true;
        }
        s->cv.notify_all();
        // The destructor sees its own thread and detaches instead of joining itself. Waiters are
        // signalled beforehand, and no member may be touched afterwards.
        delete this;
        return;
    }
    running.store(false);
    {
        std::lock_guard lock(s->mutex);
        s->done = true;
    }
    s->cv.notify_all();
}

bool XThread::WaitForEnd(int32_t timeoutMs)
{
    auto s = state;
    std::unique_lock lock(s->mutex);
    // Without a handle and with running false there was no start, so nothing would ever set done
    // and a wait would hang.
    if (!s->thread.joinable() && !running.load())
        return true;
    // Launch clears done for each run, so this waits for the latest one. The handle is not joined
    // here; that is left to the destructor or the next Launch.
    auto isDone = [&s] { return s->done; };
    if (timeoutMs < 0)
        s->cv.wait(lock, isDone);
    else if (!s->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), isDone))
        return false;
    return true;
}
