/*
 * Keeps a graph's band curves and their total current while redoing little work. Setters store
 * values and mark what went stale: the grid, a band or the sum. sumBandCurves then settles these
 * in that order, because a new grid dirties every band and a band's curve must be current before
 * it is added. Until that call, readers still see the previous curves.
 */
#include "filters/EQCurveSet.h"

#include "filters/BandCurve.h"
#include "filters/DrawType.h"

#include <algorithm>

namespace qx {
namespace {

int16_t saturate16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

} // namespace

EQCurveSet::EQCurveSet()
    : bands_(kMaxBands), dirty_(kMaxBands, true), curves_(static_cast<size_t>(kMaxBands) * kMaxColumns, 0),
      others_(kMaxColumns, 0), total_(kMaxColumns, 0)
{
}

void EQCurveSet::setBandCount(int count)
{
    count = std::clamp(count, 0, kMaxBands);
    if (count == bandCount_)
        return;
    bandCount_ = count;
    // Bands now outside the count need their curves cleared, and bands now inside it need theirs
    // drawn.
    markAllDirty();
}

void EQCurveSet::setDbRange(double range)
{
    if (!(range >= kMinDbRange && range <= kMaxDbRange))
        range = kDefaultDbRange;
    if (range == dbRange_)
        return;
    dbRange_ = range;
    gridStale = true;
}

void EQCurveSet::setBandOnPolarity(int polarity)
{
    polarity = polarity ? 1 : 0;
    if (polarity == polarity_)
        return;
    polarity_ = polarity;
    invalidateSum();
}

void EQCurveSet::setGraphSize(int boundsWidth, int boundsHeight)
{
    const int w = std::max(boundsWidth - 4, 0);
    const int h = std::max(boundsHeight - 4, 0);
    if (w == innerWidth_ && h == innerHeight_)
        return;
    innerWidth_ = w;
    innerHeight_ = h;
    gridStale = true;
}

void EQCurveSet::setBand(int band, const BandInput& input)
{
    // Bands at or above the current count are stored too, ready for when the count grows.
    if (band < 0 || band >= kMaxBands || bands_[band] == input)
        return;
    // The top of the grid follows whether the first band has a frequency at all.
    if (band == 0 && input.frequencyHz.has_value() != bands_[0].frequencyHz.has_value())
        gridStale = true;
    bands_[band] = input;
    dirty_[band] = true;
}

void EQCurveSet::setFocusBand(int band)
{
    if (band == focusBand_)
        return;
    focusBand_ = band;
    invalidateSum();
}

void EQCurveSet::markBandDirty(int band)
{
    if (band >= 0 && band < kMaxBands)
        dirty_[band] = true;
}

void EQCurveSet::markAllDirty()
{
    std::fill(dirty_.begin(), dirty_.end(), true);
    invalidateSum();
}

void EQCurveSet::invalidateSum()
{
    sumStale = true;
    othersBand = -1;
}

bool EQCurveSet::isBandActive(int band) const
{
    if (band < 0 || band >= bandCount_)
        return false;
    const BandInput& in = bands_[band];
    // Any value but the off value counts as on: with polarity 1, 0 and 0.5 are active and 1 is
    // not.
    if (in.on && *in.on != offValue())
        return true;
    return bandCount_ == 1 && band == focusBand_ && in.onIsGraphEnable;
}

void EQCurveSet::rebuildGrid()
{
    const float top = bands_[0].frequencyHz ? kGridTopHz : kGridTopNoFrequencyHz;
    grid_ = FrequencyGrid(innerWidth_, top);
    ppd = qx::pixelsPerDb(dbRange_, innerHeight_);
    gridStale = false;
    // Every stored curve was sampled at the old columns and scale.
    markAllDirty();
}

void EQCurveSet::recomputeBand(int band)
{
    int16_t* out = curveOf(band);
    const BandInput& in = bands_[band];
    if (band >= bandCount_ || !in.gainDb || !in.frequencyHz || !in.q || !in.type)
    {
        clearBandCurve(out, kMaxColumns);
        return;
    }
    const BandCoefficients coeffs =
        computeBandCoefficients({designCodeFor(*in.type), *in.gainDb, *in.frequencyHz, *in.q});
    computeBandCurve(coeffs, grid_, ppd, out);
}

// Sums in 32 bits so that clipping waits for the total: 30000 + 10000 - 15000 gives 25000, where
// clipping on the way would give 17767. Even 90 bands at 32767 reach only 2949030.
void EQCurveSet::addActiveBands(int skipBand)
{
    const int n = columns();
    std::fill(others_.begin(), others_.end(), 0);
    for (int b = 0; b < bandCount_; ++b)
    {
        if (b == skipBand || !isBandActive(b))
            continue;
        const int16_t* curve = bandCurve(b);
        for (int i = 0; i < n; ++i)
            others_[i] += curve[i];
    }
}

bool EQCurveSet::sumBandCurves()
{
    if (gridStale)
        rebuildGrid();

    int recomputed = 0;
    int changedBand = -1;
    // Runs past the band count so that unused bands are cleared as well.
    for (int b = 0; b < kMaxBands; ++b)
    {
        if (!dirty_[b])
            continue;
        recomputeBand(b);
        dirty_[b] = false;
        ++recomputed;
        changedBand = b;
    }
    lastRecomputed = recomputed;
    if (recomputed == 0 && !sumStale)
        return false;

    // With no band redesigned but a stale sum, such as after a focus change, the full sum below is
    // taken.
    if (recomputed == 1)
    {
        // A drag changes one band over and over: keep the others' sum and add the band to it.
        if (sumStale || othersBand != changedBand)
        {
            addActiveBands(changedBand);
            othersBand = changedBand;
        }
    }
    else
    {
        addActiveBands(-1);
        othersBand = -1;
    }
    sumStale = false;

    const int n = columns();
    // The changed band's active state is read afresh here, so switching it on or off leaves the
    // kept sum valid.
    const bool addChanged = othersBand >= 0 && isBandActive(othersBand);
    const int16_t* changed = othersBand >= 0 ? bandCurve(othersBand) : nullptr;
    for (int i = 0; i < n; ++i)
        total_[i] = saturate16(others_[i] + (addChanged ? changed[i] : 0));
    std::fill(total_.begin() + n, total_.end(), int16_t(0));
    return true;
}

} // namespace qx
