/*
 * Compares equaliser band curves with independent formulas, covering cookbook biquads, analogue
 * shelves, flat bands and the handling of type codes. Most tests draw a band on a Graph and
 * convert its pixel columns back to decibels, while the shelf end gains are computed straight from
 * the coefficients, without any drawing. The pixel scale is chosen to suit the question: the
 * comparisons with references use the Graph's default, and the flatness tests use 1000 pixels per
 * dB so that tiny errors show.
 */
#include "GraphFixture.h"
#include "ReferenceResponses.h"

#include "filters/BandCoefficients.h"
#include "filters/DrawType.h"
#include "filters/UnitFilterMapping.h"

#include <cmath>

using filters_test::Graph;
using ref::Cookbook;
namespace DT = qx::DrawType;

namespace {

// One drawn code with the cookbook filter it must equal. The pass, band-pass and notch rows give a
// gain of 0 because a band without a gain value would not be drawn.
struct CookbookCase
{
    int code;
    Cookbook kind;
    double gain, freq, q;
};

const CookbookCase kCookbookCases[] = {
    {DT::Peaking, Cookbook::Peaking, 12.0, 1000.0, 1.0},     {DT::Peaking, Cookbook::Peaking, -15.0, 63.0, 4.0},
    {DT::Peaking, Cookbook::Peaking, 6.0, 12000.0, 0.4},     {DT::Peaking, Cookbook::Peaking, -3.0, 250.0, 20.0},
    {DT::LowShelf, Cookbook::LowShelf, 9.0, 200.0, 0.7},     {DT::LowShelf, Cookbook::LowShelf, -12.0, 2000.0, 1.5},
    {DT::HighShelf, Cookbook::HighShelf, 10.0, 4000.0, 0.7}, {DT::HighShelf, Cookbook::HighShelf, -6.0, 300.0, 0.5},
    {DT::LowPass, Cookbook::LowPass, 0.0, 800.0, 0.5},       {DT::LowPass, Cookbook::LowPass, 0.0, 3000.0, 2.0},
    {DT::HighPass, Cookbook::HighPass, 0.0, 120.0, 0.7},     {DT::HighPass, Cookbook::HighPass, 0.0, 5000.0, 1.2},
    {DT::BandPass, Cookbook::BandPass, 0.0, 1000.0, 2.0},    {DT::BandStop, Cookbook::Notch, 0.0, 700.0, 1.0},
};

class CookbookResponse : public testing::TestWithParam<CookbookCase>
{
};

TEST_P(CookbookResponse, MatchesCookbookBiquadAcrossTheGrid)
{
    const CookbookCase& c = GetParam();
    Graph g;
    const int16_t* curve = g.draw(c.code, c.gain, c.freq, c.q);
    for (int i = 0; i < g.columns(); ++i)
    {
        // Kept as a function of frequency because frequencySlack takes the response itself, not a
        // single gain.
        auto response = [&](double f) { return ref::cookbookGainDb(c.kind, c.gain, c.freq, c.q, f); };
        const double expected = response(g.freq(i));
        if (expected < -120.0)
            continue; // the notch's zero: too deep for a 16-bit column at 100 px/dB
        // Two pixels at 100 per dB, plus 0.3 % of the depth, plus an allowance for the column's
        // frequency. At -40 dB the first two parts come to 0.14 dB.
        const double tolerance = 0.02 + 0.003 * std::fabs(expected) + filters_test::frequencySlack(response, g.freq(i));
        ASSERT_NEAR(g.gainDb(curve, i), expected, tolerance) << "column " << i << " at " << g.freq(i) << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, CookbookResponse, testing::ValuesIn(kCookbookCases));

TEST(PeakingBand, PeakEqualsGainAndQSetsTheHalfGainWidth)
{
    // For a cookbook peak, the two frequencies where the boost is half its dB value bracket
    // the centre by roughly a bandwidth of 1/Q octaves at low frequencies; a drawing twice as
    // wide would show a different Q than the band has.
    Graph g(1026, 200, 1.0);
    // Centring the band on a column lets the peak be read directly, without a loss from falling
    // between two columns.
    const double f0 = g.freq(500);
    const int16_t* curve = g.draw(DT::Peaking, 12.0, f0, 2.0);
    EXPECT_NEAR(g.gainDb(curve, 500), 12.0, 0.012);
    // Both indices start on the 12 dB peak and walk outwards to the first column at or below 6 dB.
    // The measured width can therefore be too large by up to a column on each side, about 0.01
    // octave each.
    int lo = 500, hi = 500;
    while (g.gainDb(curve, lo) > 6.0)
        --lo;
    while (g.gainDb(curve, hi) > 6.0)
        ++hi;
    const double octaves = std::log2(g.freq(hi) / g.freq(lo));
    // The cookbook relation 2 / ln 2 * asinh(1 / (2Q)) gives about 0.71 octaves for a Q of 2. The
    // margin of 0.05 is roughly five columns.
    EXPECT_NEAR(octaves, 0.72, 0.05);
}

struct ShelfCase
{
    int code;
    double gain, freq;
};

class AnalogueShelfResponse : public testing::TestWithParam<ShelfCase>
{
};

TEST_P(AnalogueShelfResponse, MatchesPrewarpedPrototype)
{
    const ShelfCase& c = GetParam();
    Graph g;
    const int16_t* curve = g.draw(c.code, c.gain, c.freq, 3.0 /* Q is not used by these codes */);
    // The two flags together select one of four references. ButterworthLowShelf is the code for
    // which both are false.
    const bool high = c.code == DT::FirstOrderHighShelf || c.code == DT::ButterworthHighShelf;
    const bool firstOrder = c.code == DT::FirstOrderLowShelf || c.code == DT::FirstOrderHighShelf;
    for (int i = 0; i < g.columns(); ++i)
    {
        auto response = [&](double f) {
            return firstOrder ? ref::firstOrderShelfGainDb(high, c.gain, c.freq, f)
                              : ref::butterworthShelfGainDb(high, c.gain, c.freq, f);
        };
        const double expected = response(g.freq(i));
        // Shelf gains stay within the shelf's own gain, at most 15 dB here, so the tolerance has
        // no part that grows with depth and no column is skipped.
        ASSERT_NEAR(g.gainDb(curve, i), expected, 0.02 + filters_test::frequencySlack(response, g.freq(i)))
            << "column " << i << " at " << g.freq(i) << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, AnalogueShelfResponse,
    testing::Values(ShelfCase{DT::FirstOrderLowShelf, 12, 300}, ShelfCase{DT::FirstOrderLowShelf, -9, 1500},
                    ShelfCase{DT::FirstOrderHighShelf, 6, 2000}, ShelfCase{DT::FirstOrderHighShelf, -15, 150},
                    ShelfCase{DT::ButterworthLowShelf, 6, 1000}, ShelfCase{DT::ButterworthLowShelf, -12, 90},
                    ShelfCase{DT::ButterworthHighShelf, 15, 8000}, ShelfCase{DT::ButterworthHighShelf, -6, 500}));

// Gains at 0 Hz (z = 1) and Nyquist (z = -1) straight from the designed coefficients.
struct EndGainCase
{
    // A low shelf reaches its gain at 0 Hz and returns to 0 dB at Nyquist, and a high shelf does
    // the reverse. Each row states both ends.
    int code;
    double gain;
    double dcDb, nyquistDb;
};

class ShelfEndGains : public testing::TestWithParam<EndGainCase>
{
};

TEST_P(ShelfEndGains, AtZeroAndNyquist)
{
    const EndGainCase& c = GetParam();
    // Single-precision coefficients lose digits where 1 - cos(w0) is tiny, so a 40 Hz corner
    // is held to a looser bound than the others.
    for (double freq : {40.0, 1000.0, 15000.0})
    {
        const double tolerance = freq < 100 ? 0.1 : 0.01;
        const qx::BandCoefficients k = qx::computeBandCoefficients({c.code, c.gain, freq, 0.7});
        // The gains below use only the single section, so they describe the whole filter only if
        // the design did not split it in two.
        ASSERT_FALSE(k.twoSections);
        const auto& s = k.single;
        // At z = 1 every delay equals 1, so the gain is the ratio of the plain coefficient sums.
        // At z = -1 the one-sample delay becomes -1, which flips the sign of b1 and a1 only.
        const double dc = (s.b0 + s.b1 + s.b2) / (s.a0 + s.a1 + s.a2);
        const double ny = (s.b0 - s.b1 + s.b2) / (s.a0 - s.a1 + s.a2);
        EXPECT_NEAR(ref::dB(std::fabs(dc)), c.dcDb, tolerance) << "corner " << freq;
        EXPECT_NEAR(ref::dB(std::fabs(ny)), c.nyquistDb, tolerance) << "corner " << freq;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ShelfEndGains,
    testing::Values(EndGainCase{DT::FirstOrderLowShelf, 6, 6, 0}, EndGainCase{DT::FirstOrderLowShelf, -10, -10, 0},
                    EndGainCase{DT::FirstOrderHighShelf, 6, 0, 6}, EndGainCase{DT::FirstOrderHighShelf, -10, 0, -10},
                    EndGainCase{DT::ButterworthLowShelf, 15, 15, 0}, EndGainCase{DT::ButterworthLowShelf, -6, -6, 0},
                    EndGainCase{DT::ButterworthHighShelf, 15, 0, 15},
                    EndGainCase{DT::ButterworthHighShelf, -6, 0, -6}));

TEST(ShelfCurve, SecondOrderLowShelfBoostReadsAboveTheLineAtLowFrequencies)
{
    Graph g(1026, 400, 20.0); // 10 px/dB
    ASSERT_FLOAT_EQ(g.set.pixelsPerDb(), 10.0f);
    const int16_t* boost = g.draw(DT::ButterworthLowShelf, 6.0, 1000.0, 0.7);
    // A 6 dB boost is 60 pixels upwards. At 20 Hz the shelf is a hair short of its full gain, and
    // truncation may then give -59, so both values are accepted.
    EXPECT_GE(boost[0], -60);
    EXPECT_LE(boost[0], -59);
    EXPECT_EQ(boost[g.columns() - 1], 0);
    // This redraws the same band, so the checks on boost have to be finished before it.
    const int16_t* cut = g.draw(DT::ButterworthLowShelf, -6.0, 1000.0, 0.7);
    EXPECT_GE(cut[0], 59);
    EXPECT_LE(cut[0], 60);
    EXPECT_EQ(cut[g.columns() - 1], 0);
}

// Bands that must draw a flat line at every column, even at a scale of 1000 pixels per dB.
struct FlatCase
{
    int code;
    double gain, freq, q;
};

class FlatBand : public testing::TestWithParam<FlatCase>
{
};

TEST_P(FlatBand, IsAllZero)
{
    const FlatCase& c = GetParam();
    // One pixel is 0.001 dB here, so a column of 0 means that coefficient rounding moved the gain
    // by less than that.
    Graph g(1026, 2000, 1.0);
    ASSERT_FLOAT_EQ(g.set.pixelsPerDb(), 1000.0f);
    const int16_t* curve = g.draw(c.code, c.gain, c.freq, c.q);
    for (int i = 0; i < g.columns(); ++i)
        ASSERT_EQ(curve[i], 0) << "column " << i;
}

// The all-pass rows carry gains of 12 and -15 dB on purpose: such a filter changes only phase, so
// the gain must have no effect on the drawing.
INSTANTIATE_TEST_SUITE_P(Filters, FlatBand,
                         testing::Values(FlatCase{DT::Peaking, 0, 1000, 0.7}, FlatCase{DT::Peaking, 0, 20, 20},
                                         FlatCase{DT::LowShelf, 0, 300, 0.7}, FlatCase{DT::HighShelf, 0, 9000, 2},
                                         FlatCase{DT::FirstOrderLowShelf, 0, 100, 1},
                                         FlatCase{DT::FirstOrderHighShelf, 0, 5000, 1},
                                         FlatCase{DT::ButterworthLowShelf, 0, 500, 1},
                                         FlatCase{DT::ButterworthHighShelf, 0, 15000, 1},
                                         FlatCase{DT::AllPass1, 12, 1000, 0.7}, FlatCase{DT::AllPass2, -15, 40, 20},
                                         FlatCase{DT::AllPass1, 0, 18000, 0.4}));

TEST(FlatBand, CrossoverThruDrawsFlat)
{
    for (bool highPass : {true, false})
    {
        // Slope item 0 stands for no filter. Its type and Q come from the mapping and are drawn as
        // any other band, so this covers the mapping and the drawing together.
        const qx::DrawSetting thru = qx::crossoverDrawSetting(0, highPass);
        Graph g(1026, 2000, 1.0);
        const int16_t* curve = g.draw(thru.type, 0.0 /* constant gain role */, 1234.0, thru.q);
        for (int i = 0; i < g.columns(); ++i)
            ASSERT_EQ(curve[i], 0) << "column " << i;
    }
}

TEST(DesignCode, TypeValueIsTruncatedAndUnknownCodesDrawAsPeaking)
{
    Graph reference;
    // One call supplies the start of the range and the other its end, which is valid only while
    // draw returns the same buffer for the same band.
    std::vector<int16_t> peaking(reference.draw(DT::Peaking, 9.0, 800.0, 1.3),
                                 reference.draw(DT::Peaking, 9.0, 800.0, 1.3) + reference.columns());
    // 2.99 has to lose its fraction, not round up to 3. The value 1e12 is beyond a 32-bit int, and
    // -3 is below the first code.
    for (double type : {2.0, 2.99, 31.0, 250.0, 1e12, -3.0})
    {
        Graph g;
        const int16_t* curve = g.draw(type, 9.0, 800.0, 1.3);
        EXPECT_TRUE(std::equal(peaking.begin(), peaking.end(), curve)) << "type " << type;
    }
    Graph g;
    // 13.7 must select code 13, a second-order Butterworth low pass. Column 900 is more than three
    // octaves above the corner, where a peaking band with 0 dB of gain would read 0, so a wrong
    // choice cannot pass.
    const int16_t* thirteen = g.draw(13.7, 0.0, 800.0, 1.3);
    EXPECT_NEAR(g.gainDb(thirteen, 900), ref::crossoverGainDb(ref::Family::Butterworth, 2, false, g.freq(900), 800.0),
                0.02);
}

} // namespace
