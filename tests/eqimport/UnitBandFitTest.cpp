// Fitting imported filters to the unit's bands, checked against an evaluation of the imported
// filters written here from their analogue prototypes (frequency-warped as the digital sections
// of both programs are), not against the library's own reference.

#include "eqimport/EqApoWriter.h"
#include "eqimport/EqTextReader.h"
#include "eqimport/UnitBandFit.h"
#include "params/ParamLaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace qx::eq;
using cd = std::complex<double>;

namespace {

constexpr double kPi = 3.141592653589793;
// The sample rate in hertz at which both the evaluated frequency and the corner are warped.
constexpr double kFs = 48000.0;

// |H(jW)| in dB of the filter's analogue prototype at the warped frequency W.
double analogueDb(const ImportedFilter& f, double hz)
{
    // The bilinear transform maps a digital frequency to tan(pi * hz / kFs). Dividing by the same
    // term for the corner puts the corner at s = j, so the prototypes below need no frequency of
    // their own.
    const cd s(0.0, std::tan(kPi * hz / kFs) / std::tan(kPi * f.fcHz / kFs));
    // The square root of the linear gain, hence 40 and not 20: at 6 dB, a is about 1.41 and g
    // about 1.995.
    const double a = std::pow(10.0, f.gainDb / 40.0);
    const double g = a * a;
    const double q = f.q;
    cd h = 1.0;
    switch (f.kind)
    {
    // At the centre s * s + 1 vanishes, leaving (a / q) / (1 / (a * q)) = a * a, the full gain;
    // far from it the ratio tends to 1.
    case FilterKind::Peaking: h = (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0); break;
    case FilterKind::LowShelf:
        // Both forms give g at s = 0 and 1 at high frequencies; the second-order one starts at a *
        // a / 1.
        h = f.order == 1 ? (s + std::sqrt(g)) / (s + 1.0 / std::sqrt(g))
                         : a * (s * s + (std::sqrt(a) / q) * s + a) / (a * s * s + (std::sqrt(a) / q) * s + 1.0);
        break;
    case FilterKind::HighShelf:
        // The mirror image of the low shelf: 1 at s = 0 and g towards high frequencies.
        h = f.order == 1 ? g * (s + 1.0 / std::sqrt(g)) / (s + std::sqrt(g))
                         : a * (a * s * s + (std::sqrt(a) / q) * s + 1.0) / (s * s + (std::sqrt(a) / q) * s + a);
        break;
    // A first-order section has no resonance, so q plays no part in it.
    case FilterKind::LowPass: h = f.order == 1 ? 1.0 / (s + 1.0) : 1.0 / (s * s + s / q + 1.0); break;
    case FilterKind::HighPass: h = f.order == 1 ? s / (s + 1.0) : s * s / (s * s + s / q + 1.0); break;
    // Other kinds keep h = 1, a flat 0 dB, so a row in kFits with such a kind would need its own
    // formula here first.
    default: break;
    }
    return 20.0 * std::log10(std::abs(h));
}

double independentDeviation(const UnitBand& band, const ImportedFilter& f)
{
    double worst = 0.0;
    for (int i = 0; i <= 240; ++i)
    {
        // The 241 points are spaced evenly in pitch from 20 Hz to 20 kHz, 80 to a decade; i = 120
        // lands on about 632 Hz.
        const double hz = 20.0 * std::pow(1000.0, i / 240.0);
        worst = std::max(worst, std::fabs(unitBandGainDb(band, hz) - analogueDb(f, hz)));
    }
    return worst;
}

// ASSERT cannot be used in a function that returns a value, so a failed read is reported and a
// default filter handed back instead of indexing an empty list.
ImportedFilter readOne(const std::string& line)
{
    const EqReadResult r = readEqText(line);
    EXPECT_TRUE(r.ok) << r.error;
    return r.ok && !r.file.filters.empty() ? r.file.filters[0] : ImportedFilter{};
}

struct FitCase
{
    const char* line;
    ChannelKind channel;
    // The unit's own codes, as the rows pair them: types 0 and 1 are the low and high shelf, 2
    // peaking, 3 low-pass and 4 high-pass; slope 0 is first order and 1 second order. Numbering
    // starts at band 1, with band 0 for the input's high-pass.
    int type, slope, band;
    double maxDevDb; // what the fit must reach
};

const FitCase kFits[] = {
    {"Filter: ON PK Fc 63 Hz Gain -5 dB Q 4", ChannelKind::Input, 2, 1, 1, 0.35},
    {"Filter: ON PK Fc 12000 Hz Gain 6 dB Q 2", ChannelKind::Output, 2, 1, 1, 0.35},
    {"Filter: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.71", ChannelKind::Output, 0, 1, 1, 0.5},
    {"Filter: ON HS 12dB Fc 6000 Hz Gain -4 dB", ChannelKind::Input, 1, 1, 1, 0.5},
    {"Filter: ON LS 6dB Fc 200 Hz Gain 6 dB", ChannelKind::Output, 0, 0, 1, 0.5},
    {"Filter: ON LPQ Fc 5000 Hz Q 0.7", ChannelKind::Output, 3, 1, 1, 0.3},
    {"Filter: ON HP1 Fc 40 Hz", ChannelKind::Output, 4, 0, 1, 0.3},
    {"Filter: ON HPQ Fc 80 Hz Q 0.5", ChannelKind::Input, 4, 1, 0, 0.3}, // the input's own high-pass band
};

class Fits : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(Fits, MatchTheImportedCurveAndReportTheirDeviation)
{
    const FitCase& c = GetParam();
    const ImportedFilter f = readOne(c.line);
    const FitReport report = fitToChannel({f}, c.channel);
    ASSERT_EQ(report.bands.size(), 1u) << (report.unfit.empty() ? "" : report.unfit[0].reason);
    const FittedBand& b = report.bands[0];
    EXPECT_EQ(b.unit.type, c.type);
    EXPECT_EQ(b.unit.slope, c.slope);
    EXPECT_EQ(b.unit.band, c.band);
    EXPECT_FALSE(b.unit.bypass);
    // Two separate promises are checked: the fitted band stays close to the imported curve, and
    // the deviation the library reports agrees with this measurement to 0.05 dB.
    const double independent = independentDeviation(b.unit, f);
    EXPECT_LT(independent, c.maxDevDb) << c.line;
    EXPECT_NEAR(b.maxDeviationDb, independent, 0.05) << c.line;
}

INSTANTIATE_TEST_SUITE_P(Types, Fits, ::testing::ValuesIn(kFits));

TEST(UnitBandFit, FiltersThatDoNotFitAreListedWithTheirReason)
{
    const EqReadResult r = readEqText("Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 2\n"
                                      "Filter 2: ON PK Fc 100 Hz Gain -18 dB Q 2\n"
                                      "Filter 3: ON PK Fc 10 Hz Gain -3 dB Q 2\n"
                                      "Filter 4: ON PK Fc 100 Hz Gain -3 dB Q 40\n"
                                      "Filter 5: ON NO Fc 60 Hz Q 30\n"
                                      "Filter 6: ON AP Fc 500 Hz Q 0.7\n"
                                      "Filter 7: OFF PK Fc 500 Hz Gain 1 dB Q 1\n"
                                      "Filter 8: ON PK Fc nan Hz Gain 1 dB Q 1\n"
                                      "Filter 9: ON Modal Fc 40 Hz Gain -5 dB Q 8\n");
    ASSERT_TRUE(r.ok) << r.error;
    const FitReport input = fitToChannel(r.file.filters, ChannelKind::Input);
    ASSERT_EQ(input.bands.size(), 1u);
    // One reason for each of filters 2 to 9, in file order. The nan frequency and the Modal type
    // were already refused by the reader, and that refusal has to survive into the report.
    const char* expected[] = {"gain -18.0 dB is outside",
                              "frequency 10 Hz is outside",
                              "Q 40",
                              "no notch",
                              "no all-pass",
                              "switched off",
                              "frequency",
                              "\"Modal\" is not supported"};
    ASSERT_EQ(input.unfit.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(input.unfit[i].line, int(i) + 2);
        EXPECT_NE(input.unfit[i].reason.find(expected[i]), std::string::npos) << input.unfit[i].reason;
    }
    // The outputs have all-pass types.
    const FitReport output = fitToChannel(r.file.filters, ChannelKind::Output);
    EXPECT_EQ(output.bands.size(), 2u);
}

TEST(UnitBandFit, MoreFiltersThanBandsFillEveryBandAndListTheRest)
{
    std::string text;
    // Twelve usable peaks from 100 to 1200 Hz, so running out of bands is the only reason left for
    // a refusal: an output takes 5 and lists 12 - 5 = 7.
    for (int i = 0; i < 12; ++i)
        text += "Filter: ON PK Fc " + std::to_string(100 * (i + 1)) + " Hz Gain -2 dB Q 2\n";
    const EqReadResult r = readEqText(text);
    ASSERT_TRUE(r.ok);
    const FitReport out = fitToChannel(r.file.filters, ChannelKind::Output);
    ASSERT_EQ(out.bands.size(), 5u);
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(out.bands[size_t(b)].unit.band, b + 1);
    ASSERT_EQ(out.unfit.size(), 7u);
    EXPECT_NE(out.unfit[0].reason.find("no band left (the channel has 5)"), std::string::npos);
    // The input's high-pass band takes no peaking filter: nine bands.
    EXPECT_EQ(fitToChannel(r.file.filters, ChannelKind::Input).bands.size(), 9u);
}

// A frequency the unit's bands can hold: a point of their 513-step grid, in whole hertz.
double onGrid(double hz)
{
    // Goes from frequency to grid position and back, then rounds. Starting from such a value lets
    // the round-trip tests demand an exactly equal frequency; any other would be moved by the fit.
    return qx::RoundHalfEven32(qx::LogFrequencyToValue(qx::LogFrequencyToPosition(hz, 513, 20000), 513, 20, 20000));
}

TEST(UnitBandFit, ExportedBandsImportAsTheSameBands)
{
    // Each entry holds band, type, frequency, gain, Q, slope and bypass. Five bands fill an output
    // completely, so a filter placed in the wrong band cannot go unnoticed.
    const std::vector<UnitBand> bands = {
        {1, 2, onGrid(63), -5.0, 4.0, 1, false},   {2, 0, onGrid(120), 4.5, 0.7, 1, false},
        {3, 1, onGrid(8000), -3.0, 0.7, 0, false}, {4, 2, onGrid(12000), 3.5, 1.5, 1, false},
        {5, 3, onGrid(15000), 0.0, 0.9, 1, false},
    };
    for (ChannelKind kind : {ChannelKind::Output})
    {
        const std::string text = writeApoText(bands, "Output 1");
        const EqReadResult r = readEqText(text);
        ASSERT_TRUE(r.ok) << r.error << "\n" << text;
        const FitReport back = fitToChannel(r.file.filters, kind);
        ASSERT_EQ(back.bands.size(), bands.size()) << text;
        for (size_t i = 0; i < bands.size(); ++i)
        {
            const UnitBand& a = bands[i];
            const UnitBand& b = back.bands[i].unit;
            EXPECT_EQ(b.band, a.band);
            EXPECT_EQ(b.type, a.type) << text;
            EXPECT_EQ(b.slope, a.slope) << text;
            EXPECT_DOUBLE_EQ(b.freqHz, a.freqHz) << text;
            EXPECT_NEAR(b.gainDb, a.gainDb, 1e-9) << text;
            // Q is compared directly only for peaking and low-pass bands; for the shelves the
            // deviation check below has to show that the curve came back.
            if (a.type == 2 || a.type == 3)
            {
                EXPECT_NEAR(b.q, a.q, 1e-9) << text;
            }
            EXPECT_LT(back.bands[i].maxDeviationDb, 0.05) << text;
        }
    }
}

TEST(UnitBandFit, InputHighPassRoundTripsThroughItsOwnBand)
{
    // The input's high-pass has its own 513-step grid, ending at 200 Hz rather than 20000, so
    // onGrid would give a frequency this band may not hold.
    const double hpf =
        qx::RoundHalfEven32(qx::LogFrequencyToValue(qx::LogFrequencyToPosition(80, 513, 200), 513, 20, 200));
    const std::vector<UnitBand> bands = {{0, 4, hpf, 0.0, 0.7, 1, false}, {1, 2, onGrid(1000), -3.0, 2.0, 1, false}};
    const EqReadResult r = readEqText(writeApoText(bands, "Input A"));
    ASSERT_TRUE(r.ok);
    const FitReport back = fitToChannel(r.file.filters, ChannelKind::Input);
    ASSERT_EQ(back.bands.size(), 2u);
    // The high-pass must return to band 0, which leaves band 1 for the peaking filter.
    EXPECT_EQ(back.bands[0].unit.band, 0);
    EXPECT_DOUBLE_EQ(back.bands[0].unit.freqHz, hpf);
    EXPECT_NEAR(back.bands[0].unit.q, 0.7, 1e-9);
    EXPECT_EQ(back.bands[1].unit.band, 1);
}

} // namespace
