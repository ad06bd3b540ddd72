/*
 * Tests the layer that finds the unit, opens its pipes and moves whole transfers, with scripted
 * peers serving sockets in a temporary directory. scan() or init() opens a unit, and a worker then
 * writes what send() queues and puts what the unit sends on a receive port that receive() empties.
 * The peer has to exist before the scan and accept after it. Several tests change the global
 * timing, either to make an unwanted wait visible or to set the worker's pace. Others cover lost
 * links, choosing between units, idle cost and the boot-loader mode.
 */
#include "device/usb/UsbDeviceManager.h"

#include "LinkTestSupport.h"
#include "runtime/XPort.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace qxtest;
using Clock = std::chrono::steady_clock;

// The manager is declared last and so destroyed first, while its directory still exists and the
// short waits still apply.
class UsbManagerTest : public ::testing::Test
{
protected:
    UsbManagerTest() { manager.setDeviceDirectory(dir.path() + "/devices"); }

    std::string devices() const { return dir.path() + "/devices"; }

    // Needs the device directory and the peer in place, since the scan looks for units just once
    // when called.
    void connectTo(ScriptedPeer& peer)
    {
        manager.scan();
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(manager.isOpen());
    }

    // Returns an empty result when nothing arrives in time, which compares unequal to any real
    // packet and so fails the check that uses it.
    Bytes receiveOne(int ms = 2000)
    {
        XMemory m;
        if (manager.receive(m, ms) != X_OK)
            return {};
        return Bytes(m.Data(), m.Data() + m.Size());
    }

    FastLinkTiming timing;
    TempDeviceDir dir;
    UsbDeviceManager manager;
};

TEST_F(UsbManagerTest, WithoutAUnitNothingStartsAndTheDirectoryIsCreatedPrivate)
{
    // Raised well above the 1000 ms allowed below, so that a settle wait without a unit could not
    // go unnoticed.
    qx::linkTiming().scanSettleMs = 3000;
    const auto t0 = Clock::now();
    manager.init();
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1000)); // no settle wait without a unit
    EXPECT_FALSE(manager.isOpen());
    EXPECT_FALSE(manager.linkAlive());
    EXPECT_TRUE(manager.devices().empty());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(devices().c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type; 0700 gives access to the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // With no open link the packet is refused outright. The pending count stays 0, so nothing is
    // left to be sent when a unit appears later.
    EXPECT_EQ(manager.send("x", 1), X_FAILURE);
    EXPECT_EQ(manager.pendingCount(), 0);
}

TEST_F(UsbManagerTest, PacketsTravelWholeInBothDirections)
{
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer peer(devices());
    manager.init();
    ASSERT_TRUE(peer.accept());
    EXPECT_TRUE(manager.isOpen());
    EXPECT_TRUE(manager.linkAlive());
    EXPECT_EQ(manager.errorText(), "");
    ASSERT_EQ(manager.devices().size(), 1u);
    EXPECT_EQ(manager.devices()[0].state, 'Y');
    EXPECT_EQ(manager.devices()[0].index, 0);

    const Bytes p1 = packet(1);
    const Bytes p2 = packet(5, Bytes(100, 0x5A));
    // Both packets are queued before the peer reads, so the two receives also show that order and
    // packet boundaries survive.
    ASSERT_EQ(manager.send(p1.data(), p1.size()), X_OK);
    ASSERT_EQ(manager.send(p2.data(), p2.size()), X_OK);
    EXPECT_EQ(manager.totalCount(), 2);
    EXPECT_EQ(peer.receive(), p1);
    EXPECT_EQ(peer.receive(), p2);
    // The peer can have the packet before the worker has lowered the count, so this is a wait and
    // not a direct check.
    EXPECT_TRUE(eventually([&] { return manager.pendingCount() == 0; }));

    const Bytes in = packet(8, Bytes(24, 1));
    peer.send(in);
    peer.send(Bytes(1024, 0xEE)); // the largest transfer the unit may send
    EXPECT_EQ(receiveOne(), in);
    EXPECT_EQ(receiveOne(), Bytes(1024, 0xEE));
    XMemory none;
    // Both packets have been taken, so a third receive has to time out; nothing was split or
    // delivered twice.
    EXPECT_EQ(manager.receive(none, 1), X_FAILURE);
}

TEST_F(UsbManagerTest, PendingCountFallsToZeroWhileTheUnitKeepsTheWorkerBusy)
{
    // Senders wait for the pending count to fall to zero. The worker, kept awake by the unit's
    // own traffic, may write a packet the moment it is queued: the count must not stay raised.
    qx::linkTiming().passMs = 0;
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer peer(devices());
    connectTo(peer);
    // The unit sends while a reader empties the receive port; both stop when the test ends,
    // the unit first, so that it is never left blocked on a full socket.
    struct Traffic
    {
        std::atomic<bool> unitDone{false}, readerDone{false};
        std::thread unit, reader;
        // Runs on a failed ASSERT as well, where a joinable thread would otherwise end the
        // program. The reader goes on until the unit's thread has joined, because a full socket
        // could block the send.
        ~Traffic()
        {
            unitDone = true;
            if (unit.joinable())
                unit.join();
            readerDone = true;
            if (reader.joinable())
                reader.join();
        }
    } traffic;
    traffic.unit = std::thread([&] {
        while (!traffic.unitDone)
            peer.send(packet(8, {1}));
    });
    traffic.reader = std::thread([&] {
        XMemory m;
        while (!traffic.readerDone)
            manager.receive(m, 5);
    });
    // Many rounds are needed, since the count goes wrong only if the worker writes at just the
    // wrong moment after the queueing.
    for (int sent = 0; sent < 50000; ++sent)
    {
        const Bytes p = packet(3, {uint8_t(sent)});
        ASSERT_EQ(manager.send(p.data(), p.size()), X_OK);
        // Once the peer has the packet it has left the queue, so the count has to reach 0 shortly.
        // A count that stays raised runs into the 500 ms limit below.
        ASSERT_TRUE(peer.receive().has_value()) << sent;
        ASSERT_TRUE(eventually([&] { return manager.pendingCount() == 0; }, 500))
            << "after packet " << sent << ": " << manager.pendingCount() << " pending";
    }
    EXPECT_EQ(manager.pendingCount(), 0);
}

TEST_F(UsbManagerTest, AtMostOnePacketIsWrittenPerPass)
{
    // A pass of 5 ms is long compared with queueing ten packets, which makes the worker's pace
    // measurable.
    qx::linkTiming().passMs = 5;
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer peer(devices());
    connectTo(peer);
    for (uint8_t i = 0; i < 10; ++i)
    {
        const Bytes p = packet(i);
        manager.send(p.data(), p.size());
    }
    // At most two of the ten may have gone out by the time the loop ends.
    EXPECT_GE(manager.pendingCount(), 8);
    std::vector<Clock::time_point> arrivals;
    for (uint8_t i = 0; i < 10; ++i)
    {
        auto got = peer.receive();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ((*got)[10], i); // in posting order
        arrivals.push_back(Clock::now());
    }
    // Ten packets have nine gaps of 5 ms, 45 ms in all. One pass is taken off for an uneven start,
    // which leaves 40 ms.
    EXPECT_GE(arrivals.back() - arrivals.front(), std::chrono::milliseconds(9 * 5 - 5));
}

TEST_F(UsbManagerTest, StopClosesTheRecordAndALaterScanReusesIt)
{
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer peer(devices());
    connectTo(peer);
    manager.stop();
    EXPECT_FALSE(manager.isOpen());
    // Stopping keeps the device record and marks it 'N', so a later scan can find it by its path.
    ASSERT_EQ(manager.devices().size(), 1u);
    EXPECT_EQ(manager.devices()[0].state, 'N');

    // The peer lets go of its old end first, so that the accept below can come just from the new
    // scan.
    peer.disconnect();
    manager.scan();
    ASSERT_TRUE(peer.accept());
    EXPECT_TRUE(manager.isOpen());
    ASSERT_EQ(manager.devices().size(), 1u); // same record, new worker
    EXPECT_EQ(manager.devices()[0].state, 'Y');
    const Bytes p = packet(3, {0, 0, 0, 0});
    manager.send(p.data(), p.size());
    EXPECT_EQ(peer.receive(), p);
}

TEST_F(UsbManagerTest, FailedOpenReportsTheDeviceAndIsRetriedByTheNextScan)
{
    ::mkdir(devices().c_str(), 0700);
    qxtest::MakeStaleUnitFolder(devices(), "dead"); // sockets nobody listens on yet
    manager.scan();
    const std::string path = devices() + "/dead";
    EXPECT_TRUE(eventually([&] { return !manager.errorText().empty(); }));
    // The text gives the device's index and then its path, each ending in a line break.
    EXPECT_EQ(manager.errorText(), "Can not open device 0\n" + path + "\n");
    EXPECT_FALSE(manager.isOpen());

    // Uses the folder name of the failed attempt, so the second scan meets the same path. The
    // single record and the empty error text show that the old entry was reused and cleared.
    ScriptedPeer peer(devices(), "dead"); // the unit's sockets appear
    manager.scan();
    ASSERT_TRUE(peer.accept());
    EXPECT_TRUE(manager.isOpen());
    EXPECT_EQ(manager.errorText(), "");
    EXPECT_EQ(manager.devices().size(), 1u);
}

TEST_F(UsbManagerTest, OnlyOneUnitIsDrivenAtATime)
{
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer a(devices(), "a");
    ScriptedPeer b(devices(), "b");
    manager.scan();
    const bool aDriven = a.accept(500);
    // Either unit may win, so the test finds out which. If a was taken, a short wait is enough to
    // show that b was not; otherwise b gets the full time.
    const bool bDriven = b.accept(aDriven ? 100 : 500);
    // Unequal means exactly one was driven: neither both nor none will do.
    ASSERT_NE(aDriven, bDriven);
    ScriptedPeer& driven = aDriven ? a : b;
    ScriptedPeer& idle = aDriven ? b : a;
    // The other steps back so that a later scan can take it up.
    EXPECT_TRUE(eventually([&] {
        // The unit left over must have a record in state 'N'. One that is not listed yet counts as
        // not ready, so the wait goes on.
        for (const auto& r : manager.devices())
            if (r.path == idle.path())
                return r.state == 'N';
        return false;
    }));
    const Bytes p = packet(1);
    manager.send(p.data(), p.size());
    EXPECT_EQ(driven.receive(), p);
}

TEST_F(UsbManagerTest, ScanEndsOnceTheNamedUnitIsOpenAndSettledAndLeavesTheOthersAlone)
{
    // The two waits are set far apart, so the time taken shows which was served: at least 150 ms
    // for the pipes, but under 2500 ms and so not the scan's 5000.
    qx::linkTiming().scanSettleMs = 5000;
    qx::linkTiming().openSettleMs = 150;
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer a(devices(), "a");
    ScriptedPeer b(devices(), "b");
    manager.setUnitName("b");
    const auto t0 = Clock::now();
    manager.scan();
    const auto took = Clock::now() - t0;
    // The pipes' settle time is served, the rest of the scan's settle time is not.
    EXPECT_GE(took, std::chrono::milliseconds(150));
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_TRUE(manager.movesPackets());
    ASSERT_TRUE(b.accept(500));
    EXPECT_FALSE(a.accept(100));
    EXPECT_EQ(manager.activePath(), b.path());
    // The other unit has no record at all, unlike a scan without a name, where both are listed.
    ASSERT_EQ(manager.devices().size(), 1u);
    EXPECT_EQ(manager.devices()[0].path, b.path());
    manager.stop();
    EXPECT_FALSE(manager.movesPackets());
    EXPECT_EQ(manager.activePath(), "");
}

// Every message longer than one transfer is a failed poll; with the unit's socket still
// connected this counts failures exactly.
class FailedPollTest : public UsbManagerTest, public ::testing::WithParamInterface<std::tuple<int, bool, bool>>
{
};

TEST_P(FailedPollTest, MoreThanOneHundredFailuresInARowDropTheLink)
{
    const auto [failures, autoReconnect, dropped] = GetParam();
    // Failed polls come one per pass at most, so a short pass keeps 150 of them quick.
    qx::linkTiming().passMs = 1;
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer peer(devices());
    connectTo(peer);
    manager.setAutoReconnect(autoReconnect);

    // 1100 bytes are more than the 1024 of the largest transfer, so reading one fails while the
    // socket stays connected.
    const Bytes tooLong(1100, 0x11);
    std::thread feeder([&] {
        for (int i = 0; i < failures; ++i)
            peer.send(tooLong);
        // The good packet comes last: where the link survives, receiving it proves that the
        // failures were passed over and the stream is still in step.
        peer.send(packet(2));
    });
    feeder.join();
    if (dropped)
    {
        EXPECT_TRUE(eventually([&] { return !manager.isOpen(); }));
        EXPECT_FALSE(manager.linkAlive());
        EXPECT_EQ(manager.devices()[0].state, 'N');
    }
    else
    {
        EXPECT_EQ(receiveOne(), packet(2)); // the good packet after the failures arrives
        EXPECT_TRUE(manager.isOpen());
        EXPECT_TRUE(manager.linkAlive());
    }
}

// 100 failures are still tolerated and the 101st drops the link. Without automatic reconnecting
// even 150 leave it open.
INSTANTIATE_TEST_SUITE_P(Counts, FailedPollTest,
                         ::testing::Values(std::make_tuple(100, true, false), std::make_tuple(101, true, true),
                                           std::make_tuple(150, false, false)));

TEST_F(UsbManagerTest, UnitThatGoesAwayDropsTheLink)
{
    qx::linkTiming().passMs = 1;
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer peer(devices());
    connectTo(peer);
    Bytes half = packet(5, Bytes(8, 1));
    // The packet has 12 + 8 = 20 bytes; 14 keep the header and two bytes of payload.
    half.resize(14);
    peer.send(half); // a packet cut short, then the unit is gone
    peer.disconnect();
    EXPECT_EQ(receiveOne(), half); // delivered as it came; judging it is the connection's job
    EXPECT_TRUE(eventually([&] { return !manager.isOpen(); }));
    EXPECT_FALSE(manager.linkAlive());
}

TEST_F(UsbManagerTest, AFullReceivePortHoldsBackReadingWithoutLosingPackets)
{
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer peer(devices());
    connectTo(peer);
    for (int i = 0; i < 144; ++i)
        peer.send(packet(8, {uint8_t(i)}));
    // The peer sends 144 packets while nobody receives, so the port has to fill up to its
    // capacity.
    EXPECT_TRUE(eventually([&] { return PortCount(manager.receivePort()) == UsbDeviceManager::kPortCapacity; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Still at capacity after a pause: the rest waits on the way instead of being added or pushing
    // older packets out.
    EXPECT_EQ(PortCount(manager.receivePort()), UsbDeviceManager::kPortCapacity);
    for (int i = 0; i < 144; ++i)
    {
        const Bytes got = receiveOne();
        // 12 header bytes and one payload byte, which carries the running number at offset 12 and
        // so shows loss or reordering.
        ASSERT_EQ(got.size(), 13u) << i;
        EXPECT_EQ(got[12], uint8_t(i));
    }
}

TEST_F(UsbManagerTest, IdleLinkDoesNotSpin)
{
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer peer(devices());
    connectTo(peer);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::getrusage(RUSAGE_SELF, &after);
    // Adds user and system time in microseconds. RUSAGE_SELF covers all threads of the process, so
    // the worker's share is included while the test's own thread sleeps.
    auto us = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
    };
    EXPECT_LT(us(after) - us(before), 6000); // 2 % of 300 ms: a polling loop would show
    EXPECT_TRUE(manager.isOpen());
}

// Plays one exchange when asked: writes a single byte, reads a three-byte reply, then counts the
// step. It talks to the pipe directly, past the manager's send queue and receive port.
class EchoBootLoader : public IUsbBootLoader
{
public:
    bool bootLoaderStep(UsbDeviceManager& manager, CFCPipeUSB& pipe) override
    {
        // Reading and clearing the flag in one operation makes each request run one step, however
        // often the manager calls.
        if (!requested.exchange(false))
            return false;
        uint32_t written = 0;
        pipe.write("\x09", 1, written);
        char reply[3];
        if (pipe.readExact(reply, 3) == CFCPipeUSB::kOk)
            answer = std::string(reply, 3);
        manager.addTransferredBytes(256);
        // Counted after the answer is stored, so a test that has seen the new count can read the
        // plain string without a lock.
        ++steps;
        return false;
    }
    std::atomic<bool> requested{false};
    std::atomic<int> steps{0};
    std::string answer;
};

TEST_F(UsbManagerTest, BootLoaderStepsReplaceNormalTraffic)
{
    ::mkdir(devices().c_str(), 0700);
    ScriptedPeer peer(devices());
    connectTo(peer);
    EchoBootLoader boot;
    manager.setBootLoader(&boot);
    manager.setBootLoaderMode(true);
    // Lets the worker pick up the new mode before a packet is queued, so that the packet is not
    // sent on an ordinary pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const Bytes p = packet(1);
    manager.send(p.data(), p.size()); // held while boot-loader mode is on
    boot.requested = true;
    // The request flag belongs to the test's object and wakes nobody, so an idle worker has to be
    // prompted to look at it.
    manager.wakeWorker();
    // The packet was queued earlier, yet the boot loader's byte arrives first, which shows that
    // normal sending is suspended.
    EXPECT_EQ(peer.receive(), Bytes{0x09});
    peer.send(Bytes{'A', 'C', 'K'});
    EXPECT_TRUE(eventually([&] { return boot.steps == 1; }));
    EXPECT_EQ(boot.answer, "ACK");
    EXPECT_EQ(manager.devices()[0].transferredBytes, 256);
    // The held packet must still not appear after the step has finished; it is released when the
    // mode is switched off below, not lost.
    EXPECT_FALSE(peer.receive(30).has_value());

    manager.setBootLoaderMode(false);
    EXPECT_EQ(peer.receive(), p);
    // The boot loader is a local of this test while the manager belongs to the fixture and lives
    // longer, so it is unhooked before it goes out of scope.
    manager.setBootLoader(nullptr);
}

} // namespace
