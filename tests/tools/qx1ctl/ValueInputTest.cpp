// Value texts the program reads for `set`, on parameters of their own (no tree needed).

#include "Cli.h"
#include "ValueInput.h"

#include "params/XParam.h"

#include <gtest/gtest.h>

namespace {

// Case and extra spaces before the unit make no difference, and "-oo" gives the lower end of the
// range, -100.
TEST(ValueInput, LevelTextsNumbersAndUnits)
{
    const ParamDesc desc{0, "level", 14, -100.0, 0.0, -100.0, 200, 0, nullptr};
    FloatParam level(&desc);
    EXPECT_DOUBLE_EQ(qx::ctl::ValueFromInput(level, "-oo dB"), -100.0);
    EXPECT_DOUBLE_EQ(qx::ctl::ValueFromInput(level, "-OO  DB"), -100.0);
    EXPECT_DOUBLE_EQ(qx::ctl::ValueFromInput(level, "-12"), -12.0);
    EXPECT_DOUBLE_EQ(qx::ctl::ValueFromInput(level, "-12.5 dB"), -12.5);
    // "5" is a plain number but lies above the maximum of 0, and "-12 dBx" shows that the unit
    // must match to its end.
    for (const char* bad : {"", "loud", "-12 Hz", "1e1", "nan", "-inf", "5", "-12 dBx"})
    {
        SCOPED_TRACE(bad);
        EXPECT_THROW(qx::ctl::ValueFromInput(level, bad), qx::ctl::CommandError);
    }
}

TEST(ValueInput, PresetNumbersInEveryForm)
{
    using qx::ctl::ParsePresetNumber;
    // U1 to U20 are 1 to 20 and the F numbers carry on from there: F01 is 20 + 1 = 21, F60 is 80.
    EXPECT_EQ(ParsePresetNumber("1", 80), 1);
    EXPECT_EQ(ParsePresetNumber("U20", 80), 20);
    EXPECT_EQ(ParsePresetNumber("f01", 80), 21);
    EXPECT_EQ(ParsePresetNumber("F60", 80), 80);
    for (const char* bad : {"0", "81", "U21", "F61", "U0", "x", "", "5a"})
        EXPECT_THROW(ParsePresetNumber(bad, 80), qx::ctl::UsageError) << bad;
    // With a count of 20, F01 would be 21, so the limit holds for the F form too.
    EXPECT_THROW(ParsePresetNumber("F01", 20), qx::ctl::UsageError);
}

} // namespace
