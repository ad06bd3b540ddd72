#include "runtime/XMessage.h"
#include "runtime/XPort.h"
#include "runtime/XThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

TEST(Port, PacketsComeOutInOrderWithTheirCodes)
{
    const int32_t port = CreatePort("fifo", 4);
    ASSERT_GT(port, 0);
    EXPECT_EQ("fifo", PortName(port));
    for (int32_t i = 0; i < 10; ++i) // more than the capacity: writers never block
        ASSERT_EQ(X_OK, WritePort(port, 100 + i, &i, 4));
    EXPECT_EQ(10, PortCount(port));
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
    XSleep(5);
    WritePort(port, 7, "x", 1);
    reader.join();
    EXPECT_EQ(X_OK, got);
    EXPECT_EQ(7, code);

    std::thread waiter([&] {
        XMemory buffer;
        got = ReadPort(port, &code, buffer, X_WAIT_LONG);
    });
    XSleep(5);
    DeletePort(port);
    waiter.join();
    EXPECT_EQ(X_FAILURE, got);
}

TEST(Port, MissingAndDeletedPortsFail)
{
    XMemory buffer;
    int32_t code = 0;
    EXPECT_EQ(-1, WritePort(987654, 1, "x", 1));
    EXPECT_EQ(X_FAILURE, ReadPort(987654, &code, buffer, 0));
    EXPECT_EQ(-1, DeletePort(987654));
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
    EXPECT_TRUE(back.WasDelivered());
    EXPECT_FALSE(back.WantsReply());
    EXPECT_EQ(0, at128.flags); // Post leaves the original as it was
    DeletePort(port);
}
