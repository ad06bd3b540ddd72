// The unit's answers to the editor's messages, checked over the real sockets.

#include "SimFixture.h"

#include "params/tables/FactoryPresetNames.h"

#include <set>

namespace simtest {
namespace {

constexpr uint16_t kCurrentPreset = 14, kGlobalDirty = 49, kListenMode = 6, kPresetName1 = 52;
constexpr uint16_t kOut1Gain = 261 + 51, kOut1Mute = 261 + 45;

using ProtocolTest = SimFixture;

// One start-up setting and the identity it must give. An empty optional leaves that setting unset
// in the config, code is the expected 32-bit value, and state is the expected text, empty for a
// unit that is neither locked nor slaved.
struct IdentityCase
{
    const char* name;
    std::optional<qx::sim::LockState> lock;
    std::optional<bool> current;
    uint32_t code;
    std::string state;
};

TEST_F(ProtocolTest, IdentityFollowsTheChosenUnit)
{
    const IdentityCase cases[] = {
        {"normal", std::nullopt, std::nullopt, 0x42010501, ""},
        {"locked", qx::sim::LockState::Locked, std::nullopt, 0x42010501, "L"},
        {"slaved", qx::sim::LockState::Slaved, std::nullopt, 0x42010501, "S"},
        {"outdated", std::nullopt, false, 0x42010400, ""},
    };
    // Every case restarts the unit on the same folder, because lock and firmware state are handed
    // over in the start config.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto config = baseConfig();
        config.lock = c.lock;
        config.firmwareCurrent = c.current;
        ASSERT_NO_FATAL_FAILURE(startUnit(config));
        ASSERT_TRUE(client.send(1));
        const auto p = client.waitFor(2);
        ASSERT_TRUE(p);
        // The fixed part is one byte, a four-byte code and a two-byte text length, 7 bytes in all.
        // With the letter "L" the payload is 8 bytes.
        ASSERT_EQ(p->payload.size(), 7 + c.state.size());
        EXPECT_EQ(p->payload[0], 1);
        EXPECT_EQ(p->u32(1), c.code);
        EXPECT_EQ(p->u16(5), c.state.size());
        EXPECT_EQ(std::string(p->payload.begin() + 7, p->payload.end()), c.state);
    }
}

TEST_F(ProtocolTest, ReadAllSendsEveryWireIdInOrderAndNothingMore)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    ASSERT_TRUE(client.send(7));
    std::vector<WirePacket> dumps;
    // Ends only after 300 ms of silence, so a packet too many would be collected or reported as
    // well.
    while (auto p = client.next(300))
        if (p->id == 8)
            dumps.push_back(*p);
        else
            ADD_FAILURE() << "unexpected packet id " << int(p->id);
    // Four records to a packet and 144 packets cover wire ids 0 to 575. The count must hold before
    // record() may index into the dumps.
    ASSERT_EQ(dumps.size(), 144u);
    // A record is six bytes: the raw value, then two single bytes, of which the first is 1 for a
    // float. Wire id 6 is found in packet 1 at offset 2 * 6 = 12.
    auto record = [&](int wireId) {
        const WirePacket& d = dumps[size_t(wireId / 4)];
        return std::tuple<uint32_t, uint8_t, uint8_t>(d.u32(size_t(wireId % 4) * 6),
                                                      d.payload[size_t(wireId % 4) * 6 + 4],
                                                      d.payload[size_t(wireId % 4) * 6 + 5]);
    };
    for (const auto& d : dumps)
        EXPECT_EQ(d.payload.size(), 24u);
    EXPECT_EQ(std::get<0>(record(kListenMode)), 1u); // int, default 1
    EXPECT_EQ(std::get<1>(record(kListenMode)), 0);
    EXPECT_EQ(std::get<0>(record(1)), 0x41A00000u); // Temp 20.0 as float32
    EXPECT_EQ(std::get<1>(record(1)), 1);
    EXPECT_EQ(std::get<0>(record(kCurrentPreset)), 1u);
    // Wire id 160 lies inside the input range but still takes its place in the dump as zero, which
    // keeps the position of later ids fixed.
    EXPECT_EQ(std::get<0>(record(65 + 95)), 0u); // input id 95 does not exist
    // The last valid id is 572, the first record of packet 143, so three zero records fill that
    // packet up.
    for (int w = 573; w < 576; ++w)
        EXPECT_EQ(record(w), std::make_tuple(0u, uint8_t(0), uint8_t(0))) << w;
}

// Changes the live setting, stores it under user preset 7, moves away to a factory preset and
// recalls 7. Each step's reports are read before the next step, or a later waitFor(5) would pick
// up a stale one.
TEST_F(ProtocolTest, StoreAndRecallRoundTrip)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    // A change makes the live setting differ from preset U01: the unit reports it.
    ASSERT_TRUE(client.send(5, paramValue(kOut1Gain, true, -3.5, 0x04)));
    auto dirty = client.waitFor(5);
    ASSERT_TRUE(dirty);
    EXPECT_EQ(dirty->u16(0), kGlobalDirty);
    EXPECT_EQ(dirty->u32(3), 1u);
    // Name "Stage" packed four characters per value, first character lowest.
    ASSERT_TRUE(client.send(5, paramValue(kPresetName1, false, 0x67617453)));     // "Stag"
    ASSERT_TRUE(client.send(5, paramValue(kPresetName1 + 1, false, 0x20202065))); // "e   "

    // Storing takes the user preset number as its one payload byte.
    ASSERT_TRUE(client.send(10, {7}));
    std::vector<WirePacket> answers;
    while (auto p = client.next(200))
        answers.push_back(*p);
    // The whole burst is collected so that number and order are both checked: the new current
    // preset, the cleared dirty state, then the store message echoed with its number.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].u16(0), kCurrentPreset);
    EXPECT_EQ(answers[0].u32(3), 7u);
    EXPECT_EQ(answers[1].u16(0), kGlobalDirty);
    EXPECT_EQ(answers[1].u32(3), 0u);
    EXPECT_EQ(answers[2].id, 10);
    EXPECT_EQ(answers[2].payload, Bytes{7});

    ASSERT_TRUE(client.send(13, {7}));
    auto info = client.waitFor(13);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->payload[0], 7);
    // The answer holds the number, a two-byte name length and the name from offset 3. Eight
    // characters were written, but the three trailing spaces do not come back.
    EXPECT_EQ(std::string(info->payload.begin() + 3, info->payload.begin() + 3 + info->u16(1)), "Stage");

    // Recall a factory preset, then the stored one: the value and its locked flag come back.
    ASSERT_TRUE(client.send(9, {0, 0})); // F01
    ASSERT_TRUE(client.waitFor(5));
    // The recall may report more than one value. Draining them here keeps the next recall's first
    // report recognisable.
    while (client.next(100))
        ;
    auto gain = query(kOut1Gain);
    ASSERT_TRUE(gain);
    // Shows that the factory preset really replaced the gain, without which the comparison after
    // the second recall would prove nothing.
    EXPECT_NE(gain->f32(3), -3.5f);
    ASSERT_TRUE(client.send(9, {7, 1}));
    auto current = client.waitFor(5);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->u16(0), kCurrentPreset);
    EXPECT_EQ(current->u32(3), 7u);
    while (client.next(100))
        ;
    gain = query(kOut1Gain);
    ASSERT_TRUE(gain);
    // An exact comparison works because -3.5 has an exact float32 form.
    EXPECT_EQ(gain->f32(3), -3.5f);
    // The flags byte follows the id (2 bytes), the kind (1) and the value (4), hence offset 7.
    EXPECT_EQ(gain->payload[7], 0x04);
}

TEST_F(ProtocolTest, PresetListAndFlags)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    // Numbers 1 to 4 are named user presets, 5 to 20 are empty ones shown as "?" and 17 spaces,
    // and 21 to 80 are factory presets.
    for (int n = 1; n <= 80; ++n)
    {
        ASSERT_TRUE(client.send(13, {uint8_t(n)}));
        auto p = client.waitFor(13);
        ASSERT_TRUE(p) << n;
        EXPECT_EQ(p->payload[0], n);
        const std::string name(p->payload.begin() + 3, p->payload.begin() + 3 + p->u16(1));
        EXPECT_LE(name.size(), 32u);
        if (n > 20)
        {
            EXPECT_EQ(name, qx::FindFactoryPreset(n)->name) << n;
            // The preset's config value comes straight after the name, so its offset moves with
            // the name's length.
            EXPECT_EQ(p->u32(3 + name.size()), uint32_t(qx::FindFactoryPreset(n)->config)) << n;
        }
        else if (n > 4)
            EXPECT_EQ(name, "?" + std::string(17, ' ')) << n;
        else
            EXPECT_NE(name[0], '?') << n;
    }
    // Out-of-range numbers are ignored: the next answer belongs to the next valid request.
    ASSERT_TRUE(client.send(13, {0}));
    ASSERT_TRUE(client.send(13, {81}));
    ASSERT_TRUE(client.send(14, {200}));
    ASSERT_TRUE(client.send(15, cat({{81}, le32(4)})));
    // Sets the flags of preset 30 to 0x0C, number first and then a 32-bit value. No answer is
    // expected, so the next packet must belong to the query that follows.
    ASSERT_TRUE(client.send(15, cat({{30}, le32(0x0C)})));
    ASSERT_TRUE(client.send(14, {30}));
    // Takes the next packet whatever its id, so an answer to one of the ignored requests would be
    // caught here. waitFor(14) could skip it.
    auto flags = client.next();
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->id, 14);
    EXPECT_EQ(flags->payload, (Bytes{30, 0x0C}));

    ASSERT_TRUE(client.send(18)); // erase user presets
    ASSERT_TRUE(client.send(13, {1}));
    auto erased = client.waitFor(13);
    ASSERT_TRUE(erased);
    EXPECT_EQ(erased->payload[3], '?');
}

// Ids 52 to 572 span 521 values. Leaving out the 14 meters gives 507, so an answer of 499 means
// that eight further ids in that span are not sent either.
TEST_F(ProtocolTest, PresetDataAnswersExactly499ValuesAscending)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    ASSERT_TRUE(client.send(19, {5, 0})); // F06
    std::vector<uint16_t> ids;
    while (auto p = client.next(300))
    {
        ASSERT_EQ(p->id, 20);
        ASSERT_EQ(p->payload.size(), 8u);
        ids.push_back(p->u16(0));
    }
    ASSERT_EQ(ids.size(), 499u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // is_sorted accepts equal neighbours, so the set's size is what rules out duplicates.
    EXPECT_EQ(std::set<uint16_t>(ids.begin(), ids.end()).size(), ids.size());
    const std::set<uint16_t> meters = {65, 163, 261, 307, 313, 359, 365, 411, 417, 463, 469, 515, 521, 567};
    for (uint16_t id : ids)
    {
        EXPECT_GE(id, 52);
        EXPECT_LE(id, 572);
        EXPECT_FALSE(meters.count(id)) << id;
    }
    // Unknown bank and out-of-range index: no answer at all.
    ASSERT_TRUE(client.send(19, {60, 0}));
    ASSERT_TRUE(client.send(19, {21, 1}));
    ASSERT_TRUE(client.send(19, {0, 7}));
    // One wait covers all three requests, since an answer to any of them would arrive here.
    EXPECT_FALSE(client.next(150));
}

// Mode 1 plays the edited set and mode 0 the stored preset. Switching must swap the two without
// losing the edit, so the test looks at both memories and then switches back.
TEST_F(ProtocolTest, ListenModeSwapsTheTwoMemories)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    ASSERT_TRUE(client.send(5, paramValue(kOut1Gain, true, -7.0)));
    // Takes the dirty report off the link before the mode changes.
    ASSERT_TRUE(client.waitFor(5)); // dirty
    ASSERT_TRUE(client.send(5, paramValue(kListenMode, false, 0)));
    auto live = query(kOut1Gain);
    ASSERT_TRUE(live);
    EXPECT_NE(live->f32(3), -7.0f); // the stored preset plays now
    // The compare memory holds the edited set, and the unit still reports unsaved changes.
    ASSERT_TRUE(client.send(19, {0, 1}));
    std::optional<float> compared;
    while (auto p = client.next(300))
        if (p->id == 20 && p->u16(0) == kOut1Gain)
            compared = p->f32(3);
    ASSERT_TRUE(compared);
    EXPECT_EQ(*compared, -7.0f);
    auto dirty = query(kGlobalDirty);
    ASSERT_TRUE(dirty);
    EXPECT_EQ(dirty->u32(3), 1u);
    ASSERT_TRUE(client.send(5, paramValue(kListenMode, false, 1)));
    live = query(kOut1Gain);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->f32(3), -7.0f);
}

// The gain and mute changes are sent without waiting. The queries travel the same ordered socket
// after them, so their answers show what the unit did with each.
TEST_F(ProtocolTest, LockedUnitTakesOnlyMutes)
{
    auto config = baseConfig();
    config.lock = qx::sim::LockState::Locked;
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    ASSERT_TRUE(client.send(5, paramValue(kOut1Gain, true, -20.0)));
    ASSERT_TRUE(client.send(5, paramValue(kOut1Mute, false, 1)));
    ASSERT_TRUE(client.send(10, {9}));
    auto gain = query(kOut1Gain);
    ASSERT_TRUE(gain);
    EXPECT_NE(gain->f32(3), -20.0f);
    auto mute = query(kOut1Mute);
    ASSERT_TRUE(mute);
    EXPECT_EQ(mute->u32(3), 1u);
}

// Sends broken packets and then well-formed packets with unusable content, none of which may be
// answered. The identity request at the end must get the first reply, and the current preset must
// still be 1.
TEST_F(ProtocolTest, BadInputIsIgnoredAndTheUnitStillAnswers)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    // The second and third entries differ from a valid identity request in one field each. The
    // last announces 9 payload bytes but carries 2.
    const Bytes junk[] = {
        {0x01},                                                  // shorter than a header
        cat({le32(0xFFAA00BC), le32(12), {3, 0, 1, 0}}),         // wrong magic
        cat({le32(0xFFAA00BB), le32(12), {4, 0, 1, 0}}),         // other kind
        cat({le32(0xFFAA00BB), le32(14), {3, 0, 5, 9}, {1, 2}}), // ParamValue cut short
    };
    for (const Bytes& b : junk)
        ASSERT_TRUE(client.sendRaw(b));
    ASSERT_TRUE(client.send(200, {1, 2, 3}));                          // unknown id
    ASSERT_TRUE(client.send(5, paramValue(9999, true, 1.0)));          // wire id out of range
    ASSERT_TRUE(client.send(5, paramValue(573, false, 1)));            // first invalid wire id
    ASSERT_TRUE(client.send(5, paramValue(kCurrentPreset, false, 3))); // the unit's own value
    ASSERT_TRUE(client.send(6, {0x10}));                               // truncated query
    ASSERT_TRUE(client.send(6, le16(40000)));
    ASSERT_TRUE(client.send(10, {21}));  // not a user preset
    ASSERT_TRUE(client.send(9, {0, 1})); // recall of number 0
    ASSERT_TRUE(client.send(1));
    // next() rather than waitFor(2), so that a stray answer to anything above fails the id check.
    auto id = client.next();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->id, 2);
    auto current = query(kCurrentPreset);
    ASSERT_TRUE(current);
    // Still the starting preset, so neither the direct write of 3 nor the recall of number 0 took
    // effect.
    EXPECT_EQ(current->u32(3), 1u);
}

TEST_F(ProtocolTest, ServesOneEditorAtATimeAndSurvivesReconnects)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    WireClient second;
    ASSERT_TRUE(second.open(folder()));
    // A connect can succeed before the unit decides about the session, so the refusal shows up as
    // a closed link and not as a failed open().
    EXPECT_TRUE(second.closedByUnit(1000));
    ASSERT_TRUE(client.send(1));
    EXPECT_TRUE(client.waitFor(2));
    // Repeating the cycle shows that the unit frees its single place each time the editor leaves.
    for (int i = 0; i < 3; ++i)
    {
        client.close();
        ASSERT_TRUE(client.open(folder()));
        ASSERT_TRUE(client.send(1));
        EXPECT_TRUE(client.waitFor(2)) << i;
    }
}

} // namespace
} // namespace simtest
