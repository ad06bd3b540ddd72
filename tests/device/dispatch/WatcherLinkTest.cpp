// The watcher on the real link: USB connection, device manager and its worker, a scripted unit
// on the SEQPACKET pipes, and the idle pass driven by a looper's timer.

#include "DispatchFixture.h"

#include "device/LinkTestSupport.h"
#include "device/rpc/HVRPCUSBConnection.h"
#include "device/usb/UsbDeviceManager.h"
#include "runtime/XLooper.h"

#include <sys/stat.h>

namespace {

using namespace dispatchtest;

// Runs the watcher against a scripted unit over the USB connection, so that a looper timer, not
// the test, drives the idle pass. Set-up starts the connection, lets the peer accept it, then adds
// the watcher to the looper and registers the parameters. Each test then either edits a parameter
// and reads the packet at the peer, or sends a packet from the peer and waits for the watcher's
// state to follow. Those waits poll, because packets are handled on another thread.
class LinkTest : public WatcherTest
{
protected:
    void SetUp() override
    {
        WatcherTest::SetUp();
        // The idle pass compares times, and the fixture's fixed clock would stand still while the
        // looper's timer runs.
        host.realClock = true;
        qx::linkTiming().idleIntervalMs = 10;
        ::mkdir(devices().c_str(), 0700);
        manager.setDeviceDirectory(devices());
        peer = std::make_unique<qxtest::ScriptedPeer>(devices());

        // Takes the place of the base fixture's watcher on the recording connection, so what was
        // set on that one, such as the application handler, must be set again.
        watcher = std::make_unique<DeviceCommWatcher>(&usb, &display);
        watcher->setApplicationHandler(&app);
        ASSERT_EQ(usb.start(), X_OK);
        ASSERT_TRUE(peer->accept());
        ASSERT_TRUE(usb.isConnected());

        looper = new XLooper("dispatchTestLoop");
        looper->Run();
        ASSERT_TRUE(looper->AddHandler(watcher.get()));
        watcher->registerParams(true);
    }
    void TearDown() override
    {
        // Goes first, while the looper and the connection it is attached to still exist.
        watcher.reset(); // leaves the looper and the connection
        looper->Quit();
        usb.stopThread();
        peer.reset();
        WatcherTest::TearDown();
    }
    std::string devices() const { return dir.path() + "/devices"; }

    /** Packets from the editor until `ms` pass without one. */
    std::vector<Bytes> Drain(int ms)
    {
        std::vector<Bytes> out;
        while (auto p = peer->receive(ms))
            out.push_back(*p);
        return out;
    }

    qxtest::FastLinkTiming linkTiming;
    qxtest::TempDeviceDir dir;
    UsbDeviceManager manager;
    HVRPCUSBConnection usb{manager};
    std::unique_ptr<qxtest::ScriptedPeer> peer;
    XLooper* looper = nullptr;
};

TEST_F(LinkTest, AnEditRightAfterRegistrationReachesTheUnitAsAnExactPacket)
{
    XParam* freq = P("InputA\\HPFFreq");
    freq->BeginEdit();
    ASSERT_TRUE(freq->SetValue(100.0, true));
    freq->EndEdit();

    const auto got = peer->receive(1000);
    ASSERT_TRUE(got.has_value());
    // Twelve header bytes (magic, total length 20, kind 3, 0, id 5, payload length 8), then wire
    // id 86, value kind 1, 100.0f as 0x42C80000 with the low byte first, and flags 0.
    EXPECT_EQ(*got, (Bytes{0xBB, 0x00, 0xAA, 0xFF, 20, 0, 0, 0, 3, 0, 5, 8, 86, 0, 1, 0x00, 0x00, 0xC8, 0x42, 0x00}));
}

TEST_F(LinkTest, UnitValuesAreAppliedAndNotEchoed)
{
    Drain(30);
    ASSERT_TRUE(peer->send(Packet(5, ValuePayload(65 + 2, 3, 0x0C, 0))));
    XParam* type = P("InputA\\Band1Type");
    EXPECT_TRUE(qxtest::eventually([&] { return type->GetValue() == 3.0; }));
    EXPECT_EQ(type->GetFlags() & 0xC0u, 0xC0u);
    // With an idle interval of 10 ms, 60 ms of silence spans several passes that could have sent
    // the value back.
    for (const Bytes& b : Drain(60))
        ADD_FAILURE() << "sent: id " << int(b[10]) << " wire " << (b.size() > 13 ? (b[12] | (b[13] << 8)) : -1);
}

TEST_F(LinkTest, TheIdentityTakenOnTheReceiveThreadIsReadableElsewhereAndOutlivesUnregistration)
{
    EXPECT_EQ(watcher->identityCode(), 0u);
    EXPECT_EQ(watcher->identityState(), "");
    watcher->setAwaitingIdentity(true);
    Bytes identity{1};
    Put32(identity, 0x42010400u);
    Put16(identity, 1);
    identity.push_back('L');
    ASSERT_TRUE(peer->send(Packet(2, identity)));
    // The flag's clearing is the signal that code and state can be read from this thread.
    ASSERT_TRUE(qxtest::eventually([&] { return !watcher->isAwaitingIdentity(); }));
    EXPECT_EQ(watcher->identityCode(), 0x42010400u);
    EXPECT_EQ(watcher->identityState(), "L");
    EXPECT_FALSE(watcher->isCompatible());

    watcher->unregisterParams();
    EXPECT_EQ(watcher->identityCode(), 0x42010400u);
    EXPECT_EQ(watcher->identityState(), "L");
}

TEST_F(LinkTest, GarbageDoesNotStopTheLink)
{
    Bytes garbage(1024);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 73 + 5);
    Bytes wrongMagic = Packet(5, ValuePayload(86, FloatBits(150.0f)));
    wrongMagic[3] = 0xFE;
    Bytes lying = Packet(5, ValuePayload(86, FloatBits(160.0f)));
    lying[4] = 99; // total length disagrees with the bytes
    for (const Bytes& b : {garbage, wrongMagic, lying, Packet(5, Bytes(200, 0x41)), Bytes{0xBB, 0x00}})
        ASSERT_TRUE(peer->send(b));
    ASSERT_TRUE(peer->send(Packet(5, ValuePayload(86, FloatBits(170.0f)))));
    XParam* freq = P("InputA\\HPFFreq");
    // The damaged packets carry 150 and 160, so only the good one can end this wait.
    EXPECT_TRUE(qxtest::eventually([&] { return freq->GetValue() == 170.0; }));
    EXPECT_TRUE(usb.isConnected());
}

TEST_F(LinkTest, TheIdlePassReadsThePendingCountOfTheDeviceManager)
{
    // With no source of its own the watcher asks the USB manager; a free link sends at once.
    watcher->setPendingCountSource(nullptr);
    Drain(30);
    P("Output3\\band2Slope")->SetValueRaw(1.0, true);
    const auto got = peer->receive(1000);
    ASSERT_TRUE(got.has_value());
    // Output3 has index 2 and each output spans 52 ids: 261 + 104 + 33 = 398.
    EXPECT_EQ((*got)[12] | ((*got)[13] << 8), 261 + 2 * 52 + 33);
}

} // namespace
