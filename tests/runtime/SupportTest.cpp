/*
 * Tests the small building blocks one by one: a byte stream over memory, an owning array, signals,
 * a lock, a counting semaphore and threads. Many cases turn on lifetime, so inner scopes end
 * objects at a chosen point and the checks after the brace look at what remains. Threaded cases
 * either use atomics or wait for the worker to end before they read what it wrote. Failures show
 * up as return values or a stored error code, which the tests read after the call.
 */
#include "runtime/XContainers.h"
#include "runtime/XMemory.h"
#include "runtime/XMutex.h"
#include "runtime/XSemaphore.h"
#include "runtime/XSignal.h"
#include "runtime/XThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(MemoryIO, WritesLittleEndianAndReadsBack)
{
    XMemoryIO io;
    io.WriteUInt8(0xAB);
    io.WriteUInt16(0x1234);
    io.WriteInt32(-2);
    io.WriteFloat(1.0f);
    io.WriteDouble(-0.5);
    io.WriteString16("abc");
    // The first 11 bytes are 1 + 2 + 4 + 4, up to the end of the float. -2 is stored as FE FF FF
    // FF, and 1.0f, which is 0x3F800000, as 00 00 80 3F.
    const std::vector<uint8_t> head(io.Data(), io.Data() + 11);
    EXPECT_EQ((std::vector<uint8_t>{0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F}), head);
    // After these 11 bytes come 8 for the double, a 2-byte length and the 3 characters, 24 in all.
    EXPECT_EQ(11u + 8 + 2 + 3, io.Size());

    // Writing leaves the position at the end, so reading has to begin by going back.
    io.SeekToStart();
    EXPECT_EQ(0xAB, io.ReadUInt8());
    EXPECT_EQ(0x1234, io.ReadUInt16());
    EXPECT_EQ(-2, io.ReadInt32());
    EXPECT_EQ(1.0f, io.ReadFloat());
    EXPECT_EQ(-0.5, io.ReadDouble());
    EXPECT_EQ("abc", io.ReadString16());
    EXPECT_EQ(X_OK, io.Error());
}

TEST(MemoryIO, ShortReadsSetTheErrorAndYieldAllOnes)
{
    XMemory mem;
    XMemoryIO io(mem);
    io.WriteUInt8(1);
    io.SeekToStart();
    // One byte is there and four are needed. All ones is also a valid number, so only the error
    // code tells a short read from real data.
    EXPECT_EQ(0xFFFFFFFFu, io.ReadUInt32());
    EXPECT_EQ(X_ERR_SHORT_READ, io.Error());
    io.ClearError();
    io.SeekToStart();
    EXPECT_EQ(1, io.ReadUInt8());
    EXPECT_EQ(0xFF, io.ReadUInt8());
    EXPECT_EQ(0xFFFF, io.ReadUInt16());
    // A string has no all-ones form; a short read gives an empty one.
    EXPECT_EQ("", io.ReadString16());

    XMemoryIO lying;
    lying.WriteUInt16(50); // claims 50 bytes, has 1
    lying.WriteUInt8('x');
    lying.SeekToStart();
    // The length can be read, but the text is cut short, so the single "x" is dropped and not
    // returned as a partial string.
    EXPECT_EQ("", lying.ReadString16());
    EXPECT_EQ(X_ERR_SHORT_READ, lying.Error());
}

TEST(ObjectArray, OwnsDeletesAndDetaches)
{
    struct Counted
    {
        // Points to a counter outside the array, so the number of living objects can still be read
        // after the array is gone.
        std::atomic<int>* alive;
        explicit Counted(std::atomic<int>* a) : alive(a) { ++*alive; }
        ~Counted() { --*alive; }
    };
    std::atomic<int> alive{0};
    Counted* kept = nullptr;
    {
        ObjectArray<Counted> array;
        for (int i = 0; i < 3; ++i)
            array.Add(new Counted(&alive));
        EXPECT_EQ(3, alive.load());
        EXPECT_TRUE(array.RemoveAt(0));
        EXPECT_EQ(2, alive.load());
        // Detaching passes ownership to the caller: the array now holds one object while two are
        // alive. The array's end destroys its own, which leaves the 1 checked after the brace.
        kept = array.DetachAt(0);
        EXPECT_EQ(1, array.Count());
        EXPECT_EQ(nullptr, array.At(5));
    }
    EXPECT_EQ(1, alive.load());
    delete kept;
}

namespace {
struct Listener : XSlotReceiver
{
    std::vector<int> got;
    void OnValue(int v, const char*) { got.push_back(v); }
};
} // namespace

TEST(Signal, ConnectedSlotsAreCalledUntilTheReceiverGoes)
{
    XSignal2<int, const char*> signal;
    Listener kept;
    signal.Connect(&kept, &Listener::OnValue);
    {
        // Its destructor has to remove the connection by itself; otherwise the next emit would
        // call into a destroyed object.
        Listener gone;
        signal.Connect(&gone, &Listener::OnValue);
        signal.Emit(1, "a");
        EXPECT_EQ((std::vector<int>{1}), gone.got);
        EXPECT_EQ(2u, signal.ConnectionCount());
    }
    EXPECT_EQ(1u, signal.ConnectionCount());
    signal(2, "b");
    EXPECT_EQ((std::vector<int>{1, 2}), kept.got);
    signal.Disconnect(&kept);
    signal(3, "c");
    EXPECT_EQ(2u, kept.got.size());
}

TEST(Signal, SlotMayDisconnectAnotherDuringEmit)
{
    XSignal0 signal;
    struct R : XSlotReceiver
    {
        int calls = 0;
    } first, second;
    // The receiver is passed along with the lambda because it identifies the connection, both for
    // Disconnect and for its lifetime.
    signal.Connect(&first, [&] {
        ++first.calls;
        signal.Disconnect(&second);
    });
    signal.Connect(&second, [&] { ++second.calls; });
    // The first slot removes the second while the emit is under way. The emit must notice that
    // before it gets there; walking a list copied at the start without checking would give one
    // call to the second.
    signal.Emit();
    EXPECT_EQ(1, first.calls);
    EXPECT_EQ(0, second.calls);
}

TEST(Signal, SignalDestroyedFirstLeavesReceiverClean)
{
    // Declared outside the block so that it outlives the signal, the reverse of the usual order.
    Listener l;
    {
        XSignal1<int> s;
        s.Connect(&l, [&](int v) { l.got.push_back(v); });
    }
    // The receiver's destructor must not touch the destroyed signal (checked by sanitizers).
}

TEST(Mutex, RecursiveWithCount)
{
    XMutex m;
    {
        XSmartLock a(m);
        // The same thread locks again without blocking, once through a reference and once through
        // a pointer. Each lock needs its own unlock before the mutex is free.
        XSmartLock b(&m);
        EXPECT_EQ(2, m.LockCount());
        EXPECT_TRUE(m.IsLocked());
    }
    EXPECT_FALSE(m.IsLocked());
    // A null pointer means there is nothing to lock, and both ends of the guard must accept it.
    XSmartLock none(nullptr);
}

TEST(Semaphore, CountsTimesOutAndHonoursTheMaximum)
{
    XSemaphore s(0, 2);
    EXPECT_FALSE(s.Wait(0));
    EXPECT_FALSE(s.Wait(5));
    EXPECT_TRUE(s.Release());
    EXPECT_TRUE(s.Release());
    EXPECT_FALSE(s.Release()); // past the maximum
    XSemaphore copy(s);        // shares the count
    // Taking one through the copy lowers the shared count from 2 to 1, which the original then
    // reports.
    EXPECT_TRUE(copy.Wait(0));
    EXPECT_EQ(1, s.Count());
    std::thread t([&] {
        XSleep(5);
        s.Release();
    });
    // One unit is left and the thread adds another, so both waits succeed in either order; if the
    // thread is late, the wait with -1 blocks until its release.
    EXPECT_TRUE(s.Wait(0));
    EXPECT_TRUE(s.Wait(-1));
    t.join();
}

TEST(Thread, RunsCallbacksRegistersAndEnds)
{
    struct Job : IThreadCallback
    {
        // Each callback takes the next number, so 0 and 1 prove that Finished came after Run.
        std::atomic<int> order{0};
        int runAt = -1, finishedAt = -1;
        int32_t tid = 0;
        void Run(void* arg) override
        {
            runAt = order++;
            tid = XCurrentThreadId();
            *static_cast<XString*>(arg) = qx::ThreadName(tid);
        }
        void Finished(void*) override { finishedAt = order++; }
    } job;
    XString seenName;
    // Declared after the job and the string it writes to, so it is destroyed before them if an
    // assertion leaves the test early.
    XThread thread("Worker", 2);
    ASSERT_EQ(X_OK, thread.Start(&job, &seenName));
    // The job's plain fields and the name are written by the worker, so they may be read only once
    // it has ended.
    ASSERT_TRUE(thread.WaitForEnd(2000));
    EXPECT_EQ(0, job.runAt);
    EXPECT_EQ(1, job.finishedAt);
    EXPECT_EQ("Worker", seenName);
    EXPECT_TRUE(thread.HasEnded());
    EXPECT_FALSE(thread.IsRunning());
    bool mainFound = false;
    // The main thread is listed too, although no XThread was started for it here.
    for (auto& e : qx::ThreadRegistry())
        mainFound |= e.name == "Main" && e.priority == 3;
    EXPECT_TRUE(mainFound);
}

TEST(Thread, DestructorStopsAndWaitsAndAutoDeleteCleansUp)
{
    std::atomic<bool> sawStop{false};
    {
        XThread worker("Stopper");
        worker.Start([&] {
            while (!worker.StopRequested())
                XSleep(1);
            sawStop = true;
        });
    }
    // The destructor must ask the worker to stop and then wait for it. Without the wait this flag
    // could still be false, and the lambda would use a destroyed thread object.
    EXPECT_TRUE(sawStop.load());

    std::atomic<bool> ran{false};
    auto* once = new XThread("Once");
    // With true as the second argument the thread object deletes itself, so the pointer is not
    // used after this and the loop below watches the flag instead.
    once->Start([&] { ran = true; }, true);
    for (int i = 0; i < 2000 && !ran.load(); ++i)
        XSleep(1);
    EXPECT_TRUE(ran.load());
}

TEST(Thread, PriorityLevelsMapToNiceValues)
{
    // A higher nice value means less processor time, so the lowest level gets the largest number.
    EXPECT_GT(qx::PriorityLevelToNice(0), qx::PriorityLevelToNice(1));
    EXPECT_EQ(0, qx::PriorityLevelToNice(2));
    EXPECT_EQ(0, qx::PriorityLevelToNice(3));
    EXPECT_LT(qx::PriorityLevelToNice(5), 0);
    // Levels beyond the table are held at the top one: 99 gives the same value as 6.
    EXPECT_EQ(qx::PriorityLevelToNice(6), qx::PriorityLevelToNice(99));
}
