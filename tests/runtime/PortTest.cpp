/*
 * Drives message ports through their numeric ids: packets of a code plus bytes are written to a
 * port, queued there and read back into an XMemory. Reads and waits take a timeout in
 * milliseconds, where 0 only polls, and they report a timeout and a deleted port with the same
 * X_FAILURE. Where a second thread blocks on a port, the main thread acts on the port and joins
 * that thread before it looks at the shared results. Two tests attach an eventfd to show when a
 * write wakes an event loop, which depends on whether the port was empty. The last one sends whole
 * messages and checks how they are flattened.
 */
#include "runtime/XMessage.h"
#include "runtime/XPort.h"
#include "runtime/XThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

TEST(Port, PacketsComeOutInOrderWithTheirCodes)
{
    const int32_t port = CreatePort("fifo", 4);
    ASSERT_GT(port, 0);
    EXPECT_EQ("fifo", PortName(port));
    for (int32_t i = 0; i < 10; ++i) // more than the capacity: writers never block
        ASSERT_EQ(X_OK, WritePort(port, 100 + i, &i, 4));
    EXPECT_EQ(10, PortCount(port));
    // One buffer serves all ten reads, so the size check below also shows that a read replaces the
    // old contents; appending would give 8 bytes on the second round.
    XMemory buffer;
    for (int32_t i = 0; i < 10; ++i)
    {
        int32_t code = 0;
        ASSERT_EQ(X_OK, ReadPort(port, &code, buffer, 0));
        EXPECT_EQ(100 + i, code);
        ASSERT_EQ(4u, buffer.Size());
        int32_t v;
        std::memcpy(&v, buffer.Data(), 4);
        EXPECT_EQ(i, v);
    }
    EXPECT_EQ(X_OK, DeletePort(port));
}

TEST(Port, NamesAreCutTo31Characters)
{
    const int32_t port = CreatePort("0123456789012345678901234567890123456789", 1);
    // Forty characters go in, and the port is created all the same: a long name is shortened, not
    // refused.
    EXPECT_EQ(31u, PortName(port).size());
    DeletePort(port);
}

TEST(Port, ReadTimesOutWithoutPackets)
{
    const int32_t port = CreatePort("empty", 1);
    XMemory buffer;
    int32_t code = 0;
    EXPECT_EQ(X_FAILURE, ReadPort(port, &code, buffer, 0));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(X_FAILURE, ReadPort(port, &code, buffer, 20));
    // One millisecond less than the 20 asked for, so that rounding in the timeout does not fail
    // the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
    DeletePort(port);
}

TEST(Port, BlockedReaderWakesOnWriteAndOnDelete)
{
    const int32_t port = CreatePort("wake", 1);
    XStatus got = 1;
    int32_t code = 0;
    std::thread reader([&] {
        XMemory buffer;
        got = ReadPort(port, &code, buffer, X_WAIT_FOREVER);
    });
    // Gives the reader time to block. If it is slower than that, the packet waits in the queue and
    // the read still succeeds, so the result does not depend on the sleep.
    XSleep(5);
    WritePort(port, 7, "x", 1);
    reader.join();
    EXPECT_EQ(X_OK, got);
    EXPECT_EQ(7, code);

    std::thread waiter([&] {
        XMemory buffer;
        got = ReadPort(port, &code, buffer, X_WAIT_LONG);
    });
    // A waiter that starts too late reads from a port that is already gone, which fails just as a
    // read interrupted by the deletion does.
    XSleep(5);
    DeletePort(port);
    waiter.join();
    EXPECT_EQ(X_FAILURE, got);
}

TEST(Port, WaiterSeesAPacketWithoutTakingIt)
{
    const int32_t port = CreatePort("watched", 1);
    EXPECT_EQ(X_FAILURE, WaitForPort(port, 0));
    EXPECT_EQ(X_FAILURE, WaitForPort(port, 10));
    XStatus watched = 1;
    std::thread watcher([&] { watched = WaitForPort(port, X_WAIT_FOREVER); });
    XSleep(5);
    WritePort(port, 1, "x", 1);
    watcher.join();
    EXPECT_EQ(X_OK, watched);
    EXPECT_EQ(1, PortCount(port)); // still there for the reader
    EXPECT_EQ(X_OK, WaitForPort(port, 0));
    std::thread late([&] {
        XMemory buffer;
        int32_t code = 0;
        // Takes the packet left from above, so that the wait on the next line starts on an empty
        // port and can end early only through the deletion.
        ReadPort(port, &code, buffer, 0);
        watched = WaitForPort(port, X_WAIT_LONG);
    });
    XSleep(5);
    DeletePort(port);
    late.join();
    EXPECT_EQ(X_FAILURE, watched);
    EXPECT_EQ(X_FAILURE, WaitForPort(port, 0));
}

TEST(Port, SignalFiresWhenAnEmptyPortGetsAPacket)
{
    const int32_t port = CreatePort("signalled", 1);
    // Non-blocking, because the test also reads when no signal has come; a blocking read would
    // then hang.
    const int fd = ::eventfd(0, EFD_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(X_OK, qx::SetPortSignal(port, fd));
    // Reading an eventfd returns its counter and resets it to zero, so each call gives the signals
    // since the call before it. A read that finds nothing fails and counts as 0.
    auto signals = [fd] {
        uint64_t count = 0;
        return ::read(fd, &count, sizeof count) == sizeof count ? count : 0;
    };
    // Once per arrival in an empty port: a burst costs the event loop one wake-up.
    WritePort(port, 1, "a", 1);
    WritePort(port, 2, "b", 1);
    EXPECT_EQ(1u, signals());
    XMemory buffer;
    int32_t code = 0;
    // Takes "a" and leaves "b", so the write of "c" finds a packet in the port and adds no signal.
    ReadPort(port, &code, buffer, 0);
    WritePort(port, 3, "c", 1); // not empty yet: the reader is still draining
    EXPECT_EQ(0u, signals());
    // These two reads take "b" and "c"; only the second one leaves the port empty and so lets the
    // next write signal.
    ReadPort(port, &code, buffer, 0);
    ReadPort(port, &code, buffer, 0);
    // Drained: the next packet signals again, also from another thread, and poll sees it.
    std::thread writer([port] { WritePort(port, 4, "d", 1); });
    pollfd pfd{fd, POLLIN, 0};
    EXPECT_EQ(1, ::poll(&pfd, 1, 2000));
    writer.join();
    EXPECT_EQ(1u, signals());

    // A descriptor of -1 detaches the signal. The read then empties the port, so the write of "e"
    // would have signalled had the descriptor still been attached.
    ASSERT_EQ(X_OK, qx::SetPortSignal(port, -1));
    ReadPort(port, &code, buffer, 0);
    WritePort(port, 5, "e", 1);
    EXPECT_EQ(0u, signals());
    EXPECT_EQ(-1, qx::SetPortSignal(12345678, fd));
    DeletePort(port);
    ::close(fd);
}

TEST(Port, PacketsWrittenTogetherArriveInOrderWithOneSignal)
{
    const int32_t port = CreatePort("burst", 4);
    const int fd = ::eventfd(0, EFD_NONBLOCK);
    ASSERT_EQ(X_OK, qx::SetPortSignal(port, fd));
    // Makes the port non-empty before the burst, so the counter of 1 read below comes from this
    // write alone.
    WritePort(port, 1, "a", 1);
    const XList<XList<uint8_t>> burst = {{'b'}, {'c', 'c'}, {}, {'d'}};
    ASSERT_EQ(X_OK, qx::WritePortPackets(port, 9, burst));
    uint64_t count = 0;
    ASSERT_EQ(ssize_t(sizeof count), ::read(fd, &count, sizeof count));
    EXPECT_EQ(1u, count) << "the burst joined a port that was not empty";
    XMemory buffer;
    int32_t code = 0;
    ASSERT_EQ(X_OK, ReadPort(port, &code, buffer, 0));
    EXPECT_EQ(1, code);
    for (const auto& packet : burst)
    {
        ASSERT_EQ(X_OK, ReadPort(port, &code, buffer, 0));
        EXPECT_EQ(9, code);
        // The empty third packet must come back with size 0 in its own place: it is neither
        // skipped nor merged with its neighbours.
        EXPECT_EQ(packet, XList<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size()));
    }
    EXPECT_EQ(X_OK, qx::WritePortPackets(port, 9, {})) << "nothing to add is not an error";
    EXPECT_EQ(0, PortCount(port));
    // The counter was reset by the read above, so with no new signal this non-blocking read fails.
    EXPECT_EQ(-1, ::read(fd, &count, sizeof count)) << "and signals nothing";
    DeletePort(port);
    EXPECT_EQ(-1, qx::WritePortPackets(port, 9, burst));
    ::close(fd);
}

TEST(Port, MissingAndDeletedPortsFail)
{
    XMemory buffer;
    int32_t code = 0;
    EXPECT_EQ(-1, WritePort(987654, 1, "x", 1));
    EXPECT_EQ(X_FAILURE, ReadPort(987654, &code, buffer, 0));
    EXPECT_EQ(-1, DeletePort(987654));
    // A capacity of 0 is refused, although writers may exceed whatever capacity a port has.
    EXPECT_EQ(-1, CreatePort("bad", 0));

    const int32_t port = CreatePort("gone", 2);
    DeletePort(port);
    EXPECT_EQ(-1, WritePort(port, 1, "x", 1));
    XMessage m(1);
    EXPECT_EQ(X_FAILURE, m.Post(port));
    EXPECT_FALSE(PortExists(port));
}

TEST(Port, PostUsesTheStackUpTo128FlatBytes)
{
    const int32_t port = CreatePort("flat", 8);
    // Works back from the wanted flat size to the data length: 128 - 28 - 26 leaves 74 bytes, 129
    // leaves 75. The size checks below fail first if the flat layout changes.
    auto messageOfSize = [](int32_t total) {
        XMessage m(1);
        // 28 header + 25 node header + 1 name + data
        m.AddRaw("r", std::string(size_t(total - 28 - 26), 'x').data(), total - 28 - 26);
        return m;
    };
    const XMessage at128 = messageOfSize(128);
    const XMessage at129 = messageOfSize(129);
    ASSERT_EQ(128, at128.FlattenedSize());
    ASSERT_EQ(129, at129.FlattenedSize());

    // The counter also covers earlier posts in the same process, so only its growth is compared:
    // none for 128 bytes, one for 129.
    const uint64_t before = qx::PostHeapFlattenCount();
    ASSERT_EQ(X_OK, at128.Post(port));
    EXPECT_EQ(before, qx::PostHeapFlattenCount());
    ASSERT_EQ(X_OK, at129.Post(port));
    EXPECT_EQ(before + 1, qx::PostHeapFlattenCount());

    XMemory buffer;
    int32_t code = 0;
    ASSERT_EQ(X_OK, ReadPort(port, &code, buffer, 0));
    EXPECT_EQ(128u, buffer.Size());
    XMessage back;
    ASSERT_EQ(X_OK, back.Unflatten(buffer.Data(), int32_t(buffer.Size())));
    // Being delivered is a mark on the received copy. No reply port was given to Post, so the copy
    // does not ask for an answer.
    EXPECT_TRUE(back.WasDelivered());
    EXPECT_FALSE(back.WantsReply());
    EXPECT_EQ(0, at128.flags); // Post leaves the original as it was
    DeletePort(port);
}
