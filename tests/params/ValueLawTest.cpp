// Position laws and built-in value texts of numeric parameters.

#include "ParamTestSupport.h"

#include "params/ParamLaws.h"

#include <cmath>

using qxtest::MakeDesc;

namespace {
class ValueLawTest : public qxtest::ParamTest
{
};

// One row of the text table. The range matters as well as the type, because the pan text is
// measured from the middle of it.
struct TextCase
{
    int32_t type;
    double min, max;
    int32_t steps;
    double value;
    const char* text;
};

TEST_F(ValueLawTest, BuiltInTextsPerType)
{
    // The rows sit on the edges where the text changes. Integers and percents are cut and not
    // rounded: 7.9 gives 7, -3.7 gives -3 and 0.256 gives 25%. Exactly 1000 is still shown in Hz
    // and kHz starts above it. A level of -96 or less shows as minus infinity, while -95.99 is
    // still a number. Pan counts from the centre, so 40 of 100 is L 10.
    const TextCase cases[] = {
        {PT_NUMBER, 0, 10, 11, 3.14159, "3.14"},
        {7, 0, 10, 11, 3.14159, "3.14"}, // unknown type acts as plain number
        {PT_INTEGER, 0, 10, 11, 7.9, "7"},
        {PT_INTEGER, -10, 10, 21, -3.7, "-3"},
        {PT_SWITCH, 0, 1, 1, 0, "Off"},
        {PT_SWITCH, 0, 1, 1, 1, "On"},
        {PT_PERCENT, 0, 1, 101, 0.256, "25%"},
        {PT_SECONDS, 0, 10, 11, 1.234, "1.23 s"},
        {PT_MILLISECONDS, 0, 900, 45001, 12.34, "12.3 ms"},
        {PT_FREQUENCY, 20, 20000, 513, 1000.0, "1000.00 Hz"},
        {PT_FREQUENCY, 20, 20000, 513, 1000.5, "1.00 kHz"},
        {PT_FREQUENCY, 20, 20000, 513, 12345.0, "12.35 kHz"},
        {PT_LEVEL_DB, -15, 15, 61, -15.0, "-15.00 dB"},
        {PT_LEVEL_DB, -120, 0, 100, -96.0, "-oo dB"},
        {PT_LEVEL_DB, -120, 0, 100, -110.0, "-oo dB"},
        {PT_LEVEL_DB, -120, 0, 100, -95.99, "-95.99 dB"},
        {PT_FADER_DB, -96, 10, 101, -96.0, "-oo dB"},
        {PT_FADER_DB, -96, 10, 101, 3.5, "3.50 dB"},
        {PT_PAN, 0, 100, 101, 50, "C"},
        {PT_PAN, 0, 100, 101, 40, "L 10"},
        {PT_PAN, 0, 100, 101, 60, "R 10"},
    };
    for (const TextCase& c : cases)
    {
        // The minimum doubles as the default, which keeps the default inside the range in every
        // row.
        const ParamDesc desc = MakeDesc(1, "p", c.type, c.min, c.max, c.min, c.steps);
        FloatParam p(&desc);
        EXPECT_STREQ(p.FormatValue(c.value), c.text) << "type " << c.type << " value " << c.value;
    }
}

TEST_F(ValueLawTest, SwitchHasOneStepAndTwoStates)
{
    // The 7 steps asked for are ignored, since a switch has one step between two states. Position
    // 5 is therefore past the end and gives the maximum, 1.
    const ParamDesc desc = MakeDesc(1, "sw", PT_SWITCH, 0, 1, 0, 7);
    FloatParam p(&desc);
    EXPECT_EQ(p.GetNumSteps(), 1);
    EXPECT_TRUE(p.IsTwoState());
    EXPECT_EQ(p.ValueToNormalised(0.0), 0.0);
    EXPECT_EQ(p.ValueToNormalised(1.0), 1.0);
    EXPECT_EQ(p.PositionToValue(5), 1.0);
}

TEST_F(ValueLawTest, IntegerStepsFollowTheRange)
{
    // The step count comes from the range and not from the 99 given: 4 - 0 + 1 = 5. It must follow
    // later range changes too, so a maximum of 9 makes it 10.
    const ParamDesc desc = MakeDesc(1, "int", PT_INTEGER, 0, 4, 0, 99);
    FloatParam p(&desc);
    EXPECT_EQ(p.GetNumSteps(), 5);
    // Integer positions are cut, so 3.7 stays on 3; the level grid further down goes to the
    // nearest position instead.
    EXPECT_EQ(p.ValueToPosition(3.7), 3u);
    EXPECT_EQ(p.PositionToValue(2), 2.0);
    EXPECT_FALSE(p.IsTwoState());

    p.SetMax(9);
    EXPECT_EQ(p.GetNumSteps(), 10);
}

TEST_F(ValueLawTest, BitMaskRowDoesNotOverflowTheStepCount)
{
    // Range plus one would be 2147483648, one more than a signed 32-bit count can hold, so the
    // count has to be kept from turning negative.
    const ParamDesc desc = MakeDesc(93, "mask", PT_INTEGER, 0, 2147483647.0, 0, 1);
    FloatParam p(&desc);
    EXPECT_GT(p.GetNumSteps(), 0);
    EXPECT_TRUE(p.SetValueRaw(2147483647.0, false));
    EXPECT_STREQ(p.GetValueText(), "2147483647");
}

TEST_F(ValueLawTest, LinearLawOnALevelGrid)
{
    // 61 positions span 30 dB, so one position is 0.5 dB and position 30 is -15 + 15 = 0 dB.
    const ParamDesc desc = MakeDesc(1, "gain", PT_LEVEL_DB, -15, 15, 0, 61);
    FloatParam p(&desc);
    EXPECT_EQ(p.PositionToValue(30), 0.0);
    EXPECT_EQ(p.PositionToValue(61), 15.0); // limited to max
    EXPECT_EQ(p.PositionToValue(0), -15.0);
    // The nearest position wins: 15.24 / 0.5 = 30.48 goes to 30 and 15.26 / 0.5 = 30.52 goes to
    // 31.
    EXPECT_EQ(p.ValueToPosition(0.24), 30u);
    EXPECT_EQ(p.ValueToPosition(0.26), 31u);
    EXPECT_EQ(p.ValueToPosition(-40.0), 0u);
}

TEST_F(ValueLawTest, LinearLawStepsAreSinglePrecision)
{
    const ParamDesc desc = MakeDesc(1, "frac", PT_NUMBER, 0, 1, 0, 11);
    FloatParam p(&desc);
    // The comparison is exact on purpose. The float product widened to double differs from 0.3 in
    // the last digits, so a law worked out in double would fail here.
    EXPECT_EQ(p.PositionToValue(3), double(0.1f * 3.0f));
    EXPECT_EQ(p.NormalisedToValue(0.5), double(0.5f));
}

TEST_F(ValueLawTest, CubeLawForLevelsDownToMinusInfinity)
{
    const ParamDesc desc = MakeDesc(1, "meter", PT_LEVEL_DB, -96, 0, -96, 101);
    FloatParam p(&desc);
    EXPECT_EQ(p.PositionToValue(0), -96.0);
    EXPECT_NEAR(p.PositionToValue(100), 0.0, 1e-6);
    EXPECT_NEAR(p.PositionToValue(101), 0.0, 1e-6); // p == n divides by n
    // The law is 60 * log10(p / 100), so half the travel is about -18.06 dB and not half of the
    // decibel range. Position 0 has no logarithm and gives the minimum instead.
    EXPECT_NEAR(p.PositionToValue(50), 60.0 * std::log10(0.5), 1e-4);
    EXPECT_EQ(p.ValueToPosition(-96.0), 0u);
    EXPECT_EQ(p.ValueToPosition(-200.0), 0u);
    EXPECT_EQ(p.ValueToPosition(0.0), 100u);
    // The exponent is 0.333, not 1/3: -6.02 dB lands on trunc(0.5^0.333 * 100).
    EXPECT_EQ(p.ValueToPosition(20.0 * std::log10(0.5)), uint32_t(std::pow(0.5, 0.333) * 100.0));
}

TEST_F(ValueLawTest, FaderLawCorners)
{
    const ParamDesc desc = MakeDesc(1, "fader", PT_FADER_DB, -96, 10, 0, 101);
    FloatParam p(&desc);
    // Corner points of the fader law. The 0 dB row checks the straight piece between two corners:
    // 76 lies halfway between 52 at -10 dB and 100 at +10 dB.
    const struct
    {
        uint32_t position;
        double db;
    } corners[] = {{100, 10.0}, {52, -10.0}, {16, -40.0}, {4, -60.0}, {0, -96.0}, {76, 0.0}};
    for (const auto& c : corners)
    {
        EXPECT_NEAR(p.PositionToValue(c.position), c.db, 1e-4) << c.position;
        const uint32_t back = p.ValueToPosition(c.db);
        // The way back may miss by one position. Both sides are cast to int because an unsigned
        // difference would wrap when back is the smaller one.
        EXPECT_LE(std::abs(int(back) - int(c.position)), 1) << c.db;
    }
    EXPECT_EQ(p.ValueToPosition(20.0), 100u);
    EXPECT_EQ(p.ValueToPosition(-120.0), 0u);
}

TEST_F(ValueLawTest, RoundingHalvesToEven)
{
    // Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; only exact halves are
    // affected.
    EXPECT_EQ(qx::RoundHalfEven32(2.5), 2.0);
    EXPECT_EQ(qx::RoundHalfEven32(3.5), 4.0);
    EXPECT_EQ(qx::RoundHalfEven32(-2.5), -2.0);
    EXPECT_EQ(qx::RoundHalfEven32(2.4999), 2.0);
    EXPECT_EQ(qx::RoundHalfEven32(999.6), 1000.0);
}

// Sets up a 20 Hz to 20 kHz parameter whose position law and read value come from hooks. The hooks
// are filled before MakeDesc receives their address, and being a member they live as long as the
// descriptor.
class LogFrequencyTest : public ValueLawTest
{
protected:
    void SetUp() override
    {
        ValueLawTest::SetUp();
        hooks.positionMap = LogFrequencyPositionMap;
        hooks.read = WholeHertzRead;
        desc = MakeDesc(10, "Band1Freq", PT_FREQUENCY, 20, 20000, 1000, 513, 0, &hooks);
    }
    ParamHooks hooks;
    ParamDesc desc;
};

TEST_F(LogFrequencyTest, GridEndsAndWholeHertz)
{
    FloatParam p(&desc);
    EXPECT_NEAR(p.PositionToValue(0), 20.0, 1e-3);
    EXPECT_NEAR(p.PositionToValue(512), 20000.0, 0.01);
    EXPECT_NEAR(p.PositionToValue(600), 20000.0, 0.01); // past the end: the last position
    ASSERT_TRUE(p.SetPosition(512));
    // Exact equality holds because the read hook rounds to whole hertz, although the law itself is
    // only near 20000 at this position.
    EXPECT_EQ(p.GetValue(), 20000.0);
    EXPECT_STREQ(p.GetValueText(), "20.00 kHz");
    EXPECT_EQ(p.ValueToPosition(20.0), 0u);
    EXPECT_EQ(p.ValueToPosition(5.0), 0u);
    EXPECT_EQ(p.ValueToPosition(20000.0), 512u);
    EXPECT_EQ(p.ValueToPosition(1e9), 512u);
    // The quotient is about 289.96, so the position is rounded; cutting it would give 289.
    EXPECT_EQ(p.ValueToPosition(1000.0), 290u); // 512 * log2(50) / log2(1000)
}

TEST_F(LogFrequencyTest, EveryPositionRoundTrips)
{
    FloatParam p(&desc);
    // Neighbouring positions differ by a factor of about 1.0136, only 0.27 Hz at the bottom. The
    // round trip works because PositionToValue gives the unrounded grid value; whole hertz would
    // make several low positions fall together.
    for (uint32_t pos = 0; pos < 513; ++pos)
        ASSERT_EQ(p.ValueToPosition(p.PositionToValue(pos)), pos) << pos;
}

TEST_F(LogFrequencyTest, ReadHookKeepsTheStoredGridPoint)
{
    FloatParam p(&desc);
    const double grid = p.PositionToValue(100);
    // Guards the test itself: position 100 is about 77.08 Hz, and a whole number here could not
    // show the difference between the stored and the read value.
    ASSERT_NE(grid, std::round(grid));
    p.SetValueRaw(grid, false);
    EXPECT_EQ(p.GetStoredValue(), grid);
    EXPECT_EQ(p.GetValue(), qx::RoundHalfEven32(grid));
}

// Gives a long and a short form separated by a colon, with bars inside each. The label takes the
// part after the colon, "X|D", and turns its bar into a colon, giving "X:D", whereas the value
// text keeps the whole string.
const char* LongShortText(XParam*, double value, ParamUserWord) { return value > 0 ? "Crossover|Delay:X|D" : "Plain"; }

const char* LabelHookText(XParam*, double, ParamUserWord a, ParamUserWord b)
{
    // Static storage keeps the returned pointer valid after the call, and one buffer per thread
    // keeps threads from overwriting each other.
    static thread_local char text[32];
    std::snprintf(text, sizeof text, "long:%d|%d", int(a), int(b));
    return text;
}

TEST_F(ValueLawTest, LabelKeepsTheShortFormAndShowsBarsAsColons)
{
    ParamHooks hooks;
    hooks.format = LongShortText;
    const ParamDesc desc = MakeDesc(1, "p", PT_NUMBER, 0, 1, 0, 2, 0, &hooks);
    FloatParam p(&desc);
    EXPECT_STREQ(p.FormatLabel(1.0), "X:D");
    EXPECT_STREQ(p.FormatLabel(0.0), "Plain");
    EXPECT_STREQ(p.FormatValue(1.0), "Crossover|Delay:X|D");

    // The label hook takes over from the format hook, which would have given "Plain" for the value
    // 0. Its result "long:12|30" passes through the same shortening.
    p.SetLabelHook(LabelHookText, 12, 30);
    EXPECT_STREQ(p.GetLabelText(), "12:30");
}

TEST_F(ValueLawTest, ValueTextBufferIsPerThreadAndStable)
{
    const ParamDesc desc = MakeDesc(1, "p", PT_LEVEL_DB, -15, 15, 0, 61);
    FloatParam p(&desc);
    const char* first = p.FormatValue(1.0);
    const char* second = p.FormatValue(2.0);
    // The second call overwrites the text behind the first pointer, so a caller that needs both
    // texts must copy the first before asking again.
    EXPECT_EQ(first, second); // one buffer per thread, reused
    EXPECT_STREQ(second, "2.00 dB");
}

TEST_F(ValueLawTest, ZeroStepsGiveZeroNormalised)
{
    // Zero steps leave nothing to divide by, so positions and the normalised value fall back to 0
    // whatever the range.
    const ParamDesc desc = MakeDesc(1, "mask", PT_NUMBER, 0, 255, 0, 0);
    FloatParam p(&desc);
    EXPECT_EQ(p.GetNormalised(), 0.0);
    EXPECT_EQ(p.PositionToValue(3), 0.0);
    EXPECT_EQ(p.ValueToPosition(100.0), 0u);
}
} // namespace
