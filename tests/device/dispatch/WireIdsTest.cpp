/*
 * Checks the mapping between flat wire ids and section, channel and id addresses in both
 * directions, using literal numbers so that a shifted section bound shows up. Separate tests pin
 * the ids that are never sent and the split of preset numbers into index and bank. The tests call
 * free functions and share no state.
 */
#include "device/dispatch/WireIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qx::wire;

// Takes both ends of each section and of several channels, where an off-by-one would show: 312 is
// 261 + 51, still the first output, and 313 starts the second.
TEST(WireIds, DecodeFollowsTheSectionBounds)
{
    struct Case
    {
        int32_t wireId;
        Section section;
        int32_t channel;
        int32_t id;
    };
    const Case cases[] = {
        {0, Section::Global, 0, 0},    {51, Section::Global, 0, 51},  {52, Section::Preset, 0, 0},
        {64, Section::Preset, 0, 12},  {65, Section::Input, 0, 0},    {162, Section::Input, 0, 97},
        {163, Section::Input, 1, 0},   {260, Section::Input, 1, 97},  {261, Section::Output, 0, 0},
        {300, Section::Output, 0, 39}, {312, Section::Output, 0, 51}, {313, Section::Output, 1, 0},
        {572, Section::Output, 5, 51},
    };
    for (const Case& c : cases)
    {
        const auto a = Decode(c.wireId);
        // Has to be an ASSERT, as the lines below dereference the optional.
        ASSERT_TRUE(a.has_value()) << c.wireId;
        EXPECT_EQ(*a, (Address{c.section, c.channel, c.id})) << c.wireId;
        EXPECT_EQ(Encode(*a), c.wireId);
    }
    for (int32_t invalid : {573, 575, 65535, -1})
        EXPECT_FALSE(Decode(invalid).has_value()) << invalid;
}

TEST(WireIds, EveryWireIdRoundTripsAndOutOfRangeAddressesHaveNone)
{
    for (int32_t w = 0; w < kFirstInvalid; ++w)
        EXPECT_EQ(Encode(*Decode(w)), w);
    EXPECT_EQ(Encode(Section::Global, 0, 52), -1);
    EXPECT_EQ(Encode(Section::Preset, 0, 13), -1); // preset ids above 12 stay in the editor
    EXPECT_EQ(Encode(Section::Input, 2, 0), -1);
    // Without a range check this would give 65 + 98 = 163, the first id of the next input.
    EXPECT_EQ(Encode(Section::Input, 0, 98), -1);
    EXPECT_EQ(Encode(Section::Output, 6, 0), -1);
    EXPECT_EQ(Encode(Section::Output, 0, 52), -1);
    EXPECT_EQ(Encode(Section::Input, 0, -65536), -1); // graphic band switches are never on the wire
}

TEST(WireIds, NeverSentAreTheUnitsOwnValues)
{
    std::vector<int32_t> neverSent;
    for (int32_t w = 0; w < kFirstInvalid; ++w)
        if (IsNeverSentWireId(w))
            neverSent.push_back(w);
    // MSState, CurrentPreset, ContactsValue, DSPLoad, GlobalDirty, the delay bases, both input
    // meters, then outputMeter and gainReduction of each output.
    const std::vector<int32_t> expected = {0,   14,  16,  28,  49,  62,  63,  65,  163, 261, 307,
                                           313, 359, 365, 411, 417, 463, 469, 515, 521, 567};
    EXPECT_EQ(neverSent, expected);
}

TEST(WireIds, PresetNumbersBecomeIndexAndBank)
{
    struct Case
    {
        int32_t number;
        uint8_t index;
        uint8_t bank;
    };
    // 20 and 21 are the two sides of the bank change: up to 20 the number is the index in bank 1,
    // and from 21 on 21 is subtracted, so 80 becomes 59 in bank 0.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 1}, Case{20, 20, 1}, Case{21, 0, 0}, Case{80, 59, 0}})
    {
        const PresetSlot s = PresetSlotOf(c.number);
        EXPECT_EQ(s.index, c.index) << c.number;
        EXPECT_EQ(s.bank, c.bank) << c.number;
    }
}

} // namespace
