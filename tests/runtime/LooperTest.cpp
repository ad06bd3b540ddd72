/*
 * Exercises message loops, their handlers and their timers. Loopers that get a thread through Run
 * come from new, because they are deleted when they quit; those on the stack are never run and are
 * pumped on the test's thread with ProcessMessages(false). Handlers store what they receive, under
 * a mutex or in atomics where another thread looks on. Tests of exact timer order move a fake tick
 * count by hand, while the idle test uses real time.
 */
#include "runtime/XHandler.h"
#include "runtime/XLooper.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/XPort.h"
#include "runtime/XThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// Waits (briefly) for a condition set by another thread.
template <typename F> bool eventually(F condition, int ms = 2000)
{
    for (int i = 0; i < ms; ++i)
    {
        if (condition())
            return true;
        XSleep(1);
    }
    // One more look, in case the condition came true during the last sleep.
    return condition();
}

// Notes the "v" item and the thread of each "rec " message and the id of each timer that fires.
// Other messages go on to the base class.
struct Recorder : XHandler
{
    explicit Recorder(const char* n = "recorder") : XHandler(n) {}
    std::mutex mutex;
    std::vector<int32_t> values;
    std::vector<int32_t> threads;
    std::vector<int32_t> timerIds;
    void MessageReceived(XMessage* m) override
    {
        if (m->what == XFourCC("rec "))
        {
            std::lock_guard hold(mutex);
            values.push_back(m->FindInt32("v"));
            threads.push_back(XCurrentThreadId());
            return;
        }
        XHandler::MessageReceived(m);
    }
    void TimerFired(int32_t id) override
    {
        std::lock_guard hold(mutex);
        timerIds.push_back(id);
    }
    size_t Count()
    {
        std::lock_guard hold(mutex);
        return values.size();
    }
};

// Tests drive time by hand through the tick source.
std::atomic<uint32_t> fakeNow{1000};
uint32_t fakeTicks() { return fakeNow.load(); }

// Installs the fake ticks for one scope. Declare it before the looper, so that the looper's whole
// life runs on one clock. The count is not reset between tests, so they add to it rather than set
// it.
struct FakeClock
{
    FakeClock() { qx::SetTickCountSource(&fakeTicks); }
    ~FakeClock() { qx::SetTickCountSource(nullptr); }
};
} // namespace

TEST(Looper, PostsFromAnotherThreadAreHandledOnTheLooperThreadInOrder)
{
    auto* looper = new XLooper("orderLooper");
    Recorder handler;
    // Attached before the thread starts and before the first post, so no message finds the handler
    // without a looper.
    looper->AddHandler(&handler);
    looper->Run();
    std::thread poster([&] {
        for (int32_t i = 0; i < 200; ++i)
        {
            XMessage m(XFourCC("rec "));
            m.AddInt32("v", i);
            ASSERT_EQ(X_OK, handler.PostMessage(&m));
        }
    });
    poster.join();
    ASSERT_TRUE(eventually([&] { return handler.Count() == 200; }));
    // Quit returns when the looper is gone, so values and threads can be read below without the
    // lock.
    looper->Quit();
    for (int32_t i = 0; i < 200; ++i)
        EXPECT_EQ(i, handler.values[size_t(i)]);
    EXPECT_NE(handler.threads.front(), XCurrentThreadId());
    EXPECT_EQ(handler.threads.front(), handler.threads.back());
    EXPECT_EQ(nullptr, handler.Looper()); // the deleted looper let its handlers go
}

TEST(Looper, DetachedHandlerGetsMessagesAtOnceAndDelegatesComeFirst)
{
    Recorder handler;
    XMessage m(XFourCC("rec "));
    m.AddInt32("v", 3);
    // With no looper there is no queue, so the message is handled inside this call and counted
    // right after it.
    handler.PostMessage(&m);
    EXPECT_EQ(1u, handler.Count());

    int delegated = 0;
    handler.AddDelegate(XFourCC("rec "), [&](XMessage*) { ++delegated; });
    // If this one ran as well, delegated would be 101 instead of 1.
    handler.AddDelegate(XFourCC("rec "), [&](XMessage*) { delegated += 100; }); // first one wins
    handler.PostMessage(&m);
    EXPECT_EQ(1, delegated);
    // The count is unchanged: a message taken by a delegate does not reach MessageReceived.
    EXPECT_EQ(1u, handler.Count());
}

TEST(Looper, AMessageWhoseHandlerRunsANestedLoopIsStillItsOwnAfterwards)
{
    // A handler that runs the loop itself (a modal dialog) dispatches further messages; after
    // them the interrupted message must still be the current one, or it is never freed.
    struct Nesting : XHandler
    {
        void MessageReceived(XMessage* m) override
        {
            // The nested pass delivers "innr" to this same handler; returning here ends the
            // nesting at depth two.
            if (m->what != XFourCC("outr"))
                return;
            XMessage inner(XFourCC("innr"));
            PostMessage(&inner);
            // Runs inside the dispatch of "outr", so the looper has to put its current message
            // back after the inner one.
            Looper()->ProcessMessages(false);
            currentAfterNested = Looper()->CurrentMessage();
            seen = m;
        }
        XMessage* seen = nullptr;
        XMessage* currentAfterNested = nullptr;
    };
    XLooper looper("nestLooper");
    Nesting handler;
    looper.AddHandler(&handler);
    XMessage outer(XFourCC("outr"));
    handler.PostMessage(&outer);
    looper.ProcessMessages(false);
    ASSERT_NE(handler.seen, nullptr);
    // Only the addresses are compared, as the message itself may be gone by now.
    EXPECT_EQ(handler.currentAfterNested, handler.seen);
    EXPECT_EQ(looper.CurrentMessage(), nullptr);
    looper.RemoveHandler(&handler);
}

TEST(Looper, DestroyedHandlerIgnoresWorkAndItsMessagesAreDropped)
{
    XLooper looper("dropLooper");
    auto* handler = new Recorder;
    looper.AddHandler(handler);
    // Taken now, since the handler cannot be asked after its deletion.
    const int32_t id = handler->Id();
    XMessage m(XFourCC("rec "));
    handler->PostMessage(&m);
    delete handler;
    Recorder other;
    looper.AddHandler(&other);
    // A preferred handler is set to show that a message addressed to a dead handler does not fall
    // back to it.
    looper.SetPreferredHandler(&other);
    looper.ProcessMessages(false); // the message for the dead handler goes nowhere
    EXPECT_EQ(0u, other.Count());
    EXPECT_EQ(nullptr, looper.FindHandler(id));
}

TEST(Looper, TimersPeriodicOneShotAndSameTickOrder)
{
    FakeClock clock;
    XLooper looper("timerLooper");
    Recorder handler;
    looper.AddHandler(&handler);
    looper.AddTimer(&handler, 1, 10);       // periodic
    looper.AddTimer(&handler, 2, 10, true); // one-shot, due with 1
    looper.AddTimer(&handler, 3, 10);       // due with 1 and 2, added last
    // Added last but due after 5 ticks, so due time comes before order of adding.
    looper.AddTimer(&handler, 4, 5, true);  // due first
    // At 9 ticks only timer 4 has come due; the others need 10.
    fakeNow += 9;
    looper.ProcessMessages(false);
    EXPECT_EQ((std::vector<int32_t>{4}), handler.timerIds);
    // At 10 ticks timers 1, 2 and 3 fall due together and fire in the order they were added.
    fakeNow += 1;
    looper.ProcessMessages(false);
    EXPECT_EQ((std::vector<int32_t>{4, 1, 2, 3}), handler.timerIds);
    // At 20 ticks the periodic timers 1 and 3 fire again, while the one-shots 2 and 4 are gone.
    fakeNow += 10;
    looper.ProcessMessages(false);
    EXPECT_EQ((std::vector<int32_t>{4, 1, 2, 3, 1, 3}), handler.timerIds);
    EXPECT_EQ(2, looper.CountTimers());

    EXPECT_TRUE(looper.RemoveTimer(&handler, 1));
    EXPECT_FALSE(looper.RemoveTimer(&handler, 1));
    // The count is checked only after the next pass, which gives the posted cancellation its
    // chance to be handled.
    looper.CancelTimerAsync(&handler, 3);
    looper.ProcessMessages(false);
    EXPECT_EQ(0, looper.CountTimers());
}

TEST(Looper, TimerForAHandlerOfAnotherLooperIsIgnored)
{
    XLooper a("timerA"), b("timerB");
    Recorder handler;
    b.AddHandler(&handler);
    // The timer is turned down without any result to test, so the count has to show it.
    a.AddTimer(&handler, 1, 1);
    EXPECT_EQ(0, a.CountTimers());
    EXPECT_FALSE(a.AddHandler(&handler)); // already attached elsewhere
}

TEST(Looper, HandlerMayStopItsOwnTimerWhileItFires)
{
    FakeClock clock;
    struct SelfStopping : XHandler
    {
        int fired = 0;
        void TimerFired(int32_t id) override
        {
            ++fired;
            // Removes the timer from within its own callback, so the looper must cope with its
            // timers changing while it fires them.
            Looper()->RemoveTimer(this, id);
        }
    };
    XLooper looper("selfStop");
    SelfStopping h;
    looper.AddHandler(&h);
    looper.AddTimer(&h, 9, 5);
    fakeNow += 5;
    looper.ProcessMessages(false);
    // Reaches the time of a second firing, which would raise fired to 2 if the timer had been
    // scheduled again.
    fakeNow += 5;
    looper.ProcessMessages(false);
    EXPECT_EQ(1, h.fired);
    EXPECT_EQ(0, looper.CountTimers());
}

TEST(Looper, IdleLooperBlocksUntilItsNextTimer)
{
    // Counts how often the loop wakes. The counters are atomic because the looper's thread writes
    // them while the test reads.
    struct Counting : XLooper
    {
        using XLooper::XLooper;
        std::atomic<int> passes{0};
        std::atomic<int> fired{0};
        bool Pulse() override
        {
            ++passes;
            return false;
        }
        void TimerFired(int32_t) override { ++fired; }
    };
    auto* looper = new Counting("idleLooper");
    looper->Run();
    // A thread id other than 0 shows that the looper's thread has started.
    ASSERT_TRUE(eventually([&] { return looper->ThreadId() != 0; }));
    XSleep(60);
    EXPECT_LE(looper->passes.load(), 2); // start-up pulse and nothing while idle

    // The looper is already running, so its timers may be changed from this thread only under its
    // lock.
    looper->Lock();
    looper->AddTimer(looper, 1, 20);
    looper->Unlock();
    looper->PostMessage(XFourCC("nudg")); // the wait restarts with the timer's time-out
    ASSERT_TRUE(eventually([&] { return looper->fired.load() >= 3; }));
    const int passesAtThree = looper->passes.load();
    EXPECT_LE(passesAtThree, 10); // a few passes per firing, not a spin
    looper->Quit();
}

TEST(Looper, QuitFromAnotherThreadEndsTheThreadAndDeletesTheLooper)
{
    auto* looper = new XLooper("quitLooper");
    looper->Run();
    ASSERT_TRUE(eventually([&] { return looper->ThreadId() != 0; }));
    // The id, and the port below, are read before Quit, because the looper is deleted by then.
    const int32_t tid = looper->ThreadId();
    EXPECT_EQ("quitLooper", qx::ThreadName(tid));
    EXPECT_EQ(looper, FindLooper("quitLooper"));
    const int32_t port = looper->Port();
    looper->Quit();
    // Checked without waiting: Quit called from another thread returns only after the looper has
    // left the list.
    EXPECT_EQ(nullptr, FindLooper("quitLooper"));
    EXPECT_FALSE(PortExists(port));
    EXPECT_EQ("", qx::ThreadName(tid));
}

TEST(Looper, QuitRequestedMessageAsksFirst)
{
    // Refuses to quit until allow is set and counts how often it was asked.
    struct Reluctant : XLooper
    {
        using XLooper::XLooper;
        std::atomic<bool> allow{false};
        std::atomic<int> asked{0};
        bool QuitRequested() override
        {
            ++asked;
            return allow.load();
        }
    };
    auto* looper = new Reluctant("reluctant");
    looper->Run();
    looper->PostMessage(X_QUIT_REQUESTED);
    ASSERT_TRUE(eventually([&] { return looper->asked.load() == 1; }));
    // The first request was refused, so the looper is still there and may still be used.
    EXPECT_EQ(looper, FindLooper("reluctant"));
    looper->allow = true;
    // This time the looper deletes itself, so the pointer must not be used from here on. Posting
    // does not wait for the end, hence the polling by name.
    looper->PostMessage(X_QUIT_REQUESTED);
    ASSERT_TRUE(eventually([] { return FindLooper("reluctant") == nullptr; }));
}

TEST(Looper, LooperStopsWhenItsPortIsDeleted)
{
    auto* looper = new XLooper("portless");
    looper->Run();
    ASSERT_TRUE(eventually([&] { return looper->ThreadId() != 0; }));
    // Takes the port away from a waiting looper; the loop has to see this as its end rather than
    // wait for ever.
    DeletePort(looper->Port());
    ASSERT_TRUE(eventually([] { return FindLooper("portless") == nullptr; }));
    XMessage m(1);
    EXPECT_EQ(X_FAILURE, m.Post(987650));
}

TEST(Looper, FindHandlerByPath)
{
    XLooper looper("PathLooper");
    Recorder handler("Meter");
    looper.AddHandler(&handler);
    // The part after the backslash is the handler's name and is compared without case.
    EXPECT_EQ(&handler, FindHandlerByPath("PathLooper\\meter"));
    EXPECT_EQ(&looper, FindHandlerByPath("PathLooper"));
    EXPECT_EQ(nullptr, FindHandlerByPath("pathlooper\\Meter")); // looper names are exact
    EXPECT_EQ(nullptr, FindHandlerByPath("PathLooper\\none"));
    EXPECT_EQ(nullptr, FindHandlerByPath(""));
    EXPECT_EQ(&looper, FindLooperByPort(looper.Port()));
    EXPECT_TRUE(looper.RemoveHandler(&handler));
    EXPECT_FALSE(looper.RemoveHandler(&handler));
}

TEST(Looper, NextHandlerGetsWhatAHandlerDoesNotHandle)
{
    XLooper looper("chain");
    XHandler first("first");
    Recorder second;
    looper.AddHandler(&first);
    looper.AddHandler(&second);
    // The plain handler does nothing with "rec ", so the message travels along this link, although
    // it was posted to first alone.
    first.SetNextHandler(&second);
    XMessage m(XFourCC("rec "));
    m.AddInt32("v", 5);
    first.PostMessage(&m);
    looper.ProcessMessages(false);
    ASSERT_EQ(1u, second.Count());
    EXPECT_EQ(5, second.values[0]);
}

TEST(Looper, WatchersGetAnEchoMarkedAsSuch)
{
    XLooper looper("echoes");
    Recorder target, watcher;
    looper.AddHandler(&target);
    looper.AddHandler(&watcher);
    looper.AddWatcher(XFourCC("rec "), &watcher);
    XMessage m(XFourCC("rec "));
    target.PostMessage(&m);
    looper.ProcessMessages(false);
    // One each: the target gets the original and the watcher its echo, with no second copy for
    // either.
    EXPECT_EQ(1u, target.Count());
    EXPECT_EQ(1u, watcher.Count());
}

TEST(Looper, ParamChangeIsPostedAcrossThreadsAndDirectOtherwise)
{
    // code is stored last. Once the test sees the new code, the atomic store guarantees that
    // param, nesting and thread are set as well.
    struct Watcher : XHandler
    {
        std::atomic<int32_t> thread{0};
        std::atomic<int32_t> code{0};
        std::atomic<int32_t> nesting{-1};
        XParam* param = nullptr;
        void ParamChanged(int32_t c, XParam* p, int32_t) override
        {
            param = p;
            nesting = ParamChangeNesting();
            thread = XCurrentThreadId();
            code = c;
        }
    };
    // A made-up address that is handed through and compared, never followed.
    auto* fake = reinterpret_cast<XParam*>(0x10);
    Watcher direct;
    // Without a looper the change is delivered inside this call, which counts as nesting level 1.
    direct.DeliverParamChange(1000000, fake, 0);
    EXPECT_EQ(1000000, direct.code.load());
    EXPECT_EQ(XCurrentThreadId(), direct.thread.load());
    EXPECT_EQ(1, direct.nesting.load());

    auto* looper = new XLooper("paramLooper");
    Watcher remote;
    looper->AddHandler(&remote);
    looper->Run();
    // The handler belongs to a looper on another thread, so the change travels as a message and
    // runs there.
    remote.DeliverParamChange(1000001, fake, 7);
    ASSERT_TRUE(eventually([&] { return remote.code.load() == 1000001; }));
    EXPECT_EQ(looper->ThreadId(), remote.thread.load());
    EXPECT_EQ(fake, remote.param);
    // Coming from the message loop it is not nested in any direct delivery, so the level is 0.
    EXPECT_EQ(0, remote.nesting.load());
    looper->Quit();
}
