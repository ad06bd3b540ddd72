// Registration, the idle pass and the packets the editor sends.

#include "DispatchFixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace {

using namespace dispatchtest;

/** Message id and payload of a packet the watcher built, after checking its header. */
struct Sent
{
    // Taken from byte 10 of the packet; the 12-byte header ends before the payload starts.
    uint8_t id;
    Bytes payload;
    // Lets EXPECT_EQ compare whole vectors of messages, so a wrong order fails just as a wrong
    // byte does.
    bool operator==(const Sent&) const = default;
};

std::vector<Sent> Decode(const std::vector<Bytes>& packets)
{
    std::vector<Sent> out;
    for (const Bytes& p : packets)
    {
        // EXPECT_GE records the failure but carries on, so the size test after it is what keeps
        // the indexing below inside the packet.
        EXPECT_GE(p.size(), 12u);
        if (p.size() < 12)
            continue;
        EXPECT_EQ(qx::rpc::CheckPacket(p.data(), p.size()), qx::rpc::PacketCheck::Ok);
        EXPECT_EQ(p[9], 0); // group
        out.push_back({p[10], Bytes(p.begin() + 12, p.end())});
    }
    return out;
}

// The wire ids checked here form fixed sections: preset from 52, inputs from 65 in steps of 98,
// outputs from 261 in steps of 52. A wire id is the section start plus the parameter's own id, so
// id 21 of InputA is 65 + 21 = 86. A step can be one larger than the number registered, because
// one id in each channel is left out.
TEST_F(WatcherTest, RegistrationFillsBothMapsAndWatchesUnderTheWireId)
{
    watcher->registerParams(false);
    EXPECT_TRUE(watcher->isRegistered());
    EXPECT_TRUE(watcher->isReady());

    // 27 global, 13 preset, 2 x 97 input and 6 x 51 output parameters.
    EXPECT_EQ(watcher->mainMapEntries().size(), 540u);
    EXPECT_EQ(watcher->registeredCount(), 540u);
    // The compare state has everything but the global section.
    size_t compared = 0;
    // Runs past the last registered id, 572, so entries beyond the end would be counted too. 540
    // less the 27 global ones leaves 513.
    for (int32_t w = 0; w < 600; ++w)
        compared += watcher->compareParam(w) != nullptr;
    EXPECT_EQ(compared, 513u);

    // 163 = 65 + 98, which is id 0 of the second input.
    EXPECT_EQ(watcher->mainParam(163), P("InputB\\inputMeter"));
    // 572 = 261 + 5 * 52 + 51, the last id of the sixth output; 573 is the first one past the end.
    EXPECT_EQ(watcher->mainParam(572), GetOutputChannel(5)->FindParam(51));
    EXPECT_EQ(watcher->mainParam(573), nullptr);
    EXPECT_EQ(watcher->mainParam(65 + 95), nullptr);  // no input id 95
    EXPECT_EQ(watcher->mainParam(261 + 11), nullptr); // linkedChannel stays with the editor
    EXPECT_EQ(watcher->mainParam(9), nullptr);        // global 9 is not on the link
    EXPECT_EQ(watcher->mainParam(52), P("preset\\PresetName1"));
    EXPECT_EQ(watcher->compareParam(52), P("presetComapreMode\\PresetName1"));
    EXPECT_EQ(watcher->compareParam(163), GetCompareInputChannel(1)->FindParam(0));
    EXPECT_EQ(watcher->compareParam(14), nullptr);
    EXPECT_EQ(watcher->wireIdOf(P("Output6\\outputMeter")), 521);
    EXPECT_TRUE(P("InputA\\HPFFreq")->HasWatcher(watcher.get(), 65 + 21));

    // Registering again does not subscribe twice.
    watcher->registerParams(false);
    // HasWatcher would also be true for a double subscription, so the entries of this watcher are
    // counted instead.
    int subscriptions = 0;
    for (const WatcherData& w : P("InputA\\HPFFreq")->GetWatchers())
        subscriptions += w.watcher == watcher.get();
    EXPECT_EQ(subscriptions, 1);

    // Both flags are raised first, so that the checks below show unregisterParams clearing them
    // and not merely their initial state.
    watcher->setCompatible(true);
    watcher->setAwaitingIdentity(true);
    watcher->unregisterParams();
    EXPECT_FALSE(watcher->isRegistered());
    EXPECT_FALSE(watcher->isCompatible());
    EXPECT_FALSE(watcher->isAwaitingIdentity());
    EXPECT_FALSE(P("InputA\\HPFFreq")->HasWatcher(watcher.get(), 65 + 21));
    EXPECT_EQ(watcher->registeredCount(), 0u);
    EXPECT_EQ(watcher->mainParam(163), P("InputB\\inputMeter")); // the maps keep their entries
}

// Compares whole packets, header included. After the 12 header bytes come the wire id with its low
// byte first, a marker that is 1 for float and 0 for integer, four value bytes, and a flags byte.
TEST_F(WatcherTest, ParamValueIsByteExactForFloatAndIntegerTypesWithBothFlags)
{
    XParam* freq = P("InputA\\HPFFreq");     // type 9: float32
    XParam* type = P("Output2\\band1Slope"); // type 1: int32
    freq->SetValueRaw(100.0, false);
    type->SetValueRaw(1.0, false);
    // On the wire 0x80 becomes 0x04 and 0x40 becomes 0x08, together 0x0C. Clearing 0x40 further
    // down leaves 0x04.
    type->SetFlags(type->GetFlags() | 0x80 | 0x40);

    watcher->sendParam(freq, 86);
    watcher->sendParam(type, 261 + 52 + 32);
    const auto sent = connection.take();
    ASSERT_EQ(sent.size(), 2u);
    // 100.0f has the bit pattern 0x42C80000 and travels low byte first, as 00 00 C8 42. Bytes 4 to
    // 7 hold the full packet size, 12 + 8 = 20.
    EXPECT_EQ(sent[0],
              (Bytes{0xBB, 0x00, 0xAA, 0xFF, 20, 0, 0, 0, 3, 0, 5, 8, 86, 0, 1, 0x00, 0x00, 0xC8, 0x42, 0x00}));
    // Wire id 345 is 0x159, hence the bytes 59 01.
    EXPECT_EQ(sent[1], (Bytes{0xBB, 0x00, 0xAA, 0xFF, 20, 0, 0, 0, 3, 0, 5, 8, 0x59, 0x01, 0, 1, 0, 0, 0, 0x0C}));

    type->SetFlags(type->GetFlags() & ~0x40u);
    watcher->sendParam(type, 345);
    EXPECT_EQ(connection.take().at(0).back(), 0x04);
}

TEST_F(WatcherTest, IntegerPayloadsAreTruncatedTowardZero)
{
    XParam* delay = P("preset\\inputDelayBase"); // type 5: float32
    XParam* name = P("preset\\PresetName1");     // type 1: int32
    // 538976288 is 0x20202020, so all four value bytes must come out as 0x20.
    name->SetValueRaw(538976288.0, false);
    watcher->sendParam(name, 52);
    watcher->sendParam(delay, 62);
    const auto sent = Decode(connection.take());
    EXPECT_EQ(sent[0].payload, (Bytes{52, 0, 0, 0x20, 0x20, 0x20, 0x20, 0}));
    // Only the type marker matters here: this parameter has to go out as a float.
    EXPECT_EQ(sent[1].payload[2], 1);

    XParam* mode = P("QX1_ZEBL\\MSState");
    ASSERT_EQ(mode->GetType(), PT_INTEGER);
    mode->SetValueDirect(4.7, false); // truncated toward zero
    // The wire id is the one the caller passes; sendParam does not look it up, so 0 appears in the
    // first two bytes.
    watcher->sendParam(mode, 0);
    EXPECT_EQ(Decode(connection.take())[0].payload, (Bytes{0, 0, 0, 4, 0, 0, 0, 0}));
}

// Each case runs one sender and compares everything it produced, in order. Recalling a preset
// takes three messages: a link word, the recall itself and a mode word. Preset numbers are split
// into an index and a user marker: 7 becomes {7, 1}, while 21 becomes {0, 0} and 80 becomes {59,
// 0}, both counted from 21.
TEST_F(WatcherTest, EverySenderBuildsItsMessage)
{
    watcher->registerParams(false);
    struct Case
    {
        const char* what;
        std::function<void()> send;
        std::vector<Sent> expected;
    };
    const Case cases[] = {
        {"IdentifyRequest", [&] { watcher->sendIdentifyRequest(); }, {{1, {}}}},
        {"LinkWord", [&] { watcher->sendLinkWord(); }, {{3, {0, 0, 0, 0}}}},
        {"ParamQuery", [&] { watcher->sendParamQuery(572); }, {{6, {0x3C, 0x02}}}},
        {"queryParam", [&] { watcher->queryParam(P("global\\GlobalDirty")); }, {{6, {49, 0}}}},
        {"queryParam unregistered", [&] { watcher->queryParam(P("QX1\\Status")); }, {{6, {0, 0}}}},
        {"ReadAllParams", [&] { watcher->sendReadAllParams(); }, {{7, {}}}},
        {"RecallPreset user",
         [&] { watcher->sendRecallPreset(7); },
         {{3, {0, 0, 0, 0}}, {9, {7, 1}}, {12, {0, 0, 0, 0}}}},
        {"RecallPreset factory",
         [&] { watcher->sendRecallPreset(21); },
         {{3, {0, 0, 0, 0}}, {9, {0, 0}}, {12, {0, 0, 0, 0}}}},
        {"StorePreset", [&] { watcher->sendStorePreset(20); }, {{10, {20}}}},
        {"EnterBootLoader", [&] { watcher->sendEnterBootLoader(); }, {{11, {0}}}},
        {"ModeWord", [&] { watcher->sendModeWord(1); }, {{12, {1, 0, 0, 0}}}},
        {"PresetInfoRequest", [&] { watcher->sendPresetInfoRequest(80); }, {{13, {80}}}},
        {"PresetFlagsRequest", [&] { watcher->sendPresetFlagsRequest(3); }, {{14, {3}}}},
        {"SetPresetFlags", [&] { watcher->sendSetPresetFlags(5, 0x0C); }, {{15, {5, 0x0C, 0, 0, 0}}}},
        {"EraseUserPresets", [&] { watcher->sendEraseUserPresets(); }, {{18, {}}}},
        {"PresetDataRequest", [&] { watcher->sendPresetDataRequest(0); }, {{19, {0, 1}}, {12, {0, 0, 0, 0}}}},
        {"PresetDataRequest factory", [&] { watcher->sendPresetDataRequest(80); }, {{19, {59, 0}}, {12, {0, 0, 0, 0}}}},
        {"BulkMarker start", [&] { watcher->sendBulkMarker(true); }, {{21, {1}}}},
        {"BulkMarker end", [&] { watcher->sendBulkMarker(false); }, {{21, {0}}}},
    };
    for (const Case& c : cases)
    {
        c.send();
        // take() also empties the connection, so a case sees only its own packets.
        EXPECT_EQ(Decode(connection.take()), c.expected) << c.what;
    }
}

TEST_F(WatcherTest, PresetDataRequestClearsTheListenModeConfirmation)
{
    // Set to 1 beforehand so that the 0 checked below can only come from the request.
    XParam* confirm = P("QX1\\confirmchangelistenmode");
    confirm->SetValueRaw(1, false);
    watcher->sendPresetDataRequest(3);
    EXPECT_EQ(confirm->GetValue(), 0.0);
}

// Messages for a closed connection are dropped, not kept: once it is open again there is still
// nothing to take.
TEST_F(WatcherTest, NothingIsSentWhileDisconnected)
{
    connection.connected = false;
    watcher->sendIdentifyRequest();
    watcher->sendParam(P("InputA\\HPFFreq"), 86);
    EXPECT_EQ(watcher->sendMessage(0, 1, nullptr), int(X_FAILURE));
    connection.connected = true;
    EXPECT_TRUE(connection.take().empty());
}

// Starts each test with registered parameters, one pass already done and no packets waiting. Time
// moves only when a helper or test advances host.now, so what counts as changed since the last
// pass is fully determined.
class IdlePassTest : public WatcherTest
{
protected:
    void SetUp() override
    {
        WatcherTest::SetUp();
        watcher->registerParams(false);
        watcher->idlePass(); // the first pass only takes the time
        ASSERT_TRUE(connection.take().empty());
    }
    /** Lets time pass, runs the idle pass and returns the wire ids it sent. */
    std::vector<int> Pass()
    {
        host.now += 100;
        watcher->idlePass();
        std::vector<int> ids;
        for (const Sent& s : Decode(connection.take()))
        {
            EXPECT_EQ(s.id, 5);
            // Joins the id low byte first: 0x59 and 0x01 give 345.
            ids.push_back(s.payload[0] | (s.payload[1] << 8));
        }
        return ids;
    }
    // Passes false for notification, so watchers hear nothing and only the next idle pass can find
    // the change. The clock moves first, which dates the change after the previous pass. A failed
    // ASSERT leaves just this helper, not the calling test.
    void Change(const char* path, double value)
    {
        host.now += 1;
        ASSERT_TRUE(P(path)->SetValueRaw(value, false)) << path;
    }
    /** A change its watchers hear of, as an edit or a loaded document makes it. */
    void Edit(const char* path, double value)
    {
        host.now += 1;
        ASSERT_TRUE(P(path)->SetValue(value, true)) << path;
    }
    /** The values sent since the last look, decoded: wire id and float value. */
    std::vector<std::pair<int, float>> SentValues()
    {
        std::vector<std::pair<int, float>> out;
        for (const Sent& s : Decode(connection.take()))
        {
            EXPECT_EQ(s.id, 5);
            float v;
            // The value follows two id bytes and the type marker. The bytes are read as a float
            // without looking at that marker, so use this only with float parameters.
            std::memcpy(&v, &s.payload[3], 4);
            out.emplace_back(s.payload[0] | (s.payload[1] << 8), v);
        }
        return out;
    }
};

// The changes are made in the reverse of the expected order, global, preset, input, output, so
// sending them in order of change would fail. The second pass shows that a sent change is not
// repeated.
TEST_F(IdlePassTest, SendsEachLocalChangeOnceInGroupOrder)
{
    Change("Output6\\band5Slope", 0);
    Change("InputB\\HPFFreq", 150);
    Change("preset\\CurrentConfig", 2);
    Change("global\\TempUnits", 1);
    EXPECT_EQ(Pass(), (std::vector<int>{2, 52 + 9, 163 + 21, 261 + 5 * 52 + 36}));
    EXPECT_TRUE(Pass().empty());
}

// A parameter can be registered and have a wire id and still be skipped by the pass, as the meters
// are.
TEST_F(IdlePassTest, TheUnitsOwnValuesAndEditorOnlyIdsStayHome)
{
    Change("InputA\\inputMeter", -20);
    Change("Output1\\gainReduction", -3);
    Change("QX1_ZEBL\\CurrentPreset", 4);
    Change("preset\\inputDelayBase", -10);
    Change("QX1\\rs232Active", 1);           // id 112: not a wire id
    Change("preset\\CurrentSessionName", 1); // id 61: past the preset section
    Change("Output2\\linkedChannel", 5);     // id 11: inside the output section, but the editor's own
    EXPECT_TRUE(Pass().empty());
}

// Applying a received value must not count as a local change, or it would be echoed to the unit.
// Change tracking must be on again afterwards, otherwise later edits would go unnoticed.
TEST_F(IdlePassTest, ValuesFromTheUnitAreNotSentBack)
{
    Receive(Packet(5, ValuePayload(86, FloatBits(120.0f), 0x0C))); // flags change too
    EXPECT_FLOAT_EQ(float(P("InputA\\HPFFreq")->GetValue()), 120.0f);
    EXPECT_TRUE(Pass().empty());
    EXPECT_TRUE(P("InputA\\HPFFreq")->IsTrackingChanges());
}

// A pass that finds the watcher not ready still uses up the change: it is not sent after readiness
// returns. Compare the next test, where a full queue only delays it.
TEST_F(IdlePassTest, ChangesMadeWhileNotReadyAreLeftToTheTransfer)
{
    watcher->setReady(false);
    Change("InputA\\HPFFreq", 150);
    EXPECT_TRUE(Pass().empty());
    watcher->setReady(true);
    EXPECT_TRUE(Pass().empty());
}

// The limit lies between 4 and 5 pending packets. A pass held back by it must leave the change to
// be found by a later one.
TEST_F(IdlePassTest, HoldsOffAtFivePendingPacketsAndCatchesUpLater)
{
    Change("InputA\\HPFFreq", 150);
    pending = 5;
    EXPECT_TRUE(Pass().empty());
    pending = 4;
    EXPECT_EQ(Pass(), std::vector<int>{86});
}

// Edits on the wire at once: the first change of a parameter goes out when it is made; what
// follows before the next pass is merged by it; a parameter the pass sent waits for the next.
TEST_F(IdlePassTest, AnEditWithNothingWaitingGoesOutAtOnceAndLaterOnesAreMergedByThePass)
{
    using V = std::vector<std::pair<int, float>>;
    Edit("InputA\\HPFFreq", 150);
    EXPECT_EQ(SentValues(), (V{{86, 150.0f}})) << "the first edit goes out before any pass";
    Edit("InputA\\HPFFreq", 160);
    Edit("InputA\\HPFFreq", 170);
    EXPECT_TRUE(SentValues().empty()) << "changes after the first wait for the pass";
    // 160 and 170 lead to a single packet.
    EXPECT_EQ(Pass(), std::vector<int>{86});
    Edit("InputA\\HPFFreq", 180);
    EXPECT_TRUE(SentValues().empty()) << "the pass sent it: the next change waits for the next pass";
    EXPECT_EQ(Pass(), std::vector<int>{86});
    EXPECT_TRUE(Pass().empty());
    Edit("InputA\\HPFFreq", 190);
    EXPECT_EQ(SentValues(), (V{{86, 190.0f}})) << "a pass without it: the next edit goes out at once again";
    EXPECT_TRUE(Pass().empty()) << "what went out at once is not sent again";
    // These are 150 and 190; 170 and 180 went out through passes.
    EXPECT_EQ(watcher->valuesSentAtOnce(), 2u);
}

// The pass compares with the value last sent, not just the time of change: -3 goes out at once,
// and after -4 and back to -3 the unit already has the right value.
TEST_F(IdlePassTest, AValueChangedBackToWhatWentOutAtOnceIsNotSentAgain)
{
    Edit("Output2\\outputGain", -3);
    ASSERT_EQ(SentValues().size(), 1u);
    Edit("Output2\\outputGain", -4);
    Edit("Output2\\outputGain", -3);
    EXPECT_TRUE(Pass().empty());
}

// What the idle pass would not send now does not go out at once either; the pass still sends
// it later where it did before.
TEST_F(IdlePassTest, NothingGoesOutAtOnceThatThePassWouldHoldBack)
{
    struct Case
    {
        const char* what;
        std::function<void()> before;
        const char* path;
        double value;
    };
    const std::vector<Case> cases = {
        {"five packets pending", [this] { pending = 5; }, "InputA\\HPFFreq", 150},
        {"not ready", [this] { watcher->setReady(false); }, "InputA\\HPFFreq", 160},
        {"a meter (never sent)", [] {}, "InputA\\inputMeter", -20},
        {"the unit's own current preset", [] {}, "QX1_ZEBL\\CurrentPreset", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.before();
        Edit(c.path, c.value);
        EXPECT_TRUE(SentValues().empty());
        EXPECT_TRUE(Pass().empty());
        pending = 0;
        watcher->setReady(true);
        // Flushes what the case left waiting, such as the 150 held by five pending packets, so it
        // cannot turn up in the passes of a later case.
        Pass();
    }
    // Once the packets have gone, a held-back edit follows with the next pass.
    pending = 5;
    Edit("InputB\\HPFFreq", 140);
    pending = 0;
    // A falling packet count sends nothing by itself; the edit waits for the pass.
    EXPECT_TRUE(SentValues().empty());
    EXPECT_EQ(Pass(), std::vector<int>{163 + 21});
}

// Built on WatcherTest because IdlePassTest already runs a first pass in its SetUp. Registration
// alone does not enable sending at once.
TEST_F(WatcherTest, NothingGoesOutAtOnceBeforeTheIdlePassHasStarted)
{
    watcher->registerParams(false);
    host.now += 1;
    P("InputA\\HPFFreq")->SetValue(150, true);
    EXPECT_TRUE(connection.take().empty());
}

// A continuous drag, a change every 10 ms over two seconds with a pass every 100 ms: every
// parameter reaches the unit at most once per pass plus the first, its last value included.
TEST_F(IdlePassTest, AContinuousDragSendsEachParameterAtMostOncePerPassPlusTheFirst)
{
    std::map<int, int> count;
    std::map<int, float> last;
    // Called after every step and every pass, so it catches both ways of sending; a later value
    // overwrites the earlier one in last.
    auto collect = [&](const std::vector<std::pair<int, float>>& sent) {
        for (const auto& [id, v] : sent)
        {
            ++count[id];
            last[id] = v;
        }
    };
    int passes = 0;
    double freq = 100, gain = 0;
    for (int step = 1; step <= 200; ++step)
    {
        freq += 1;
        // Wraps at 12, so the gain changes on every step yet stays below 12; after 200 steps it
        // ends at 4.
        gain = std::fmod(gain + 0.5, 12);
        P("InputA\\Band3Freq")->SetValue(freq, true);
        P("InputA\\Band3Gain")->SetValue(gain, true);
        host.now += 10;
        collect(SentValues());
        // Ten steps of 10 ms make one pass per 100 ms, 20 in all.
        if (step % 10 == 0)
        {
            watcher->idlePass();
            ++passes;
            collect(SentValues());
        }
    }
    // Picks up anything still waiting. It is not counted in passes, so the upper limit stays at 20
    // + 1 = 21 packets per parameter.
    watcher->idlePass();
    collect(SentValues());
    const int freqId = watcher->wireIdOf(P("InputA\\Band3Freq"));
    const int gainId = watcher->wireIdOf(P("InputA\\Band3Gain"));
    EXPECT_LE(count[freqId], passes + 1);
    EXPECT_LE(count[gainId], passes + 1);
    EXPECT_GE(count[freqId], passes) << "one value a pass while the drag goes on";
    EXPECT_FLOAT_EQ(last[freqId], float(P("InputA\\Band3Freq")->GetValue()));
    EXPECT_FLOAT_EQ(last[gainId], float(P("InputA\\Band3Gain")->GetValue()));
}

} // namespace
