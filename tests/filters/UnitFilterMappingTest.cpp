/*
 * Pins the rules that turn a unit's stored filter settings into what the graph draws: a draw type
 * and, where the type needs it, a draw Q. Parametric and crossover settings are checked against
 * tables of expected rows, the graphic equaliser against its gain formula and band centres. Values
 * beyond the tables are tested too, so each lookup has a defined fallback.
 */
#include "filters/UnitFilterMapping.h"
#include "filters/DrawType.h"

#include <gtest/gtest.h>

#include <cmath>

namespace DT = qx::DrawType;

namespace {

TEST(UnitFilterMapping, ParametricTypeAndSlope)
{
    struct Case
    {
        int unitType, draw6dB, draw12dB;
    };
    // Slope 0 is checked against the first draw type and slope 1 against the second. Shelves and
    // passes change with slope; types 2, 5, 6 and 7 do not, and -1 draws as peaking.
    const Case cases[] = {{0, DT::FirstOrderLowShelf, DT::ButterworthLowShelf},
                          {1, DT::FirstOrderHighShelf, DT::ButterworthHighShelf},
                          {2, DT::Peaking, DT::Peaking},
                          {3, DT::FirstOrderLowPass, DT::LowPass},
                          {4, DT::FirstOrderHighPass, DT::HighPass},
                          {5, DT::AllPass1, DT::AllPass1},
                          {6, DT::AllPass2, DT::AllPass2},
                          {7, DT::Peaking, DT::Peaking},
                          {-1, DT::Peaking, DT::Peaking}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(qx::parametricDrawType(c.unitType, 0), c.draw6dB) << "type " << c.unitType;
        EXPECT_EQ(qx::parametricDrawType(c.unitType, 1), c.draw12dB) << "type " << c.unitType;
    }
}

TEST(UnitFilterMapping, CrossoverTypesTextsAndDrawQ)
{
    struct Case
    {
        int value;
        const char* text;
        int highPass, lowPass;
        double q;
    };
    // Values 2 to 9 share one pair of draw types and differ in Q alone. Draw types do not rise
    // with the value: 10 gives 16 and 15, but 11 gives 14 and 13.
    const Case cases[] = {
        {0, "THRU", 0, 0, 1},
        {1, "6 dB", 8, 7, 1},
        {2, "12 dB Q=0.5", 4, 3, 0.5},
        {3, "12 dB Q=0.6", 4, 3, 0.6},
        {4, "12 dB Q=0.7", 4, 3, 0.7},
        {5, "12 dB Q=0.8", 4, 3, 0.8},
        {6, "12 dB Q=1.0", 4, 3, 1.0},
        {7, "12 dB Q=1.2", 4, 3, 1.2},
        {8, "12 dB Q=1.5", 4, 3, 1.5},
        {9, "12 dB Q=2.0", 4, 3, 2.0},
        {10, "Bessel 12 dB", 16, 15, 1},
        {11, "Butter 12 dB", 14, 13, 1},
        {12, "Linkw 12 dB", 18, 17, 1},
        {13, "Bessel 18 dB", 20, 19, 1},
        {14, "Butter 18 dB", 22, 21, 1},
        {15, "Bessel 24 dB", 24, 23, 1},
        {16, "Butter 24 dB", 26, 25, 1},
        {17, "Linkw 24 dB", 28, 27, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(qx::crossoverTypeName(c.value), c.text);
        EXPECT_EQ(qx::crossoverDrawSetting(c.value, true), (qx::DrawSetting{c.highPass, c.q})) << c.text;
        EXPECT_EQ(qx::crossoverDrawSetting(c.value, false), (qx::DrawSetting{c.lowPass, c.q})) << c.text;
    }
    // Past either end the setting equals that of THRU, type 0 with Q 1.
    EXPECT_EQ(qx::crossoverTypeName(18), "N/A");
    EXPECT_EQ(qx::crossoverDrawSetting(18, true), (qx::DrawSetting{0, 1.0}));
    EXPECT_EQ(qx::crossoverDrawSetting(-1, false), (qx::DrawSetting{0, 1.0}));
}

TEST(UnitFilterMapping, GraphicEqualiser)
{
    EXPECT_DOUBLE_EQ(qx::graphicEqDrawQ(0.0), 0.234);
    EXPECT_DOUBLE_EQ(qx::graphicEqDrawQ(15.0), 0.234 + 0.722 * 15);
    EXPECT_DOUBLE_EQ(qx::graphicEqDrawQ(-15.0), 0.234 + 0.722 * 15);
    // Q grows with the size of the gain, whatever its sign: 0.234 + 0.722 * 4.5 = 3.483. At 100 dB
    // the sum would be 72.434, hence the limit of 20.
    EXPECT_DOUBLE_EQ(qx::graphicEqDrawQ(-4.5), 0.234 + 0.722 * 4.5);
    EXPECT_DOUBLE_EQ(qx::graphicEqDrawQ(100.0), 20.0); // held to the draw-Q range
    EXPECT_DOUBLE_EQ(qx::kGraphicEqOverviewDrawQ, 4.3189);
    EXPECT_EQ(qx::kGraphicEqDrawType, DT::Peaking);
    EXPECT_EQ(qx::kGraphicEqCentreHz[0], 20.0);
    EXPECT_EQ(qx::kGraphicEqCentreHz[2], 31.5);
    EXPECT_EQ(qx::kGraphicEqCentreHz[17], 1000.0);
    EXPECT_EQ(qx::kGraphicEqCentreHz[30], 20000.0);
    // The centres are nominal, so steps are not exact thirds: 30 exact ones from 20 Hz would end
    // at 20480, not 20000.
    for (int i = 1; i < qx::kGraphicEqBands; ++i) // third-octave spacing
        EXPECT_NEAR(std::log2(qx::kGraphicEqCentreHz[i] / qx::kGraphicEqCentreHz[i - 1]), 1.0 / 3, 0.03) << i;
}

TEST(DrawTypeNames, FirstSevenCodesHaveNames)
{
    const char* names[] = {"Low Shelf", "High Shelf", "Peaking", "Low Pass", "High Pass", "Band Pass", "Band Stop"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(qx::drawTypeName(i), names[i]);
    // The fraction is dropped; rounding 2.6 to 3 would give "Low Pass".
    EXPECT_EQ(qx::drawTypeName(2.6), "Peaking");
    // 1e30 does not fit an int, so the range has to be checked before any conversion.
    for (double v : {7.0, 13.0, 30.0, -1.0, 1e30})
        EXPECT_EQ(qx::drawTypeName(v), "error") << v;
}

} // namespace
