// The unit's own traffic (display, meters) and its front panel.

#include "SimFixture.h"

#include <cmath>

namespace simtest {
namespace {

// Output 1's wire ids start at 261, so its mute is 306, its gain reduction 307 and its gain 312.
// Moving the base moves them all together.
constexpr uint16_t kOut1Meter = 261, kOut1Mute = 261 + 45, kOut1GainReduction = 261 + 46;
constexpr uint16_t kOut1Threshold = 261 + 47, kOut1LimitBypass = 261 + 49, kOut1Gain = 261 + 51, kOut1Source = 262;
constexpr uint16_t kInAMeter = 65;

using LiveTest = SimFixture;

// Collects one full display frame (blocks up to the last) into a 192 x 34 bitmap.
std::vector<uint8_t> readFrame(WireClient& client, int& blocks)
{
    // A row is 24 bytes of eight pixels, 192 in all, and 34 rows make 816 bytes. The zero fill
    // leaves rows that no block delivered dark.
    std::vector<uint8_t> bits(24 * 34, 0);
    blocks = 0;
    while (auto p = client.waitFor(4, 1500))
    {
        const Bytes& b = p->payload;
        EXPECT_LE(b.size(), 127u);
        EXPECT_EQ(b[4], 24);
        const size_t w = b[4], h = b[5];
        // Six header bytes come before the pixels, so a block of 2 rows by 24 bytes has to be 54
        // bytes long.
        EXPECT_EQ(b.size(), 6 + w * h);
        for (size_t i = 0; i < w * h && 6 + i < b.size(); ++i)
        {
            // b[0] is the block's index, so with h = 2, byte 25 of block 3 lands in row 3 * 2 + 1
            // = 7, column byte 1.
            const size_t row = b[0] * h + i / w;
            if (row < 34)
                bits[row * 24 + i % w] = b[6 + i];
            else
                ADD_FAILURE() << "row " << row << " beyond the display";
        }
        ++blocks;
        // b[1] is the index of the last block, so the frame ends when both match. A time-out also
        // ends the loop, which is why callers get the block count.
        if (b[0] == b[1])
            break;
    }
    return bits;
}

bool markerLit(const std::vector<uint8_t>& bits)
{
    // The high bit is the leftmost pixel: x = 185 is byte 23 of the row, mask 0x80 >> 1 = 0x40.
    auto pixel = [&](int x, int y) { return (bits[size_t(y * 24 + x / 8)] & (0x80 >> (x % 8))) != 0; };
    return pixel(185, 2) && pixel(185, 3);
}

TEST_F(LiveTest, DisplayFrameAndUnsavedMarker)
{
    auto config = baseConfig();
    config.displayIntervalMs = 20;
    // An ASSERT inside startUnit only returns from startUnit, so this wrapper is what ends the
    // test when the unit fails to start.
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    int blocks = 0;
    auto frame = readFrame(client, blocks);
    EXPECT_EQ(blocks, 17); // the first frame is complete
    EXPECT_FALSE(markerLit(frame));
    EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [](uint8_t b) { return b != 0; }));
    ASSERT_TRUE(client.send(5, paramValue(kOut1Gain, true, 3.0)));
    // Frames sent before the gain change still lack the marker, so up to five more are read. Each
    // starts from a blank bitmap, so the marker must be in the frame itself.
    for (int i = 0; i < 5 && !markerLit(frame); ++i)
        frame = readFrame(client, blocks);
    EXPECT_TRUE(markerLit(frame));
}

TEST_F(LiveTest, MetersFollowMuteAndLimiter)
{
    auto config = baseConfig();
    config.meterIntervalMs = 20;
    config.signal = "-10";
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    ASSERT_TRUE(client.send(5, paramValue(kOut1Source, false, 0)));
    ASSERT_TRUE(client.send(5, paramValue(kOut1Gain, true, 0.0)));
    ASSERT_TRUE(client.send(5, paramValue(kOut1LimitBypass, false, 1)));
    // Listens for the whole window and keeps the last value seen for the id, so earlier readings
    // from before a change are overwritten. It stays empty if no report arrived. The float sits at
    // offset 3, after the two-byte id and the kind byte.
    auto latest = [&](uint16_t wireId, int ms) {
        std::optional<float> v;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
            if (auto p = client.waitFor(5, 50); p && p->u16(0) == wireId)
                v = p->f32(3);
        return v;
    };
    auto in = latest(kInAMeter, 300);
    ASSERT_TRUE(in);
    EXPECT_NEAR(*in, -10.0f, 0.5f);
    // The threshold is set while the limiter is still bypassed, so the limiter starts working with
    // its final threshold.
    ASSERT_TRUE(client.send(5, paramValue(kOut1Threshold, true, 5.0)));
    ASSERT_TRUE(client.send(5, paramValue(kOut1LimitBypass, false, 0)));
    auto gr = latest(kOut1GainReduction, 300);
    ASSERT_TRUE(gr);
    EXPECT_NEAR(*gr, -6.0f, 0.5f); // -10 dBFS is +11 dBu, 6 dB over the threshold
    ASSERT_TRUE(client.send(5, paramValue(kOut1Mute, false, 1)));
    // The longer window gives the meter time to fall, as only the last reading counts.
    auto out = latest(kOut1Meter, 1500);
    ASSERT_TRUE(out);
    EXPECT_LT(*out, -60.0f); // falling towards silence
}

TEST_F(LiveTest, FrontPanelReportsToTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    EXPECT_EQ(server->execute("recall U03"), "ok recalled 3");
    bool readAllRequested = false;
    std::optional<uint32_t> current;
    // Reads until the unit has been quiet for 200 ms, since the order of the reports is not part
    // of the check.
    while (auto p = client.next(200))
    {
        if (p->id == 5 && p->u16(0) == 14)
            current = p->u32(3);
        readAllRequested = readAllRequested || p->id == 9;
    }
    // An empty optional never equals 3, so a missing report fails here too.
    EXPECT_EQ(current, 3u);
    EXPECT_TRUE(readAllRequested);

    EXPECT_EQ(server->execute("set Output1\\outputMute 1").rfind("ok", 0), 0u);
    auto v = client.waitFor(5);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->u16(0), kOut1Mute);
    EXPECT_EQ(v->u32(3), 1u);

    // A contact whose preset is set recalls it.
    EXPECT_EQ(server->execute("set QX1_ZEBL\\Contact2Preset 22").rfind("ok", 0), 0u);
    // Clears the reports caused by the setting itself, so that what follows comes from the
    // contact.
    while (client.next(100))
        ;
    EXPECT_EQ(server->execute("contacts 2"), "ok");
    current.reset();
    while (auto p = client.next(200))
        if (p->id == 5 && p->u16(0) == 14)
            current = p->u32(3);
    EXPECT_EQ(current, 22u);

    EXPECT_EQ(server->execute("slave on"), "ok");
    ASSERT_TRUE(client.send(1));
    auto id = client.waitFor(2);
    ASSERT_TRUE(id);
    // The state letter is the last byte of the identity answer.
    EXPECT_EQ(id->payload.back(), 'S');
    EXPECT_EQ(server->execute("recall 99").rfind("error:", 0), 0u);
    EXPECT_EQ(server->execute("bogus").rfind("error:", 0), 0u);
}

// 1852399949 is 0x6E69614D, the bytes of M, a, i and n from the lowest up. Printing with six
// significant digits, the stream default for floating point, would change the characters.
TEST_F(LiveTest, WholeNumbersAreReportedInFull)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    // "Main": four characters of the preset name in one value.
    EXPECT_EQ(server->execute("set preset\\PresetName1 1852399949"), "ok preset\\PresetName1 (52) = 1852399949");
    EXPECT_EQ(server->execute("get 59"), "ok preset\\author (59) = 0");
    EXPECT_EQ(server->execute("get global\\Temp"), "ok global\\Temp (1) = 20");
}

} // namespace
} // namespace simtest
