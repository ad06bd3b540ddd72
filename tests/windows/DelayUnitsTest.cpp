// Delays as time or distance: the conversions through the speed of sound, their names and
// ruler steps, and the rule that no temperature or delay, however far out, gives a division
// by zero, an overflow or NaN.
#include "windows/base/DelayUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qx::delay;

namespace {
struct Case
{
    double ms;
    int32_t unit;
    double celsius;
    double expected;
    double tolerance;
};

TEST(DelayUnitsTest, ConvertsAtTheSpeedOfSoundOfTheTemperature)
{
    const Case cases[] = {
        {10.0, kMetres, 20.0, 3.432, 1e-9},                                          // c = 343.2 m/s
        {10.0, kCentimetres, 20.0, 343.2, 1e-9}, {12.5, kFeet, 20.0, 14.0747, 1e-4}, // 12.5 x 0.3432 x 3.2808
        {12.5, kInches, 20.0, 168.896, 1e-3},    {10.0, kMicroseconds, 20.0, 10000.0, 1e-9},
        {10.0, kMilliseconds, 20.0, 10.0, 0.0},  {10.0, kMetres, 0.0, 3.31, 1e-9}, // c = 331 m/s
        {10.0, kMetres, 60.0, 3.676, 1e-9},      {-200.0, kMetres, 20.0, -68.64, 1e-9},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(FromMilliseconds(c.ms, c.unit, c.celsius), c.expected, c.tolerance)
            << c.ms << " ms in unit " << c.unit << " at " << c.celsius;
        EXPECT_NEAR(ToMilliseconds(FromMilliseconds(c.ms, c.unit, c.celsius), c.unit, c.celsius), c.ms, 1e-9)
            << "round trip of unit " << c.unit;
    }
}

TEST(DelayUnitsTest, TemperaturesAndDelaysFarOutStayFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // -542.6 degrees would make the speed of sound 0 without the unit's range.
    for (double celsius : {-542.62295, -1e300, -inf, nan, inf, 1e300, kMinCelsius - 0.1, kMaxCelsius + 0.1})
    {
        const double c = SpeedOfSound(celsius);
        EXPECT_TRUE(std::isfinite(c) && c >= 318.0 && c <= 368.0) << celsius << " gives " << c;
        for (int32_t unit = 0; unit < kUnitCount; ++unit)
            for (double ms : {-200.0, 0.0, 700.0, 1e6})
            {
                EXPECT_TRUE(std::isfinite(FromMilliseconds(ms, unit, celsius))) << unit << " " << celsius;
                EXPECT_TRUE(std::isfinite(ToMilliseconds(ms, unit, celsius))) << unit << " " << celsius;
            }
    }
    EXPECT_DOUBLE_EQ(SpeedOfSound(nan), SpeedOfSound(kDefaultCelsius));
}

TEST(DelayUnitsTest, NamesStepsAndUnknownUnits)
{
    const char* names[] = {"ms", "us", "ft", "in", "m", "cm"};
    const double steps[] = {100, 100000, 100, 1000, 25, 2500};
    for (int32_t unit = 0; unit < kUnitCount; ++unit)
    {
        EXPECT_STREQ(ShortName(unit), names[unit]);
        EXPECT_EQ(RulerStep(unit), steps[unit]);
        EXPECT_EQ(UnitOf(unit + 0.5), unit);
    }
    for (double v : {-1.0, 6.0, 1e12, std::numeric_limits<double>::quiet_NaN()})
    {
        EXPECT_EQ(UnitOf(v), -1) << v;
        EXPECT_STREQ(ShortName(UnitOf(v)), "---");
        EXPECT_EQ(RulerStep(UnitOf(v)), 0.0);
    }
}
} // namespace
