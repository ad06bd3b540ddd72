/*
 * Runs the USB connection on top of a real UsbDeviceManager, with a scripted peer playing the unit
 * through a temporary device directory. What the peer sends travels through the manager and the
 * connection's receive thread to a recording dispatcher; what the test sends is read back at the
 * peer. A test creates its peer first, then binds the dispatcher, starts the connection and
 * accepts it. Link timing is global, so tests adjust it before the start, and the fixture puts it
 * back at the end.
 */
#include "device/rpc/HVRPCUSBConnection.h"
#include "device/usb/UsbDeviceManager.h"

#include "LinkTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>

namespace {

using namespace qxtest;

// Member order matters: timing is built first and destroyed last, so the short waits hold while
// the threads shut down, and the manager outlives the connection built on it.
class UsbConnectionTest : public ::testing::Test
{
protected:
    UsbConnectionTest()
    {
        ::mkdir(devices().c_str(), 0700);
        manager.setDeviceDirectory(devices());
    }
    ~UsbConnectionTest() override
    {
        // The dispatcher is declared after the connection and therefore destroyed before it.
        // Unbinding it and stopping the thread here keeps a late packet from reaching a dead
        // object.
        connection.setDispatcher(nullptr);
        connection.stopThread();
    }
    std::string devices() const { return dir.path() + "/devices"; }

    // The peer must already exist, or start() has no unit to find. An ASSERT in here leaves just
    // this helper, not the calling test.
    void startConnected(ScriptedPeer& peer)
    {
        connection.setDispatcher(&dispatcher);
        ASSERT_EQ(connection.start(), X_OK);
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(connection.isConnected());
    }

    FastLinkTiming timing;
    TempDeviceDir dir;
    UsbDeviceManager manager;
    HVRPCUSBConnection connection{manager};
    RecordingDispatcher dispatcher;
};

TEST_F(UsbConnectionTest, SendWhileDisconnectedFailsAndSendsNothing)
{
    HVMsgBuf p;
    qx::rpc::BuildPacket(p, 0, 1, nullptr);
    EXPECT_FALSE(connection.isConnected());
    // The result is a signed code, so it is cast to compare with the hexadecimal failure value.
    // The connection was never started, and the manager's total of 0 shows that nothing was
    // queued.
    EXPECT_EQ(uint32_t(connection.send(p)), 0x80000001u);
    EXPECT_EQ(manager.totalCount(), 0);
}

TEST_F(UsbConnectionTest, BadTransfersAreDroppedAndTheLinkCarriesOn)
{
    ScriptedPeer peer(devices());
    startConnected(peer);

    // Eight payload bytes after a 12-byte header make 20 bytes in all; the variants below each
    // spoil one byte of this packet.
    const Bytes good = packet(5, {0x34, 0x01, 1, 0, 0, 0x80, 0x3F, 0x0C});
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    Bytes garbage(1024);
    // Repeatable filler whose first bytes are 17 and 148, so it cannot pass for a packet starting
    // with 0xBB.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 131 + 17);
    const Bytes bad[] = {
        with(0, 0xBC),            // magic 0xFFAA00BC
        with(8, 4),               // kind 4
        with(4, 99),              // total length disagrees with the bytes
        packet(5, Bytes(128, 1)), // payload length 128
        packet(5, Bytes(255, 1)), // payload length 255
        garbage,
        Bytes{0xBB, 0x00, 0xAA},
    };
    // A good packet follows each bad one, so the seven good arrivals prove that the link recovered
    // after each kind of damage.
    for (const auto& b : bad)
    {
        peer.send(b);
        peer.send(good);
    }
    ASSERT_TRUE(dispatcher.waitFor(std::size(bad)));
    // waitFor returns as soon as seven packets are in. The extra 20 ms give a wrongly accepted one
    // time to appear before the exact count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto seen = dispatcher.seen();
    ASSERT_EQ(seen.size(), std::size(bad)); // only the good ones
    for (const auto& s : seen)
    {
        EXPECT_EQ(s.id, 5);
        EXPECT_EQ(s.payload, Bytes(good.begin() + 12, good.end()));
    }
    EXPECT_EQ(connection.droppedCount(), std::size(bad));
    EXPECT_TRUE(connection.isConnected());
}

TEST_F(UsbConnectionTest, TruncatedPayloadStillReachesTheHandler)
{
    ScriptedPeer peer(devices());
    startConnected(peer);
    Bytes cut = packet(20, {0x10, 0x02, 1, 0, 0, 0x80, 0x3F, 0x04});
    // The 20-byte packet is cut to 15, leaving 3 of its 8 payload bytes. Byte 4, the total length,
    // is set to 15 to agree, while the payload length still says 8.
    cut.resize(15);
    cut[4] = 15;
    peer.send(cut);
    ASSERT_TRUE(dispatcher.waitFor(1));
    const auto s = dispatcher.seen()[0];
    EXPECT_EQ(s.id, 20);
    EXPECT_EQ(s.payloadLength, 8);
    EXPECT_EQ(s.payload, (Bytes{0x10, 0x02, 1}));
}

TEST_F(UsbConnectionTest, ReplyBufferGetsACopyAndTheDispatcherStillSeesEveryDumpPacket)
{
    // The fixture's reply wait of 1 ms is too short for a peer that answers from another thread.
    qx::linkTiming().replyWaitMs = 500;
    ScriptedPeer peer(devices());
    startConnected(peer);

    // The unit answers a read-everything request with 144 dump packets.
    std::thread unit([&] {
        auto request = peer.receive();
        // Byte 10 is the packet id. Returning on a missing or different request lets the join
        // below finish, and the test then fails in its checks instead of hanging.
        if (!request || (*request)[10] != 7)
            return;
        for (int i = 0; i < 144; ++i)
            peer.send(packet(8, Bytes(24, uint8_t(i))));
    });
    HVMsgBuf request;
    qx::rpc::BuildPacket(request, 0, 7, nullptr);
    HVMsgBuf reply;
    EXPECT_EQ(connection.send(request, &reply), X_OK);
    unit.join();

    ASSERT_TRUE(dispatcher.waitFor(144));
    const auto seen = dispatcher.seen();
    ASSERT_EQ(seen.size(), 144u);
    for (int i = 0; i < 144; ++i)
        EXPECT_EQ(seen[i].payload[0], uint8_t(i)) << i;
    // 12 header bytes plus 24 of payload give 36. The id 8 and a first payload byte of 0 show that
    // the buffer holds the first dump packet and not a later one.
    ASSERT_EQ(reply.Size(), 36u);
    EXPECT_EQ(reply.Data()[10], 8);
    EXPECT_EQ(reply.Data()[12], 0);
}

TEST_F(UsbConnectionTest, LinkComesBackAfterTheUnitWasAway)
{
    qx::linkTiming().passMs = 1;
    ScriptedPeer peer(devices());
    startConnected(peer);
    peer.disconnect(); // unplugged mid-session
    EXPECT_TRUE(eventually([&] { return !connection.isConnected(); }));

    // It listens again: the receive thread reconnects without help.
    ASSERT_TRUE(peer.accept(3000));
    EXPECT_TRUE(eventually([&] { return connection.isConnected(); }));
    // Both directions are tried after the reconnect, since an open link alone would not show that
    // the dispatcher and the sender work on the new one.
    peer.send(packet(2, {1, 1, 5, 1, 0x42, 0, 0}));
    ASSERT_TRUE(dispatcher.waitFor(1));
    HVMsgBuf p;
    qx::rpc::BuildPacket(p, 0, 1, nullptr);
    EXPECT_EQ(connection.send(p), X_OK);
    EXPECT_EQ(peer.receive(), Bytes(p.Data(), p.Data() + p.Size()));
}

class CountingConnection : public HVRPCUSBConnection
{
public:
    using HVRPCUSBConnection::HVRPCUSBConnection;
    // Stops the thread while this part of the object still exists; left to the base destructor,
    // reconnect() could run after the counter is gone.
    ~CountingConnection() override { stopThread(); }
    void reconnect() override
    {
        ++attempts;
        HVRPCUSBConnection::reconnect();
    }
    std::atomic<int> attempts{0};
};

TEST_F(UsbConnectionTest, ReconnectAttemptsFollowTheIntervalOnlyWithAutoReconnect)
{
    auto& t = qx::linkTiming();
    t.reconnectIntervalMs = 40;
    t.reconnectPauseMs = 0;
    // Far longer than the 450 ms run, so that staleness plays no part and the interval alone sets
    // the pace.
    t.reconnectStaleMs = 10000;
    for (bool autoReconnect : {true, false})
    {
        UsbDeviceManager absent;
        absent.setDeviceDirectory(devices());
        absent.setAutoReconnect(autoReconnect);
        CountingConnection c(absent);
        c.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
        c.stopThread();
        if (autoReconnect)
        {
            // 450 ms at 40 ms per attempt leaves room for 11 attempts (11 × 40 = 440). The lower
            // bound of 6 allows for a slow machine.
            EXPECT_GE(c.attempts, 6);
            EXPECT_LE(c.attempts, 11);
        }
        else
        {
            EXPECT_EQ(c.attempts, 0);
        }
    }
}

TEST_F(UsbConnectionTest, UnbindingWaitsForADispatchInProgress)
{
    ScriptedPeer peer(devices());
    struct SlowDispatcher : HVRPCMessageHandler
    {
        void dispatch(HVMsgBuf&) override
        {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            inside = false;
        }
        std::atomic<bool> inside{false};
    } slow;
    connection.setDispatcher(&slow);
    ASSERT_EQ(connection.start(), X_OK);
    ASSERT_TRUE(peer.accept());
    peer.send(packet(5));
    // Waits until the handler is inside its 50 ms sleep, so that the unbinding below really meets
    // a dispatch in progress.
    ASSERT_TRUE(eventually([&] { return slow.inside.load(); }));
    connection.setDispatcher(nullptr);
    // Had setDispatcher returned early, the flag would still be true. The wait also matters for
    // lifetime, as the handler is a local that dies before the fixture's connection.
    EXPECT_FALSE(slow.inside);
}

} // namespace
