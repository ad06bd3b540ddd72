// What the watcher does with the unit's messages.

#include "DispatchFixture.h"

#include <algorithm>

#include "device/dispatch/AppMessageCodes.h"

#include <random>

namespace {

using namespace dispatchtest;

// Feeds packets to a fully built watcher on the test's own thread. Receive() hands each one over
// as the receive thread would, and the tests check parameters, status texts and posted messages as
// soon as it returns.
class ReceiveTest : public WatcherTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, because it creates the parameter tree and the watcher
        // that registerParams is called on.
        WatcherTest::SetUp();
        watcher->registerParams(false);
    }
    // Sends one ParamValue packet (id 5). The wire id picks the parameter, raw is its 32-bit
    // pattern, and flags is the last payload byte.
    void Value(uint16_t wireId, uint32_t raw, uint8_t flags = 0)
    {
        Receive(Packet(5, ValuePayload(wireId, raw, flags)));
    }
};

// Keeps the notification codes in order of arrival, so a test can check both how many there were
// and which kind.
class CountingWatcher : public XHandler
{
public:
    void ParamChanged(int32_t code, XParam*, int32_t) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

// Copies each call's arguments, so a test can compare them after the packet has been handled. The
// tests create it on the stack while the watcher lives until TearDown, so they set the handler
// back to null before it goes out of scope.
class RecordingPresetHandler : public IReceivePresetHandler
{
public:
    void onPresetInfo(int32_t n, uint32_t config, const XString& name) override { infos.push_back({n, config, name}); }
    void onPresetFlags(int32_t n, uint32_t flags) override { flagCalls.push_back({n, flags}); }
    void onAllReceived() override { ++allReceived; }

    struct Info
    {
        int32_t n;
        uint32_t config;
        XString name;
    };
    std::vector<Info> infos;
    std::vector<std::pair<int32_t, uint32_t>> flagCalls;
    int allReceived = 0;
};

TEST_F(ReceiveTest, RawValuesAreReadByTheParametersType)
{
    struct Case
    {
        const char* path;
        uint16_t wireId;
        uint32_t raw;
        double expected;
    };
    // Wire ids are a block's base plus the parameter's own id: 65 for InputA, 163 for InputB, and
    // 261 + 52 * n for output n counted from 0. HPFFreq of InputA is therefore 65 + 21 = 86, the
    // id used throughout these tests.
    const Case cases[] = {
        {"InputA\\HPFQ", 65 + 31, 0x3F800000u, 1.0},            // type 0: float32 bits
        {"InputA\\HPFFreq", 65 + 21, FloatBits(120.0f), 120.0}, // type 9: float32 bits
        {"InputA\\Band1Type", 65 + 2, 3u, 3.0},                 // type 1: integer
        {"InputB\\HPFBypass", 163 + 51, 0u, 0.0},               // type 2: integer
        {"preset\\PresetName1", 52, 0x20202020u, 538976288.0},  // exact integer
        {"preset\\PresetName2", 53, 0x41424345u, 1094861637.0}, // beyond float precision
        {"preset\\ConfigLEDio", 64, 0x00ABCDEFu, 11259375.0},
    };
    // Starts the name word at 0, so the expected 0x20202020 can only come from the packet and not
    // from a value the parameter already had.
    P("preset\\PresetName1")->SetValueRaw(0, false);
    for (const Case& c : cases)
    {
        Value(c.wireId, c.raw);
        EXPECT_EQ(P(c.path)->GetValue(), c.expected) << c.path;
    }
}

TEST_F(ReceiveTest, WireFlagsSetAndClearTheTwoParameterFlagsOnly)
{
    XParam* freq = P("InputA\\HPFFreq");
    const uint32_t own = freq->GetFlags();
    // Both bits must be clear at the start, otherwise the comparisons with own below could not
    // show them being set and cleared again.
    ASSERT_EQ(own & 0xC0u, 0u);
    // The two bits cross over on the way in: wire bit 0x04 becomes parameter flag 0x80 and wire
    // bit 0x08 becomes 0x40. The value stays 100.0 in all three packets, so flags are taken over
    // even when the value does not change.
    Value(86, FloatBits(100.0f), 0x0C);
    EXPECT_EQ(freq->GetFlags(), own | 0x80u | 0x40u);
    Value(86, FloatBits(100.0f), 0x04);
    EXPECT_EQ(freq->GetFlags(), own | 0x80u);
    Value(86, FloatBits(100.0f), 0x00);
    EXPECT_EQ(freq->GetFlags(), own);
}

TEST_F(ReceiveTest, SlaveMeterReadingsGoToTheSlaveMetersNotTheParameter)
{
    XParam* bypass = P("Output1\\Band3Bypass"); // wire 300: output 0, id 39
    const double before = bypass->GetValue();
    // Bit 0x40 in the flags byte marks a slave meter reading. The wire id then only says which
    // channel is meant, and the raw bits are still read by the type of the parameter it names: an
    // integer here, a float for Band1Gain below.
    Value(300, uint32_t(-30), 0x40);
    EXPECT_EQ(P("QX1_slave\\slaveMeterOut1")->GetValue(), -30.0);
    EXPECT_EQ(bypass->GetValue(), before);

    Value(163 + 12, FloatBits(-12.5f), 0x40); // InputB Band1Gain: float32
    EXPECT_EQ(P("QX1_slave\\slaveMeterInB")->GetValue(), -12.5);
    // 261 + 5 * 52 + 39 = 560 is the same parameter id 39 on the sixth output, so the reading
    // lands in slaveMeterOut6.
    Value(261 + 5 * 52 + 39, uint32_t(-7), 0x40);
    EXPECT_EQ(P("QX1_slave\\slaveMeterOut6")->GetValue(), -7.0);
}

TEST_F(ReceiveTest, SlaveMeterReadingsAreShownWithoutMarkingTheDocumentModified)
{
    XParam* meter = P("QX1_slave\\slaveMeterOut1");
    CountingWatcher panel;
    meter->AddWatcher(&panel, 3, false);
    // Clears what building the tree and adding the watcher may have counted, so only the readings
    // below are judged.
    host.documentMarks = 0;
    Value(300, uint32_t(-30), 0x40);
    Value(300, uint32_t(-24), 0x40);
    EXPECT_EQ(meter->GetValue(), -24.0);
    EXPECT_EQ(panel.codes, (std::vector<int32_t>{PN_VALUE_CHANGED, PN_VALUE_CHANGED}));
    EXPECT_EQ(host.documentMarks, 0);

    // A setting from the unit still changes the document.
    XParam* bypass = P("Output1\\Band3Bypass");
    // Sends the opposite of the present value. A value equal to the current one would be no
    // change, and the check would prove nothing.
    Value(300, uint32_t(bypass->GetValue() > 0 ? 0 : 1));
    EXPECT_GT(host.documentMarks, 0);
    meter->RemoveWatcher(&panel);
}

TEST_F(ReceiveTest, UnitValuesNotifyOtherWatchersWithoutCountingAsLocalChanges)
{
    XParam* freq = P("InputA\\HPFFreq");
    CountingWatcher other;
    freq->AddWatcher(&other, 7, false);
    const uint32_t changedAt = freq->GetLastChangeTime();
    // Moves the clock on, so a change time wrongly taken from the unit's value would differ from
    // changedAt.
    host.now += 500;

    Value(86, FloatBits(140.0f));
    Value(86, FloatBits(140.0f)); // same value: no second notification
    EXPECT_EQ(other.codes, std::vector<int32_t>{PN_VALUE_CHANGED});
    // The last change time stands for local edits. A value from the unit must leave it alone while
    // other watchers are still notified.
    EXPECT_EQ(freq->GetLastChangeTime(), changedAt);
    EXPECT_TRUE(freq->IsTrackingChanges());
    freq->RemoveWatcher(&other);
}

TEST_F(ReceiveTest, ValuesForUnknownWireIdsAreDropped)
{
    // 573 = 261 + 6 * 52 is the first id after the six outputs. 160 and 272 fall inside the InputA
    // and Output1 ranges but name no parameter on the wire, so being within a block's range is not
    // enough for an id to be accepted.
    for (uint16_t w : {uint16_t(573), uint16_t(65 + 95), uint16_t(261 + 11), uint16_t(9), uint16_t(0xFFFF)})
        Value(w, 1);
    EXPECT_EQ(P("Output1\\linkedChannel")->GetValue(), P("Output1\\linkedChannel")->GetDefault());
}

TEST_F(ReceiveTest, ParamDumpRunsThroughEveryWireIdAndFinishesOnTheLastPacket)
{
    watcher->setRunningWireId(-1);
    // Turns linking on first, so the 0 seen during the dump and the 1 after it are both the
    // watcher's doing.
    P("QX1\\enableChannelLinking")->SetValueRaw(1, false);
    // The dump carries no wire ids: a record's place in the stream is its id. 144 packets of 4
    // records give ids 0 to 575, so the last three lie past the highest real id, 572.
    for (int packet = 0; packet < 144; ++packet)
    {
        Bytes payload;
        for (int r = 0; r < 4; ++r)
        {
            const int w = packet * 4 + r;
            uint32_t raw = 0;
            if (w == 86)
                raw = FloatBits(150.0f);
            else if (w == 52)
                raw = 0x41424344u;
            else if (w == 67)
                raw = 2;
            // A record is six bytes: the raw value with its low byte first, then a kind byte, then
            // the flags byte.
            Put32(payload, raw);
            payload.push_back(w == 86 ? 1 : 0);
            payload.push_back(w == 67 ? 0x0C : 0);
        }
        Receive(Packet(8, payload));
        // After packet 142, 143 * 4 = 572 records have been counted. The dump must still be open
        // here, with sending and channel linking held off, because id 572 only comes with the next
        // packet.
        if (packet == 142)
        {
            EXPECT_FALSE(watcher->isReady());
            EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 0.0);
            EXPECT_EQ(statusHost.last(), "receiving data...");
            EXPECT_EQ(watcher->dumpCounter(), 572);
        }
    }
    // The counter keeps its final value after the dump, unlike the compare counter, which goes
    // back to 0.
    EXPECT_EQ(watcher->dumpCounter(), 576);
    EXPECT_EQ(watcher->runningWireId(), -1);
    EXPECT_TRUE(watcher->isReady());
    EXPECT_FALSE(watcher->isReceivingAll());
    EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 1.0);
    EXPECT_EQ(statusHost.last(), "connected to unit");

    EXPECT_EQ(P("InputA\\HPFFreq")->GetValue(), 150.0);
    EXPECT_EQ(P("preset\\PresetName1")->GetValue(), double(0x41424344u));
    EXPECT_EQ(P("InputA\\Band1Type")->GetValue(), 2.0);
    EXPECT_EQ(P("InputA\\Band1Type")->GetFlags() & 0xC0u, 0xC0u);
}

TEST_F(ReceiveTest, ParamDumpFinisherCanBeReplacedAndRunsOnce)
{
    int finished = 0;
    // The replacement runs in place of the built-in ending, so it resets the running wire id
    // itself.
    watcher->setReadAllFinisher([&] {
        ++finished;
        watcher->setRunningWireId(-1);
    });
    // Four records of six zero bytes, the size of one dump packet.
    const Bytes records(24, 0);
    for (int packet = 0; packet < 144; ++packet)
        Receive(Packet(8, records));
    EXPECT_EQ(finished, 1);
}

TEST_F(ReceiveTest, CompareTransferFillsTheCompareStateAndEndsOnTheLastStoredValue)
{
    RecordingPresetHandler handler;
    watcher->setPresetHandler(&handler);
    const double liveBefore = P("InputA\\HPFFreq")->GetValue();
    // Opens the transfer. Without a request the values below would be counted as stray and not
    // applied.
    watcher->sendPresetDataRequest(0); // the transfer the editor asks for

    // Global wire ids have no compare parameter: neither applied nor counted.
    Receive(Packet(20, ValuePayload(2, 1)));
    int sent = 0;
    for (int32_t w = 52; w < 573; ++w)
    {
        // The loop sends just what a stored preset holds. compareParam is asked first, so the
        // decoded address is only used for ids that have a compare parameter. Ids that are never
        // sent are skipped too, except in the preset section, whose words belong to the stored
        // data.
        const auto a = qx::wire::Decode(w);
        if (watcher->compareParam(w) == nullptr ||
            (qx::wire::IsNeverSent(*a) && a->section != qx::wire::Section::Preset))
            continue; // the stored preset has no meters
        const uint32_t raw = w == 86 ? FloatBits(170.0f) : uint32_t(w == 52 ? 0x41414141u : 0u);
        Receive(Packet(20, ValuePayload(uint16_t(w), raw)));
        ++sent;
        // One value before the end, everything must still be held: no call to the handler, sending
        // off and the compare status showing. The 499th value completes the transfer.
        if (sent == 498)
        {
            EXPECT_EQ(handler.allReceived, 0);
            EXPECT_TRUE(watcher->isCompareReceiving());
            EXPECT_FALSE(watcher->isReady());
            EXPECT_EQ(statusHost.last(), "receiving Flash Compare Mode data...");
        }
    }
    EXPECT_EQ(sent, 499);
    EXPECT_EQ(handler.allReceived, 1);
    EXPECT_EQ(watcher->compareCounter(), 0);
    EXPECT_FALSE(watcher->isCompareReceiving());
    EXPECT_TRUE(watcher->isReady());
    const auto statuses = statusHost.all();
    ASSERT_GE(statuses.size(), 2u);
    // The order matters: the link status is restored first and the finishing text comes last, so
    // the latter is what stays on display.
    EXPECT_EQ(statuses[statuses.size() - 2], "connected to unit");
    EXPECT_EQ(statuses.back(), "Finished All Flash params");
    EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 1.0);

    // Wire id 86 is id 21 of the first input (86 - 65). The value goes to the compare copy only,
    // and the live parameter keeps its own.
    EXPECT_EQ(GetCompareInputChannel(0)->FindParam(21)->GetValue(), 170.0);
    EXPECT_EQ(P("presetComapreMode\\PresetName1")->GetValue(), double(0x41414141u));
    EXPECT_EQ(P("InputA\\HPFFreq")->GetValue(), liveBefore);
    watcher->setPresetHandler(nullptr);
}

TEST_F(ReceiveTest, CompareValueOutsideATransferLeavesSendingAndLinkingOn)
{
    RecordingPresetHandler handler;
    watcher->setPresetHandler(&handler);
    XParam* compareHpf = GetCompareInputChannel(0)->FindParam(21); // wire id 86
    const double compareBefore = compareHpf->GetValue();
    P("QX1\\enableChannelLinking")->SetValueRaw(1, true);
    statusHost.SetStatusText("connected to unit");

    // One packet after the read-everything, with a stored wire id or any other.
    for (uint16_t w : {uint16_t(86), uint16_t(300), uint16_t(0), uint16_t(9999)})
        Receive(Packet(20, ValuePayload(w, FloatBits(170.0f))));

    EXPECT_TRUE(watcher->isReady());
    EXPECT_FALSE(watcher->isCompareReceiving());
    EXPECT_EQ(watcher->compareCounter(), 0);
    // All four are counted as stray, whether or not the id names a stored parameter.
    EXPECT_EQ(watcher->strayCompareValues(), 4u);
    EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 1.0);
    EXPECT_EQ(statusHost.last(), "connected to unit");
    EXPECT_EQ(compareHpf->GetValue(), compareBefore);
    EXPECT_EQ(handler.allReceived, 0);

    // A local edit still goes out on the next idle pass.
    watcher->idlePass(); // the first pass only takes the time
    // Empties the record, so that only what the edit causes is counted below.
    connection.take();
    // The clock moves on before and after the edit, so its change time falls clearly between the
    // two idle passes.
    host.now += 100;
    ASSERT_TRUE(P("Output3\\outputGain")->SetValueRaw(-6.0, false));
    host.now += 100;
    watcher->idlePass();
    const std::vector<Bytes> sent = connection.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][10], 5); // ParamValue
    // The payload starts at byte 12 of a packet, here with the wire id, low byte first. Byte 10 is
    // the message id and byte 11 the payload length.
    EXPECT_EQ(sent[0][12] | (sent[0][13] << 8), watcher->wireIdOf(P("Output3\\outputGain")));
    watcher->setPresetHandler(nullptr);
}

TEST_F(ReceiveTest, CompareTransferThatStopsArrivingGivesSendingAndLinkingBack)
{
    // Shortens the limit for this test. TearDown puts the saved timing back.
    qx::linkTiming().transferStallMs = 100;
    RecordingPresetHandler handler;
    watcher->setPresetHandler(&handler);

    // A request the unit never answers only lapses.
    watcher->expectCompareTransfer();
    host.now += 50;
    EXPECT_FALSE(watcher->endStalledCompareTransfer());
    EXPECT_TRUE(watcher->isCompareExpected());
    // 50 + 60 = 110 ms is past the limit of 100. The result is still false, because nothing had
    // begun and so there is nothing to give back. Only the expectation is dropped.
    host.now += 60;
    EXPECT_FALSE(watcher->endStalledCompareTransfer());
    EXPECT_FALSE(watcher->isCompareExpected());
    EXPECT_TRUE(watcher->isReady());

    // A transfer that stops after ten values ends at the time limit, incomplete.
    watcher->expectCompareTransfer();
    for (uint16_t w = 86; w < 96; ++w)
        Receive(Packet(20, ValuePayload(w, 0)));
    EXPECT_FALSE(watcher->isReady());
    EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 0.0);
    host.now += 90;
    EXPECT_FALSE(watcher->endStalledCompareTransfer());
    host.now += 20;
    // 90 ms after the values the transfer still stands; at 110 ms it is ended. True tells the
    // caller that a running transfer was cut off, and the handler is not told that everything
    // arrived.
    EXPECT_TRUE(watcher->endStalledCompareTransfer());
    EXPECT_TRUE(watcher->isReady());
    EXPECT_FALSE(watcher->isCompareReceiving());
    EXPECT_EQ(watcher->compareCounter(), 0);
    EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 1.0);
    EXPECT_EQ(statusHost.last(), "receiving Flash Compare Mode data incomplete");
    EXPECT_EQ(handler.allReceived, 0);

    // What comes after the end is stray.
    Receive(Packet(20, ValuePayload(96, 0)));
    EXPECT_TRUE(watcher->isReady());
    EXPECT_EQ(watcher->strayCompareValues(), 1u);
    watcher->setPresetHandler(nullptr);
}

TEST_F(ReceiveTest, IdentityDecidesCompatibilityAndLockState)
{
    struct Case
    {
        uint8_t marker;
        uint32_t code;
        const char* state;
        bool compatible;
        int32_t lock;
    };
    // A unit is accepted with marker 1 and code 0x42010501. State "S" is accepted with the other
    // code as well and gives lock state 2, "L" gives 1, and an unknown letter such as "X" counts
    // as unlocked.
    const Case cases[] = {
        {1, 0x42010501u, "", true, 0},  {1, 0x42010501u, "L", true, 1}, {1, 0x42010400u, "", false, 0},
        {0, 0x42010501u, "", false, 0}, {1, 0x42010400u, "S", true, 2}, {1, 0x42010501u, "X", true, 0},
    };
    for (const Case& c : cases)
    {
        // Set again for each case, so the check at the end shows that this very packet cleared it.
        watcher->setAwaitingIdentity(true);
        // Identity payload: the marker byte, the 32-bit code, a 16-bit text length, then the state
        // text without a terminator.
        Bytes p{c.marker};
        Put32(p, c.code);
        Put16(p, uint16_t(std::strlen(c.state)));
        p.insert(p.end(), c.state, c.state + std::strlen(c.state));
        Receive(Packet(2, p));
        EXPECT_EQ(watcher->isCompatible(), c.compatible) << int(c.marker) << " " << c.state;
        EXPECT_EQ(watcher->lockState(), c.lock) << c.state;
        EXPECT_EQ(watcher->identityCode(), c.code) << c.state;
        EXPECT_EQ(watcher->identityState(), c.state);
        EXPECT_FALSE(watcher->isAwaitingIdentity());
    }
    // Cut short after the marker: the code reads as all ones, so not compatible.
    watcher->setCompatible(true);
    Receive(Packet(2, {1}));
    EXPECT_FALSE(watcher->isCompatible());
    EXPECT_EQ(watcher->identityCode(), 0xFFFFFFFFu);
    EXPECT_EQ(watcher->identityState(), "");
}

TEST_F(ReceiveTest, DisplayBlocksPaintTheUnitsRowsAndTheLastOnePostsAnUpdate)
{
    using Img = qx::UnitDisplayImage;
    const qx::DisplayRGB marker{1, 2, 3};
    display.setPixel(0, 34, marker); // the editor's own rows below the unit's display

    // Block header: block number, number of the last block, two zero bytes, bytes per row and
    // rows. 24 bytes of 8 pixels make 192 columns.
    auto block = [](uint8_t n, uint8_t last, uint8_t rows, uint8_t fill) {
        Bytes p{n, last, 0, 0, 24, rows};
        for (int i = 0; i < 24 * rows; ++i)
            p.push_back(fill);
        return p;
    };
    Bytes first = block(1, 6, 5, 0x00);
    // Skips the 6 header bytes and two rows to the last byte of the block's third row. Block 1
    // starts at row 5, so that is row 7. The highest bit is the leftmost pixel: 0xA1 lights
    // columns 184, 186 and 191.
    first[6 + 24 * 2 + 23] = 0xA1; // row 7, columns 184 ... 191: 1010 0001
    Receive(Packet(4, first));
    EXPECT_TRUE(app.received.empty());
    EXPECT_EQ(display.pixel(184, 7), Img::kLit);
    EXPECT_EQ(display.pixel(185, 7), Img::kBackground);
    EXPECT_EQ(display.pixel(186, 7), Img::kLit);
    EXPECT_EQ(display.pixel(191, 7), Img::kLit);
    EXPECT_EQ(display.pixel(190, 7), Img::kBackground);

    Receive(Packet(4, block(6, 6, 5, 0xFF))); // rows 30 ... 34: the fifth row is past the unit's
    EXPECT_EQ(display.pixel(100, 33), Img::kLit);
    EXPECT_EQ(display.pixel(0, 34), marker);
    // The update is posted when the block number equals the last number, so block 1 of 6 posted
    // nothing.
    ASSERT_EQ(app.received.size(), 1u);
    EXPECT_EQ(app.received[0].what, qx::appmsg::kDisplayUpdated);

    display.clearUnitArea();
    EXPECT_EQ(display.pixel(100, 33), Img::kBackground);
    EXPECT_EQ(display.pixel(0, 34), marker);

    // A block cut short: the missing bytes read as all ones.
    Bytes cut = block(0, 6, 1, 0x00);
    // Leaves 10 of the 24 row bytes. Columns 0 to 79 come from the packet and stay dark, and from
    // column 80 on the filled-in ones show as lit.
    cut.resize(6 + 10);
    Receive(Packet(4, cut));
    EXPECT_EQ(display.pixel(79, 0), Img::kBackground);
    EXPECT_EQ(display.pixel(80, 0), Img::kLit);

    // An application that follows the picture on its own pulse is not told of each one.
    watcher->setPostDisplayUpdates(false);
    app.received.clear();
    Receive(Packet(4, block(6, 6, 1, 0x00)));
    EXPECT_EQ(display.pixel(100, 30), Img::kBackground);
    EXPECT_TRUE(app.received.empty());
}

// "lcdu" only for a changed picture, at most every 40 ms and one at a time: a unit sending the
// same display again and again, or sending it far too often, wakes the GUI no more than one
// sending every 40 ms.
TEST_F(ReceiveTest, TheSameDisplayAgainPostsNothingAndAFastOneIsPaced)
{
    auto frame = [this](uint8_t fill) {
        // Seven blocks, 0 to 6, make one whole picture, and only the last can post.
        for (uint8_t b = 0; b <= 6; ++b)
        {
            Bytes p{b, 6, 0, 0, 24, 5};
            p.insert(p.end(), 24 * 5, fill);
            Receive(Packet(4, p));
        }
    };
    auto posts = [this] {
        return std::count_if(app.received.begin(), app.received.end(),
                             [](const XMessage& m) { return m.what == qx::appmsg::kDisplayUpdated; });
    };
    frame(0x0F);
    EXPECT_EQ(posts(), 1);
    for (int i = 0; i < 10; ++i)
    {
        host.now += 20;
        frame(0x0F);
    }
    EXPECT_EQ(posts(), 1) << "the same picture again";
    watcher->displayUpdateTaken();
    host.now += 20;
    frame(0xF0);
    EXPECT_EQ(posts(), 2) << "a new picture";
    watcher->displayUpdateTaken();
    host.now += 20;
    frame(0x0F);
    EXPECT_EQ(posts(), 2) << "20 ms after the last";
    host.now += 20;
    // This frame equals the one before it, yet it posts. The change held back 20 ms earlier is
    // still owed, so the comparison must be with what was last announced and not with the last
    // frame received.
    frame(0x0F);
    EXPECT_EQ(posts(), 3) << "40 ms after the last: what changed meanwhile";
    host.now += 60;
    frame(0xFF);
    EXPECT_EQ(posts(), 3) << "the last one is not taken yet";
    host.now += 40;
    frame(0x00);
    // 60 + 40 = 100 ms after the third post, the wait for displayUpdateTaken is given up. An
    // application that misses one update therefore does not stop the display for good.
    EXPECT_EQ(posts(), 4) << "an update nobody takes holds the next one back for 100 ms only";
}

TEST_F(ReceiveTest, SlaveLinkStateDrivesTheSerialLinkFlag)
{
    XParam* rs232 = P("QX1\\rs232Active");
    Receive(Packet(16, {1, 5}));
    EXPECT_TRUE(watcher->slaveLinkActive());
    EXPECT_EQ(P("QX1_slave\\slavedChanConfig")->GetValue(), 5.0);
    EXPECT_EQ(rs232->GetValue(), 1.0);

    // The link is still active at exactly 4000 ms and lapses at 4001. The state is looked at when
    // a packet arrives, hence the values sent here, and an ordinary value does not renew it: the
    // one at 4000 ms does not prevent the lapse 1 ms later.
    host.now += 4000;
    Value(86, FloatBits(100.0f));
    EXPECT_TRUE(watcher->slaveLinkActive());
    host.now += 1;
    Value(86, FloatBits(101.0f));
    EXPECT_FALSE(watcher->slaveLinkActive());
    EXPECT_EQ(rs232->GetValue(), 0.0);

    Receive(Packet(16, {1, 2}));
    EXPECT_EQ(rs232->GetValue(), 1.0);
    // A reported off state takes effect at once, without waiting for the time limit.
    Receive(Packet(16, {0, 0}));
    EXPECT_FALSE(watcher->slaveLinkActive());
    EXPECT_EQ(rs232->GetValue(), 0.0);
}

TEST_F(ReceiveTest, PresetAnswersGoToTheHandlerOrToTheApplication)
{
    // PresetInfo payload: preset number, 16-bit name length, the name, then the 32-bit
    // configuration.
    Bytes info{7};
    Put16(info, 3);
    info.insert(info.end(), {'A', 'b', 'c'});
    Put32(info, 4);
    const Bytes flags{9, 0x0C};

    Receive(Packet(10, {12}));
    Receive(Packet(13, info));
    Receive(Packet(14, flags));
    ASSERT_EQ(app.received.size(), 3u);
    EXPECT_EQ(app.received[0].what, qx::appmsg::kPresetStored);
    EXPECT_EQ(app.received[0].FindInt32("presetNum"), 12);
    EXPECT_EQ(app.received[1].what, qx::appmsg::kPresetInfo);
    EXPECT_EQ(app.received[1].FindInt32("presetNum"), 7);
    EXPECT_EQ(app.received[1].FindInt32("presetConfig"), 4);
    const char* name = nullptr;
    ASSERT_EQ(app.received[1].FindString("presetName", 0, &name), X_OK);
    EXPECT_STREQ(name, "Abc");
    EXPECT_EQ(app.received[2].what, qx::appmsg::kPresetFlags);
    EXPECT_EQ(app.received[2].FindInt32("presetFlags"), 0x0C);

    RecordingPresetHandler handler;
    watcher->setPresetHandler(&handler);
    Receive(Packet(13, info));
    Receive(Packet(14, flags));
    watcher->setPresetHandler(nullptr);
    // Still three: once a handler is set, info and flags go to it instead of the application, not
    // to both.
    EXPECT_EQ(app.received.size(), 3u);
    ASSERT_EQ(handler.infos.size(), 1u);
    EXPECT_EQ(handler.infos[0].n, 7);
    EXPECT_EQ(handler.infos[0].config, 4u);
    EXPECT_EQ(handler.infos[0].name, "Abc");
    EXPECT_EQ(handler.flagCalls, (std::vector<std::pair<int32_t, uint32_t>>{{9, 0x0C}}));
}

TEST_F(ReceiveTest, ReadAllRequestStartsReadingEverything)
{
    P("QX1\\CheckSendGetAllIsFromRecall")->SetValueRaw(0, false);
    // A value other than -1, so the check below shows that the request resets it.
    watcher->setRunningWireId(40);
    Receive(Packet(9));
    const auto sent = connection.take();
    // The order is part of the check: link word and mode word go out before the request that
    // starts the dump, and just one of the three asks for a reply.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0][10], 3);  // LinkWord
    EXPECT_EQ(sent[1][10], 12); // ModeWord
    EXPECT_EQ(sent[2][10], 7);  // ReadAllParams
    EXPECT_EQ(connection.withReply, 1);
    EXPECT_EQ(P("QX1\\CheckSendGetAllIsFromRecall")->GetValue(), 1.0);
    EXPECT_FALSE(watcher->isReady());
    EXPECT_TRUE(watcher->isReceivingAll());
    EXPECT_EQ(watcher->runningWireId(), -1);
    EXPECT_EQ(statusHost.last(), "receiving data...");
}

TEST_F(ReceiveTest, BadPacketsAreDroppedBeforeAnyHandler)
{
    const uint64_t before = watcher->handledCount();
    Bytes wrongMagic = Packet(5, ValuePayload(86, FloatBits(190.0f)));
    // Spoils the first header byte. The packets after it have kind 4 where 3 is expected, or
    // payloads of 128 and 255 bytes, and none of them may raise the handled count.
    wrongMagic[0] = 0xBC;
    Receive(wrongMagic);
    Receive(Packet(5, ValuePayload(86, FloatBits(190.0f)), 4)); // kind 4
    Receive(Packet(5, Bytes(128, 0)));
    Receive(Packet(5, Bytes(255, 0)));
    EXPECT_EQ(watcher->handledCount(), before);

    // Straight into dispatch (no connection checks): kind and length byte are judged again.
    for (const Bytes& body : {Bytes{4, 0, 5, 0}, Bytes{3, 0, 5, 200, 1, 2, 3}, Bytes{3}})
    {
        HVMsgBuf stream(body.data(), body.size());
        watcher->dispatch(stream);
    }
    EXPECT_EQ(watcher->handledCount(), before);
    EXPECT_NE(P("InputA\\HPFFreq")->GetValue(), 190.0);
}

TEST_F(ReceiveTest, TruncatedPayloadsReadAsDefaults)
{
    XParam* freq = P("InputA\\HPFFreq");
    const double before = freq->GetValue();
    Bytes cut = ValuePayload(86, FloatBits(190.0f));
    cut.resize(3); // wire id and kind only: value and flags read as all ones
    Bytes p = Packet(5, cut);
    // Packet() wrote the shortened length, 3. Restoring 8 makes the header disagree with the data,
    // so the reads run past the end of the payload.
    p[11] = 8; // the length byte still promises the whole payload
    Receive(p);
    EXPECT_EQ(freq->GetValue(), before); // all-ones bits are not a number
    // The missing flags byte reads as 0xFF and is applied, so both flags are set although the
    // value is left alone.
    EXPECT_EQ(freq->GetFlags() & 0xC0u, 0xC0u);

    Receive(Packet(5, {0x56})); // no whole wire id: 0xFFFF is no parameter
    Receive(Packet(16, {}));    // SlaveLinkState 0xFF, 0xFF: neither on nor off
    Receive(Packet(13, {3}));   // PresetInfo without name and configuration
    ASSERT_FALSE(app.received.empty());
    // The missing configuration reads as 0xFFFFFFFF, which is -1 as a signed 32-bit number.
    EXPECT_EQ(app.received.back().FindInt32("presetConfig"), -1);
}

TEST_F(ReceiveTest, RandomPacketsLeaveTheWatcherWorking)
{
    // The fixed seed gives the same packets on each run, so a failure can be repeated.
    std::mt19937 random(6);
    for (int i = 0; i < 3000; ++i)
    {
        Bytes payload(random() % 128);
        for (auto& b : payload)
            b = uint8_t(random());
        if (!payload.empty() && random() % 2 == 0)
            payload[0] = uint8_t(random() % 3); // wire ids within range more often
        Receive(Packet(uint8_t(random() % 24), payload));
    }
    // Random packets may have left the watcher holding sending back, so it is made ready before
    // checking that an ordinary value still gets through.
    watcher->setReady(true);
    watcher->setPresetHandler(nullptr);
    Value(86, FloatBits(111.0f));
    EXPECT_EQ(P("InputA\\HPFFreq")->GetValue(), 111.0);
}

} // namespace
