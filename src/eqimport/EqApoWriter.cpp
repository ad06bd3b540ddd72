/*
 * Turns unit bands into text filter lines whose curves follow the bands' own. filterForBand picks
 * the filter kind from type and slope and copies the values; for shelves it then searches
 * frequency and gain, using the largest curve difference as the cost. writeApoText formats the
 * results in band order.
 */
#include "eqimport/EqApoWriter.h"

#include "eqimport/FilterReference.h"
#include "filters/UnitFilterMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qx::eq {
namespace {

std::vector<double> points()
{
    // 61 points spaced evenly in log frequency from 20 Hz to 20 kHz: i = 20 gives 200 Hz and i =
    // 40 gives 2000 Hz.
    std::vector<double> p;
    for (int i = 0; i <= 60; ++i)
        p.push_back(20.0 * std::pow(1000.0, i / 60.0));
    return p;
}

double cost(const UnitBand& band, const ImportedFilter& f)
{
    // Built once and kept, since one shelf search can call this up to 321 times: once at the
    // start, then four trials in each of 80 rounds.
    static const std::vector<double> pts = points();
    double worst = 0.0;
    for (double hz : pts)
        worst = std::max(worst, std::fabs(unitBandGainDb(band, hz) - referenceGainDb(f, hz)));
    return worst;
}

// A shrinking-step search in log frequency, gain and log Q.
void refine(const UnitBand& band, ImportedFilter& f, bool gain, bool q)
{
    double best = cost(band, f);
    // The first step moves frequency or Q by a factor of about 1.105 and gain by 1 dB. Exponential
    // steps keep frequency and Q positive.
    double step = 0.1;
    for (int round = 0; round < 80 && step > 1e-6 && best > 1e-4; ++round)
    {
        bool improved = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            if ((axis == 1 && !gain) || (axis == 2 && !q))
                continue;
            for (double dir : {-1.0, 1.0})
            {
                ImportedFilter t = f;
                if (axis == 0)
                    t.fcHz = f.fcHz * std::exp(dir * step);
                else if (axis == 1)
                    t.gainDb = f.gainDb + dir * step * 10.0;
                else
                    t.q = f.q * std::exp(dir * step);
                const double c = cost(band, t);
                // A better trial replaces f at once, so the next trial in the same round starts
                // from it. The strict comparison keeps equal results from counting as progress.
                if (c < best)
                {
                    best = c;
                    f = t;
                    improved = true;
                }
            }
        }
        // Halved only when no direction helped; 17 halvings bring 0.1 below the 1e-6 limit.
        if (!improved)
            step *= 0.5;
    }
}

const char* apoType(const UnitBand& b)
{
    switch (b.type)
    {
    case UnitEqType::LowShelf: return b.slope == 0 ? "LS 6dB" : "LS 12dB";
    case UnitEqType::HighShelf: return b.slope == 0 ? "HS 6dB" : "HS 12dB";
    case UnitEqType::LowPass: return b.slope == 0 ? "LP1" : "LPQ";
    case UnitEqType::HighPass: return b.slope == 0 ? "HP1" : "HPQ";
    case UnitEqType::AllPass1:
    case UnitEqType::AllPass2: return "AP";
    default: return "PK";
    }
}

} // namespace

ImportedFilter filterForBand(const UnitBand& band)
{
    ImportedFilter f;
    f.fcHz = band.freqHz;
    f.q = band.q;
    f.typeText = apoType(band);
    switch (band.type)
    {
    case UnitEqType::LowShelf:
    case UnitEqType::HighShelf:
        f.kind = band.type == UnitEqType::LowShelf ? FilterKind::LowShelf : FilterKind::HighShelf;
        f.order = band.slope == 0 ? 1 : 2;
        f.gainDb = band.gainDb;
        // The band's own Q is replaced by 1/√2 and held there, as the search below varies only
        // frequency and gain and the text line for a shelf carries no Q.
        f.q = 0.7071067811865476;
        refine(band, f, true, false);
        break;
    case UnitEqType::LowPass:
    case UnitEqType::HighPass:
        f.kind = band.type == UnitEqType::LowPass ? FilterKind::LowPass : FilterKind::HighPass;
        // Slope 0 means first order, which also decides that writeApoText leaves out the Q.
        f.order = band.slope == 0 ? 1 : 2;
        break;
    case UnitEqType::AllPass1:
    case UnitEqType::AllPass2: f.kind = FilterKind::AllPass; break;
    default:
        f.kind = FilterKind::Peaking;
        f.gainDb = band.gainDb;
        break;
    }
    return f;
}

std::string writeApoText(const std::vector<UnitBand>& bands, const std::string& title)
{
    std::string text = "# " + title + " equaliser of a Qorvex, written by Qorvex Editor\n";
    int n = 0;
    for (const UnitBand& band : bands)
    {
        const ImportedFilter f = filterForBand(band);
        char line[160];
        // Bypassed bands are numbered too, so filter numbers follow positions in the list. A
        // peaking band may read "Filter 1: ON PK Fc 1000.00 Hz Gain 3.00 dB Q 0.7000".
        int len = std::snprintf(line, sizeof line, "Filter %d: %s %s Fc %.2f Hz", ++n, band.bypass ? "OFF" : "ON",
                                f.typeText.c_str(), f.fcHz);
        const bool hasGain =
            f.kind == FilterKind::Peaking || f.kind == FilterKind::LowShelf || f.kind == FilterKind::HighShelf;
        const bool hasQ = f.kind == FilterKind::Peaking || f.kind == FilterKind::AllPass ||
                          ((f.kind == FilterKind::LowPass || f.kind == FilterKind::HighPass) && f.order == 2);
        if (hasGain)
            len += std::snprintf(line + len, sizeof line - size_t(len), " Gain %.2f dB", f.gainDb);
        // len is not advanced here because nothing more is appended to the buffer.
        if (hasQ)
            std::snprintf(line + len, sizeof line - size_t(len), " Q %.4f", f.q);
        text += line;
        text += "\n";
    }
    return text;
}

} // namespace qx::eq
