/*
 * Checks drawn crossover curves against textbook responses, driven by a table in which each row
 * pairs a draw code with the analogue family, order and direction it must match. Both
 * parameterised tests run over that table, draw the band on a Graph and turn its columns back into
 * decibels. One compares the curve with ref::crossoverGainDb across the grid, while the other
 * reads only the corner column and compares it with the row's cornerDb.
 */
#include "GraphFixture.h"
#include "ReferenceResponses.h"

#include "filters/DrawType.h"

#include <cmath>
#include <string>

using filters_test::Graph;
using ref::Family;
namespace DT = qx::DrawType;

namespace {

struct CrossoverCase
{
    int code;
    Family family;
    int order;
    bool highPass;
    double cornerDb; // gain at the corner
};

std::string caseName(const testing::TestParamInfo<CrossoverCase>& info)
{
    // Indexed by the value of Family, so the strings must keep the enum's order. The family is
    // part of the name because the first-order codes occur in two rows each and the framework
    // needs distinct names.
    static const char* families[] = {"Butterworth", "Bessel", "LinkwitzRiley"};
    return std::string(families[int(info.param.family)]) + std::to_string(info.param.order) +
           (info.param.highPass ? "HighPass" : "LowPass") + "Code" + std::to_string(info.param.code);
}

// A Butterworth filter passes half the power at its corner, 10 * log10(0.5) = -3.0103 dB. A
// Linkwitz-Riley filter is two of them in series, hence twice that.
constexpr double kButterCorner = -3.0103;
constexpr double kLRCorner = -6.0206;

const CrossoverCase kCrossovers[] = {
    {DT::FirstOrderLowPass, Family::Butterworth, 1, false, kButterCorner},
    {DT::FirstOrderHighPass, Family::Butterworth, 1, true, kButterCorner},
    // A first-order Bessel filter is the first-order Butterworth one.
    {DT::FirstOrderLowPass, Family::Bessel, 1, false, kButterCorner},
    {DT::FirstOrderHighPass, Family::Bessel, 1, true, kButterCorner},
    {DT::Butterworth12LowPass, Family::Butterworth, 2, false, kButterCorner},
    {DT::Butterworth12HighPass, Family::Butterworth, 2, true, kButterCorner},
    {DT::Bessel12LowPass, Family::Bessel, 2, false, kButterCorner},
    {DT::Bessel12HighPass, Family::Bessel, 2, true, kButterCorner},
    {DT::Butterworth18LowPass, Family::Butterworth, 3, false, kButterCorner},
    {DT::Butterworth18HighPass, Family::Butterworth, 3, true, kButterCorner},
    {DT::Bessel18LowPass, Family::Bessel, 3, false, kButterCorner},
    {DT::Bessel18HighPass, Family::Bessel, 3, true, kButterCorner},
    {DT::Butterworth24LowPass, Family::Butterworth, 4, false, kButterCorner},
    {DT::Butterworth24HighPass, Family::Butterworth, 4, true, kButterCorner},
    {DT::Bessel24LowPass, Family::Bessel, 4, false, kButterCorner},
    {DT::Bessel24HighPass, Family::Bessel, 4, true, kButterCorner},
    {DT::LinkwitzRiley12LowPass, Family::LinkwitzRiley, 2, false, kLRCorner},
    {DT::LinkwitzRiley12HighPass, Family::LinkwitzRiley, 2, true, kLRCorner},
    {DT::LinkwitzRiley24LowPass, Family::LinkwitzRiley, 4, false, kLRCorner},
    {DT::LinkwitzRiley24HighPass, Family::LinkwitzRiley, 4, true, kLRCorner},
};

class CrossoverResponse : public testing::TestWithParam<CrossoverCase>
{
};

TEST_P(CrossoverResponse, MatchesPrewarpedAnaloguePrototypeAcrossTheGrid)
{
    const CrossoverCase& c = GetParam();
    for (double corner : {100.0, 1000.0, 6000.0})
    {
        Graph g; // 100 pixels per dB
        const int16_t* curve = g.draw(c.code, 0.0, corner, 1.0);
        int compared = 0;
        for (int i = 0; i < g.columns(); ++i)
        {
            const double expected = ref::crossoverGainDb(c.family, c.order, c.highPass, g.freq(i), corner);
            if (expected < -120.0)
                continue; // beyond what a 16-bit column holds at this scale
            // The fixed part exceeds the 0.01 dB that truncating to a pixel can lose. The rest
            // grows with depth, giving 0.135 dB at -60 dB.
            const double tolerance = 0.015 + 0.002 * std::fabs(expected);
            ASSERT_NEAR(g.gainDb(curve, i), expected, tolerance)
                << "corner " << corner << " Hz, column " << i << " at " << g.freq(i) << " Hz";
            ++compared;
        }
        // Keeps the test from passing on an almost empty comparison when deep columns are skipped.
        EXPECT_GT(compared, 300);
    }
}

TEST_P(CrossoverResponse, CornerAttenuation)
{
    const CrossoverCase& c = GetParam();
    Graph g;
    for (int column : {200, 600, 950})
    {
        // Taking the corner from the grid puts it exactly on a column, so no slope error enters:
        // -3.0103 dB becomes 301 pixels and reads back as -3.01.
        const double corner = g.freq(column);
        const int16_t* curve = g.draw(c.code, 0.0, corner, 1.0);
        EXPECT_NEAR(g.gainDb(curve, column), c.cornerDb, 0.012) << "corner " << corner << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, CrossoverResponse, testing::ValuesIn(kCrossovers), caseName);

} // namespace
