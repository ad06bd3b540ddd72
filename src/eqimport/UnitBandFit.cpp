/*
 * Places imported filters on the equaliser bands of one channel and finds for each the unit
 * settings whose curve lies closest. fitToChannel picks the band, after planFor has named the unit
 * type and the slopes to try; outOfRange checks the values, and fitOne then searches the grids
 * given by the parameter tables. Closeness is the largest difference in dB between unitBandGainDb
 * and referenceGainDb from 20 Hz to 20 kHz. Filters that cannot be placed are reported with a
 * reason and take no band.
 */
#include "eqimport/UnitBandFit.h"

#include "eqimport/FilterReference.h"
#include "filters/BandCoefficients.h"
#include "filters/BandResponse.h"
#include "filters/UnitFilterMapping.h"
#include "params/ParamLaws.h"
#include "params/tables/ParamIds.h"
#include "params/tables/ParamTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace qx::eq {
namespace {

const ParamDesc* rowOf(ChannelKind kind, int32_t id)
{
    const ParamDesc* table = kind == ChannelKind::Input ? kInputTable : kOutputTable;
    for (const ParamDesc* row = table; row->name[0] != 0; ++row)
        if (row->id == id)
            return row;
    return nullptr;
}

int32_t bandId(ChannelKind kind, BandField field, int band)
{
    return kind == ChannelKind::Input ? InputBandId(field, band) : OutputBandId(field, band);
}

/** A value grid of one band parameter: positions 0 .. steps-1. */
struct Grid
{
    double min = 0, max = 1;
    int steps = 2;
    bool logFrequency = false;

    // At least 2, so that the divisor count() - 1 cannot be 0.
    int count() const { return std::max(steps, 2); }
    double value(int pos) const
    {
        // The search may ask for positions beyond the ends; they read as the end value. With min
        // -12, max 12 and 241 steps, position 145 gives -12 + 24 * 145 / 240 = 2.5.
        pos = std::clamp(pos, 0, count() - 1);
        if (logFrequency)
            return RoundHalfEven32(LogFrequencyToValue(uint32_t(pos), steps, min, max));
        return min + (max - min) * double(pos) / double(count() - 1);
    }
    int position(double v) const
    {
        if (logFrequency)
            return int(LogFrequencyToPosition(std::clamp(v, min, max), steps, max));
        // The inverse on that same example grid: 2.54 lies at 145.4 and rounds to 145.
        return int(std::lround((std::clamp(v, min, max) - min) / (max - min) * double(count() - 1)));
    }
    bool holds(double v) const { return v >= min * (1 - 1e-9) && v <= max * (1 + 1e-9) + 1e-9; }
};

Grid gridOf(ChannelKind kind, BandField field, int band)
{
    // Without a table row the grid stays at 0 to 1 with two steps.
    Grid g;
    if (const ParamDesc* row = rowOf(kind, bandId(kind, field, band)))
    {
        g.min = row->min;
        g.max = row->max;
        g.steps = row->steps;
        g.logFrequency = row->type == PT_FREQUENCY;
    }
    return g;
}

std::vector<double> logPoints(int perOctave)
{
    std::vector<double> points;
    // About 9.97 octaves: 6 points per octave give n = 60 and thus 61 points, 24 give 241, with
    // both 20 Hz and 20 kHz included.
    const double octaves = std::log2(20000.0 / 20.0);
    const int n = int(std::ceil(octaves * perOctave));
    for (int i = 0; i <= n; ++i)
        points.push_back(20.0 * std::pow(2.0, octaves * i / n));
    return points;
}

double deviation(const UnitBand& band, const ImportedFilter& f, const std::vector<double>& points)
{
    // The worst case and not an average, so a narrow miss at one frequency counts in full.
    double worst = 0.0;
    for (double hz : points)
        worst = std::max(worst, std::fabs(unitBandGainDb(band, hz) - referenceGainDb(f, hz)));
    return worst;
}

std::string hzText(double hz)
{
    char text[32];
    std::snprintf(text, sizeof text, hz >= 1000 ? "%.4g kHz" : "%.4g Hz", hz >= 1000 ? hz / 1000 : hz);
    return text;
}

std::string rangeText(const Grid& g, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g to %g%s", g.min, g.max, unit);
    return text;
}

} // namespace

namespace {

/** What a filter needs of a band, or why no band can take it. */
struct Plan
{
    int type = 2;
    std::vector<int> slopes; // slopes to try
    bool usesGain = false;
    bool usesQ = false;
    // When this is set the other fields mean nothing, so callers test it first.
    std::string refusal;
};

Plan planFor(const ImportedFilter& f, ChannelKind kind)
{
    Plan p;
    switch (f.kind)
    {
    case FilterKind::Peaking:
        p.type = UnitEqType::Peq;
        p.slopes = {1};
        p.usesGain = p.usesQ = true;
        break;
    case FilterKind::LowShelf:
    case FilterKind::HighShelf:
        p.type = f.kind == FilterKind::LowShelf ? UnitEqType::LowShelf : UnitEqType::HighShelf;
        // Both slopes are tried for a shelf, since fitOne judges by the curve; the one matching
        // the filter's order goes first and so wins a tie.
        p.slopes = f.order == 1 ? std::vector<int>{0, 1} : std::vector<int>{1, 0};
        p.usesGain = true;
        break;
    case FilterKind::LowPass:
    case FilterKind::HighPass:
        p.type = f.kind == FilterKind::LowPass ? UnitEqType::LowPass : UnitEqType::HighPass;
        // A pass filter is held to its own slope, and a first-order one has no Q to fit.
        p.slopes = {f.order == 1 ? 0 : 1};
        p.usesQ = f.order != 1;
        break;
    case FilterKind::AllPass:
        if (kind == ChannelKind::Input)
            p.refusal = "the inputs have no all-pass type";
        p.type = UnitEqType::AllPass2;
        p.slopes = {1};
        p.usesQ = true;
        break;
    case FilterKind::BandPass:
    case FilterKind::Notch: p.refusal = std::string("the unit has no ") + kindName(f.kind) + " filter"; break;
    case FilterKind::Unsupported: p.refusal = "the type \"" + f.typeText + "\" is not supported"; break;
    }
    return p;
}

/** Best unit band for the filter on the given band, searching the unit's grids around the
    nearest values. */
FittedBand fitOne(const ImportedFilter& f, ChannelKind kind, int band, const Plan& plan)
{
    // The 61 coarse points keep the many trials cheap; the final figure uses the 241 fine ones.
    // Both lists are built once and shared between calls.
    static const std::vector<double> coarse = logPoints(6);
    static const std::vector<double> fine = logPoints(24);
    const Grid freqGrid = gridOf(kind, BandField::Freq, band);
    const Grid gainGrid = gridOf(kind, BandField::Gain, band);
    const Grid qGrid = gridOf(kind, BandField::Q, band);

    FittedBand best;
    best.sourceLine = f.line;
    best.sourceText = f.typeText;
    best.maxDeviationDb = 1e300;
    // Band 0 of an input is a high-pass band whatever the plan says.
    const bool fixedType = kind == ChannelKind::Input && band == 0;
    for (int slope : plan.slopes)
    {
        // Starts at the grid positions nearest to the filter's own numbers; the axes are
        // frequency, gain and Q.
        std::array<int, 3> pos = {freqGrid.position(f.fcHz), gainGrid.position(plan.usesGain ? f.gainDb : 0.0),
                                  qGrid.position(f.q)};
        auto make = [&](const std::array<int, 3>& p) {
            UnitBand u;
            u.band = band;
            u.type = fixedType ? UnitEqType::HighPass : plan.type;
            u.slope = slope;
            u.freqHz = freqGrid.value(p[0]);
            u.gainDb = plan.usesGain ? gainGrid.value(p[1]) : 0.0;
            u.q = qGrid.value(p[2]);
            return u;
        };
        double cost = deviation(make(pos), f, coarse);
        // Coordinate search over the grids; shapes differ slightly between the two designs, so
        // the nearest values are not always the closest response.
        const std::array<bool, 3> free = {true, plan.usesGain, plan.usesQ};
        // Each round tries steps of up to 8 positions along one axis at a time and moves at once
        // when the worst deviation falls. It ends when a round brings nothing, or after 40 rounds,
        // so the result is a local best.
        for (int round = 0; round < 40; ++round)
        {
            bool improved = false;
            for (int axis = 0; axis < 3; ++axis)
            {
                if (!free[axis])
                    continue;
                for (int delta : {-8, -4, -2, -1, 1, 2, 4, 8})
                {
                    std::array<int, 3> trial = pos;
                    trial[axis] += delta;
                    const double c = deviation(make(trial), f, coarse);
                    // The margin keeps rounding noise from counting as progress.
                    if (c + 1e-9 < cost)
                    {
                        cost = c;
                        pos = trial;
                        improved = true;
                    }
                }
            }
            if (!improved)
                break;
        }
        const UnitBand u = make(pos);
        const double dev = deviation(u, f, fine);
        // The slopes compete on the fine points, and only a smaller deviation replaces the earlier
        // one.
        if (dev < best.maxDeviationDb)
        {
            best.unit = u;
            best.maxDeviationDb = dev;
        }
    }
    // The figure covers level only, not phase.
    if (plan.type == UnitEqType::AllPass2)
        best.maxDeviationDb = 0.0; // both drawn and defined flat in magnitude
    return best;
}

/** Why the band cannot hold the filter's values, or empty. */
std::string outOfRange(const ImportedFilter& f, ChannelKind kind, int band, const Plan& plan)
{
    // Frequency is checked for each type, gain and Q only where the plan uses them, so a shelf
    // with an extreme Q is not turned away here.
    const Grid freq = gridOf(kind, BandField::Freq, band);
    if (!freq.holds(f.fcHz))
        return "the frequency " + hzText(f.fcHz) + " is outside the unit's range " + rangeText(freq, " Hz");
    const Grid gain = gridOf(kind, BandField::Gain, band);
    if (plan.usesGain && !gain.holds(f.gainDb))
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", f.gainDb);
        return std::string("the gain ") + text + " dB is outside the unit's range " + rangeText(gain, " dB");
    }
    const Grid q = gridOf(kind, BandField::Q, band);
    const double unitQ = f.q;
    if (plan.usesQ && !q.holds(unitQ))
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", unitQ);
        return std::string("Q ") + text + " is outside the unit's range " + rangeText(q, "");
    }
    return {};
}

} // namespace

// Inputs have bands 0 to 9, ten in all, with band 0 the high-pass; outputs have bands 1 to 5.
int firstBand(ChannelKind kind) { return kind == ChannelKind::Input ? 0 : 1; }
int lastBand(ChannelKind kind) { return kind == ChannelKind::Input ? 9 : 5; }

const char* unitTypeName(int type)
{
    static const char* const names[] = {"LOSLV", "HISLV", "PEQ", "LOPASS", "HIPASS", "ALLPASS 1", "ALLPASS 2"};
    return type >= 0 && type < 7 ? names[type] : "?";
}

double unitBandGainDb(const UnitBand& band, double hz)
{
    BandDesignInput in;
    // Type and slope together choose the curve. The bypass flag is not looked at, so a bypassed
    // band gives the curve it would have when active.
    in.code = parametricDrawType(band.type, band.slope);
    in.gainDb = band.gainDb;
    in.frequencyHz = band.freqHz;
    in.q = band.q;
    return bandGainDb(computeBandCoefficients(in), hz);
}

double maxDeviationDb(const UnitBand& band, const ImportedFilter& filter)
{
    // The same points as the final measure in fitOne, so both give the same figure, all-pass bands
    // aside.
    static const std::vector<double> fine = logPoints(24);
    return deviation(band, filter, fine);
}

FitReport fitToChannel(const std::vector<ImportedFilter>& filters, ChannelKind kind)
{
    FitReport report;
    report.bandCount = lastBand(kind) - firstBand(kind) + 1;
    std::vector<bool> used(size_t(lastBand(kind) + 1), false);
    auto unfit = [&](const ImportedFilter& f, std::string reason) {
        report.unfit.push_back({f.line, f.typeText, std::move(reason)});
    };

    // The input's own high-pass band takes the first high-pass filter it can hold.
    int hpfFilter = -1;
    if (kind == ChannelKind::Input)
        for (size_t i = 0; i < filters.size(); ++i)
        {
            // Found ahead of the main loop, which needs the index to send this filter to band 0;
            // further high-pass filters go to ordinary bands.
            const ImportedFilter& f = filters[i];
            if (f.on && f.refusal.empty() && f.kind == FilterKind::HighPass &&
                outOfRange(f, kind, 0, planFor(f, kind)).empty())
            {
                hpfFilter = int(i);
                break;
            }
        }

    int next = 1;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImportedFilter& f = filters[i];
        if (!f.on)
        {
            unfit(f, "switched off in the file");
            continue;
        }
        if (!f.refusal.empty())
        {
            unfit(f, f.refusal);
            continue;
        }
        const Plan plan = planFor(f, kind);
        if (!plan.refusal.empty())
        {
            unfit(f, plan.refusal);
            continue;
        }
        // On an input, the filters PK, HP, PK get bands 1, 0 and 2.
        int band = int(i) == hpfFilter ? 0 : next;
        if (band > lastBand(kind))
        {
            unfit(f, "no band left (the channel has " + std::to_string(report.bandCount) + ")");
            continue;
        }
        if (std::string why = outOfRange(f, kind, band, plan); !why.empty())
        {
            unfit(f, why);
            continue;
        }
        // Advanced only once the filter is accepted, so one that is out of range leaves its band
        // to the next; band 0 lies outside this count.
        if (band != 0)
            ++next;
        used[size_t(band)] = true;
        report.bands.push_back(fitOne(f, kind, band, plan));
    }
    // Bands were added in file order, so 1, 0, 2 becomes 0, 1, 2; no band number occurs twice.
    std::sort(report.bands.begin(), report.bands.end(),
              [](const FittedBand& a, const FittedBand& b) { return a.unit.band < b.unit.band; });
    return report;
}

} // namespace qx::eq
