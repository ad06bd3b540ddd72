/*
 * Exercises EQCurveSet from its inputs (graph size, dB range, band count, bands, polarity, focus)
 * to the pixel columns of each band and of their total. Setters only take effect on the curves
 * once sumBandCurves() runs, so the tests set values, call it and then read bandCurve() and
 * totalCurve(). It returns whether anything changed, and lastRecomputedBands() tells how many
 * bands were redesigned, which lets the caching be tested apart from the drawn result. Boosts are
 * negative pixels and cuts positive, because y grows downwards.
 */
#include "GraphFixture.h"

#include "filters/BandCurve.h"
#include "filters/DrawType.h"
#include "filters/EQCurveSet.h"

#include <cmath>
#include <limits>
#include <random>

using filters_test::Graph;
namespace DT = qx::DrawType;

namespace {

TEST(FrequencyGrid, FullWidthGraphFillsEveryColumnFromTwentyHertz)
{
    qx::EQCurveSet set;
    set.setGraphSize(1030, 104);
    set.setBandCount(1);
    // A 12 dB shelf with its corner at the lowest frequency lifts the whole graph, so a column
    // that still holds 0 at the end can only be one that was skipped.
    set.setBand(0, Graph::band(DT::HighShelf, 12.0, 20.0, 0.7));
    set.sumBandCurves();
    ASSERT_EQ(set.columns(), 1026);
    EXPECT_EQ(set.grid().frequency(0), 20.0f);
    const float last = set.grid().frequency(1025);
    // The 1026 columns divide 20 Hz to 20 kHz into equal ratios of about 1.00676. Column 0 sits on
    // 20 Hz, but the last column is one step short of the top, at about 19866 Hz.
    const double step = std::pow(1000.0, 1.0 / 1026);
    EXPECT_NEAR(last, 20000.0 / step, 2.0); // single-precision steps drift by about 1e-4
    for (int i = 1; i < 1026; ++i)
        ASSERT_NEAR(set.grid().frequency(i) / set.grid().frequency(i - 1), step, 1e-5);
    EXPECT_EQ(set.grid().evaluatedColumns(), 1026);
    for (int i = 0; i < 1026; ++i)
        ASSERT_LT(set.bandCurve(0)[i], 0) << "column " << i << " was not evaluated";
}

TEST(FrequencyGrid, WiderGraphIsLimitedTo1026Columns)
{
    qx::EQCurveSet set;
    // The inner width is the graph width less 4 pixels. It keeps its full 1496 here, and only the
    // number of columns is capped.
    set.setGraphSize(1500, 104);
    set.sumBandCurves();
    EXPECT_EQ(set.innerWidth(), 1496);
    EXPECT_EQ(set.columns(), 1026);
}

TEST(FrequencyGrid, TopIs24kHzWhenTheFirstBandHasNoFrequency)
{
    qx::EQCurveSet set;
    set.setGraphSize(504, 104);
    set.sumBandCurves();
    EXPECT_EQ(set.grid().topHz(), 24000.0f);
    // From 20 Hz to 24 kHz is a ratio of 1200 over 500 steps, which puts the last column near
    // 23662 Hz.
    EXPECT_NEAR(set.grid().frequency(499), 24000.0 / std::pow(1200.0, 1.0 / 500), 1.0);
    // A gain of 0 is enough: the frequency of band 0 alone brings the top down to 20 kHz.
    set.setBand(0, Graph::band(DT::Peaking, 0, 1000, 1));
    set.sumBandCurves();
    EXPECT_EQ(set.grid().topHz(), 20000.0f);
}

TEST(FrequencyGrid, ColumnsAtOrAboveNyquistAreNotEvaluated)
{
    // A top of 40 kHz makes the grid run past 24 kHz. With a ratio of 2000 over 200 columns, the
    // crossing comes at about column 187.
    const qx::FrequencyGrid grid(200, 40000.0f);
    const int evaluated = grid.evaluatedColumns();
    ASSERT_GT(evaluated, 0);
    ASSERT_LT(evaluated, 200);
    EXPECT_LT(grid.frequency(evaluated - 1), 24000.0f);
    EXPECT_GE(grid.frequency(evaluated), 24000.0f);

    const auto shelf = qx::computeBandCoefficients({DT::HighShelf, 12.0, 1000.0, 0.7});
    // Filled with 99 so that the zeros expected past the last evaluated column must have been
    // written by computeBandCurve, not left over.
    std::vector<int16_t> curve(200, 99);
    qx::computeBandCurve(shelf, grid, 10.0f, curve.data());
    EXPECT_LT(curve[evaluated - 1], 0);
    for (int i = evaluated; i < 200; ++i)
        EXPECT_EQ(curve[i], 0) << "column " << i;
}

TEST(PixelScale, DbRangeLimits)
{
    struct Case
    {
        double requested, stored;
    };
    // Both ends of 1 to 48 are accepted. Values outside, and NaN, which fails every ordered
    // comparison, fall back to 20 instead of being clamped to the nearer end.
    const Case cases[] = {
        {0.5, 20}, {60, 20}, {0.999, 20},  {48.001, 20}, {-5, 20}, {std::numeric_limits<double>::quiet_NaN(), 20},
        {1, 1},    {48, 48}, {25.5, 25.5}, {12, 12}};
    for (const Case& c : cases)
    {
        qx::EQCurveSet set;
        set.setDbRange(7); // anything but the default, so a rejected value visibly resets to 20
        set.setDbRange(c.requested);
        EXPECT_EQ(set.dbRange(), c.stored) << "requested " << c.requested;
    }
    qx::EQCurveSet set;
    EXPECT_EQ(set.dbRange(), 20.0);
    set.setGraphSize(304, 404);
    set.setDbRange(25.5);
    set.sumBandCurves();
    // The scale is 10 pixels per dB at the default range of 20, so a range of 25.5 gives about
    // 7.84.
    EXPECT_NEAR(set.pixelsPerDb(), (20 / 25.5) * (400 / 40.0), 1e-5);
    // The inner height spans the range both ways.
    EXPECT_NEAR(set.pixelsPerDb() * 25.5 * 2, 400.0, 1e-3);
}

TEST(PixelScale, RangeChangeRescalesEveryCurve)
{
    Graph g(500, 400, 20.0);
    g.draw(DT::Peaking, 12.0, g.freq(250), 1.0);
    // A range of 20 over 400 pixels is 10 pixels per dB, so 12 dB reads -120. Halving the range
    // doubles the scale, and both the band and the total must follow.
    EXPECT_EQ(g.set.bandCurve(0)[250], -120);
    g.set.setDbRange(10.0);
    g.set.sumBandCurves();
    EXPECT_EQ(g.set.bandCurve(0)[250], -240);
    EXPECT_EQ(g.set.totalCurve()[250], -240);
}

TEST(PixelScale, ValuesTruncateTowardZero)
{
    struct Case
    {
        double gain;
        int16_t peak; // at 10 px/dB
    };
    // The gains avoid whole pixels so that float rounding cannot decide the result: 1.19 dB is
    // 11.9 pixels and must give -11, where rounding to nearest would give -12.
    const Case cases[] = {{0.09, 0},  {-0.09, 0}, {0.15, -1},  {-0.15, 1},
                          {0.29, -2}, {-0.29, 2}, {1.19, -11}, {-1.19, 11}};
    for (const Case& c : cases)
    {
        Graph g(1026, 400, 20.0);
        const int column = 600;
        const int16_t* curve = g.draw(DT::Peaking, c.gain, g.freq(column), 0.7);
        EXPECT_EQ(curve[column], c.peak) << "gain " << c.gain;
        // When even the peak is below one pixel, the rest of the curve is smaller still, so the
        // band must leave no trace in any column.
        if (c.peak == 0)
        {
            for (int i = 0; i < g.columns(); ++i)
                ASSERT_EQ(curve[i], 0) << "gain " << c.gain << " column " << i;
        }
    }
    EXPECT_EQ(qx::toCurvePixels(0.9f), 0);
    EXPECT_EQ(qx::toCurvePixels(-0.9f), 0);
}

TEST(PixelScale, ColumnValuesSaturateInsteadOfWrapping)
{
    // A steep low pass far above its corner, at 1000 px/dB, is far beyond 16 bits.
    Graph g(1026, 2000, 1.0);
    g.set.setBandCount(2);
    g.draw(DT::Bessel24LowPass, 0, 20, 1, 0);
    g.draw(DT::Butterworth24LowPass, 0, 20, 1, 1);
    // Column 1000 lies near 16.8 kHz, more than nine octaves above the corner. A fourth-order
    // slope is over 100 dB down there, which is over 100000 pixels.
    EXPECT_EQ(g.set.bandCurve(0)[1000], 32767);
    // The sum has to saturate as well: two columns of 32767 make 65534, which would wrap to -2 in
    // 16 bits.
    EXPECT_EQ(g.set.totalCurve()[1000], 32767);
    EXPECT_EQ(qx::toCurvePixels(-1e9f), -32768);
    EXPECT_EQ(qx::toCurvePixels(std::numeric_limits<float>::infinity()), 32767);
    EXPECT_EQ(qx::toCurvePixels(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(BandCurve, MissingParameterOrBandBeyondCountDrawsNothing)
{
    Graph full;
    full.set.setBandCount(3);
    // Roles 0 to 3 each remove one parameter from an otherwise complete band. Role 4 keeps the
    // band whole but lowers the count to 2, which leaves index 2 outside.
    for (int role = 0; role < 5; ++role)
    {
        // A low pass is used because it would pull most columns far from 0 if it were drawn, so a
        // flat line proves that the band was ignored.
        qx::BandInput in = Graph::band(DT::Butterworth12LowPass, 6.0, 300.0, 2.0);
        switch (role)
        {
        case 0: in.gainDb.reset(); break;
        case 1: in.frequencyHz.reset(); break;
        case 2: in.q.reset(); break;
        case 3: in.type.reset(); break;
        default: break; // complete, but its index is beyond the count
        }
        Graph g(500, 200, 1.0);
        g.set.setBandCount(role == 4 ? 2 : 3);
        g.set.setBand(0, Graph::band(DT::Peaking, 0, 1000, 1)); // keeps the 20 kHz grid
        g.set.setBand(2, in);
        g.set.sumBandCurves();
        for (int i = 0; i < g.columns(); ++i)
        {
            ASSERT_EQ(g.set.bandCurve(2)[i], 0) << "role " << role << " column " << i;
            ASSERT_EQ(g.set.totalCurve()[i], 0) << "role " << role << " column " << i;
        }
    }
}

TEST(BandCount, LargerRequestsStoreNinety)
{
    qx::EQCurveSet set;
    EXPECT_EQ(set.bandCount(), 4);
    set.setBandCount(120);
    EXPECT_EQ(set.bandCount(), 90);
    set.setGraphSize(304, 104);
    for (int b = 0; b < 90; ++b)
        set.setBand(b, Graph::band(DT::Peaking, 3.0, 1000.0, 1.0));
    set.sumBandCurves();
    const int column = 150;
    // The total adds columns that are already whole pixels, so 90 equal bands give exactly 90
    // times one of them. Summing decibels first and truncating afterwards would not.
    EXPECT_EQ(set.totalCurve()[column], 90 * set.bandCurve(89)[column]);
    EXPECT_NE(set.bandCurve(89)[column], 0);
    // A band that drops out of the count must have its old curve cleared as well as leave the
    // total.
    set.setBandCount(89);
    set.sumBandCurves();
    EXPECT_EQ(set.bandCurve(89)[column], 0);
    EXPECT_EQ(set.totalCurve()[column], 89 * set.bandCurve(0)[column]);
}

// One combination of settings for band 0 and whether it should count in the total. An empty on
// means the band has no such parameter, and a focus of -1 matches no band.
struct ActiveCase
{
    int polarity;
    std::optional<double> on;
    bool onIsEnable;
    int count, focus;
    bool active;
};

TEST(ActiveBands, OnValueAgainstPolarityAndTheOneBandRule)
{
    const ActiveCase cases[] = {
        {0, 1.0, false, 2, -1, true}, // polarity 0: the parameter means "on"
        {0, 0.0, false, 2, -1, false},
        {0, 0.5, false, 2, -1, true}, // anything but the off value counts
        {1, 0.0, false, 2, -1, true}, // polarity 1: a bypass switch
        {1, 1.0, false, 2, -1, false},
        {0, std::nullopt, false, 2, -1, false},
        // One band, focused, switched by the graph's enable parameter: drawn even when off.
        {0, 0.0, true, 1, 0, true},
        {1, 1.0, true, 1, 0, true},
        {0, 0.0, true, 1, -1, false},
        {0, 0.0, true, 2, 0, false},
        {0, 0.0, false, 1, 0, false},
    };
    for (const ActiveCase& c : cases)
    {
        Graph g(400, 200, 10.0);
        g.set.setBandCount(c.count);
        g.set.setBandOnPolarity(c.polarity);
        g.set.setFocusBand(c.focus);
        qx::BandInput in = Graph::band(DT::Peaking, 6.0, g.freq(200), 1.0);
        in.on = c.on;
        in.onIsGraphEnable = c.onIsEnable;
        g.set.setBand(0, in);
        g.set.sumBandCurves();
        // An inactive band adds 0 to the total although its own curve is still computed, as the
        // last assertion of the loop checks.
        const int16_t expected = c.active ? g.set.bandCurve(0)[200] : 0;
        EXPECT_EQ(g.set.isBandActive(0), c.active) << "polarity " << c.polarity << " on " << c.on.value_or(-1);
        EXPECT_EQ(g.set.totalCurve()[200], expected);
        ASSERT_NE(g.set.bandCurve(0)[200], 0); // the band's own curve is there either way
    }
    qx::EQCurveSet set;
    set.setBandOnPolarity(1);
    EXPECT_EQ(set.offValue(), 1.0);
    EXPECT_EQ(set.onValue(), 0.0);
    set.setBandOnPolarity(0);
    EXPECT_EQ(set.offValue(), 0.0);
    EXPECT_EQ(set.onValue(), 1.0);
}

/** Random but reproducible bands of every draw type. */
qx::BandInput randomBand(std::mt19937& rng)
{
    std::uniform_int_distribution<int> type(0, 30);
    // Frequencies are drawn evenly on a log scale, so low octaves come up as often as high ones.
    std::uniform_real_distribution<double> gain(-15, 15), logFreq(std::log(20.0), std::log(20000.0)), q(0.4, 20);
    // About one band in five is off, so the sums also have inactive bands to leave out.
    std::bernoulli_distribution on(0.8);
    qx::BandInput in = Graph::band(type(rng), gain(rng), std::exp(logFreq(rng)), q(rng));
    in.on = on(rng) ? 1.0 : 0.0;
    return in;
}

void expectSameTotal(const qx::EQCurveSet& a, const qx::EQCurveSet& b, const char* what)
{
    // Equal widths must be established first, as the loop reads both totals up to the width of a.
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(a.columns(), b.columns());
    for (int i = 0; i < a.columns(); ++i)
        ASSERT_EQ(a.totalCurve()[i], b.totalCurve()[i]) << what << ", column " << i;
}

TEST(SumBandCurves, TotalIsTheColumnSumOfActiveBands)
{
    std::mt19937 rng(7);
    qx::EQCurveSet set;
    set.setGraphSize(804, 304);
    set.setDbRange(15);
    set.setBandCount(12);
    for (int b = 0; b < 12; ++b)
        set.setBand(b, randomBand(rng));
    set.sumBandCurves();
    for (int i = 0; i < set.columns(); ++i)
    {
        // Rebuilt from the public per-band columns, so this checks the selection of active bands
        // and the addition, not the shape of the curves.
        int sum = 0;
        for (int b = 0; b < 12; ++b)
            sum += set.isBandActive(b) ? set.bandCurve(b)[i] : 0;
        ASSERT_EQ(set.totalCurve()[i], sum) << "column " << i;
    }
}

TEST(SumBandCurves, DragRecomputesOnlyTheDraggedBandAndMatchesAFullRebuild)
{
    std::mt19937 rng(11);
    std::vector<qx::BandInput> bands(20);
    for (auto& b : bands)
        b = randomBand(rng);

    qx::EQCurveSet live;
    live.setGraphSize(1030, 254);
    live.setBandCount(20);
    for (int b = 0; b < 20; ++b)
        live.setBand(b, bands[b]);
    live.sumBandCurves();
    // The first pass works through all 90 band slots, not just the 20 in use.
    EXPECT_EQ(live.lastRecomputedBands(), 90);
    EXPECT_FALSE(live.sumBandCurves()); // nothing changed since

    // Builds a new set from the bands array and compares totals. The array must therefore be kept
    // in step with what live was given, and live must be at the default polarity, since the fresh
    // set is.
    auto check = [&](const char* what) {
        qx::EQCurveSet fresh;
        fresh.setGraphSize(1030, 254);
        fresh.setBandCount(20);
        for (int b = 0; b < 20; ++b)
            fresh.setBand(b, bands[b]);
        fresh.sumBandCurves();
        expectSameTotal(live, fresh, what);
    };

    // A drag: one band changes again and again, including being switched off and on.
    for (int step = 0; step < 12; ++step)
    {
        // A new frequency on every step guarantees a real change, so sumBandCurves() must return
        // true each time. Steps 3, 7 and 11 also switch the band off, which has to remove it from
        // the total.
        bands[5].frequencyHz = 100.0 * (step + 1);
        bands[5].gainDb = -12.0 + 2.0 * step;
        bands[5].on = (step % 4 == 3) ? 0.0 : 1.0;
        live.setBand(5, bands[5]);
        ASSERT_TRUE(live.sumBandCurves());
        EXPECT_EQ(live.lastRecomputedBands(), 1);
        check("dragging band 5");
    }
    // Setting unchanged values is not a change.
    live.setBand(5, bands[5]);
    EXPECT_FALSE(live.sumBandCurves());

    // Then another band moves: the kept sum must not be reused for it.
    bands[9].gainDb = 14.0;
    bands[9].on = 1.0;
    live.setBand(9, bands[9]);
    live.sumBandCurves();
    EXPECT_EQ(live.lastRecomputedBands(), 1);
    check("moving band 9 after band 5");

    // Back to band 5: the others now include band 9's new curve.
    bands[5].gainDb = 3.0;
    live.setBand(5, bands[5]);
    live.sumBandCurves();
    check("band 5 again");

    // Polarity and focus change which bands count without any band being redesigned.
    live.setBandOnPolarity(1);
    EXPECT_TRUE(live.sumBandCurves());
    // Polarity only decides which on values count as active. The designed curves stay valid, so a
    // new sum is enough.
    EXPECT_EQ(live.lastRecomputedBands(), 0);
    for (auto& b : bands)
        b.on = b.on == 1.0 ? 0.0 : 1.0; // the same bands on, as bypass switches
    for (int b = 0; b < 20; ++b)
        live.setBand(b, bands[b]);
    // This sum is taken with polarity 1 in force, so anything kept from it has to be dropped again
    // once the polarity returns to 0.
    live.sumBandCurves();
    live.setBandOnPolarity(0);
    for (auto& b : bands)
        b.on = b.on == 1.0 ? 0.0 : 1.0;
    for (int b = 0; b < 20; ++b)
        live.setBand(b, bands[b]);
    live.sumBandCurves();
    check("after polarity round trip");
}

TEST(SumBandCurves, FocusChangeInAOneBandGraphIsSeenWithoutRedesign)
{
    Graph g(400, 200, 10.0);
    qx::BandInput in = Graph::band(DT::Peaking, 6.0, g.freq(200), 1.0);
    in.on = 0.0;
    in.onIsGraphEnable = true;
    g.set.setBand(0, in);
    g.set.sumBandCurves();
    EXPECT_EQ(g.set.totalCurve()[200], 0);
    // The band is off but switched by the graph's enable parameter, so focus alone makes it count.
    // No band input changes, and the set has to notice the focus by itself.
    g.set.setFocusBand(0);
    EXPECT_TRUE(g.set.sumBandCurves());
    EXPECT_EQ(g.set.lastRecomputedBands(), 0);
    EXPECT_EQ(g.set.totalCurve()[200], g.set.bandCurve(0)[200]);
    EXPECT_NE(g.set.totalCurve()[200], 0);
}

TEST(SumBandCurves, ResizeRedrawsOnTheNewGrid)
{
    Graph g(300, 200, 10.0);
    g.draw(DT::HighShelf, 6.0, 1000.0, 0.7);
    // The inner area grows from 300 to 700 columns at the same 10 pixels per dB, so the last
    // column checked did not exist in the first drawing.
    g.set.setGraphSize(704, 204);
    g.set.sumBandCurves();
    ASSERT_EQ(g.columns(), 700);
    EXPECT_LT(g.set.totalCurve()[699], -50); // 6 dB at 10 px/dB
    EXPECT_EQ(g.set.totalCurve()[699], g.set.bandCurve(0)[699]);
}

} // namespace
