#pragma once
// The curves of one EQ graph: up to 90 bands over up to 1026 pixel columns, their designs, and
// the summed curve. Callers hand in plain band values and read pixel curves back; only bands
// whose inputs changed are redesigned, and while a single band keeps changing (a drag) the
// total is rebuilt from a kept sum of the other bands. No locking: one thread (the graph's,
// normally the GUI thread) owns a set.

#include "filters/BandCoefficients.h"
#include "filters/FrequencyGrid.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qx {

/** A band's parameter values as numbers; an empty value is a parameter the band does not have. */
struct BandInput
{
    std::optional<double> gainDb;
    std::optional<double> frequencyHz;
    std::optional<double> q;
    /** Draw type value; its integer part selects the design. */
    std::optional<double> type;
    /** Value of the band's on parameter. */
    std::optional<double> on;
    /** The band's on parameter is the graph's enable parameter. */
    bool onIsGraphEnable = false;

    bool operator==(const BandInput&) const = default;
};

class EQCurveSet
{
public:
    EQCurveSet();

    /** Bands at or above the count draw nothing. Larger requests store kMaxBands. */
    void setBandCount(int count);
    int bandCount() const { return bandCount_; }

    /** Graph spans ±range dB; a range outside 1..48 stores 20. */
    void setDbRange(double range);
    double dbRange() const { return dbRange_; }

    /** 0: on parameters mean "on" (off value 0, on value 1); 1: they are bypass switches
        (off value 1, on value 0). Any non-zero polarity counts as 1. */
    void setBandOnPolarity(int polarity);
    int bandOnPolarity() const { return polarity_; }
    double offValue() const { return polarity_ ? 1.0 : 0.0; }
    double onValue() const { return polarity_ ? 0.0 : 1.0; }

    /** The graph's bounds; curves cover the inner area, 2 pixels in from every edge, at most
        kMaxColumns wide. */
    void setGraphSize(int boundsWidth, int boundsHeight);
    int innerWidth() const { return innerWidth_; }
    int innerHeight() const { return innerHeight_; }

    /** Stores a band's values and marks it dirty when they differ from the stored ones. */
    void setBand(int band, const BandInput& input);
    const BandInput& band(int band) const { return bands_[band]; }

    /** The graph's focused band, which matters for the active rule of a one-band graph. */
    void setFocusBand(int band);
    int focusBand() const { return focusBand_; }

    void markBandDirty(int band);
    void markAllDirty();

    /** Whether a band counts towards the total. */
    bool isBandActive(int band) const;

    /** Designs and evaluates the dirty bands, then rebuilds the total. Returns false when
        nothing had changed. */
    bool sumBandCurves();

    /** Number of bands redesigned by the last sumBandCurves. */
    int lastRecomputedBands() const { return lastRecomputed; }

    const FrequencyGrid& grid() const { return grid_; }
    int columns() const { return grid_.columns(); }
    float pixelsPerDb() const { return ppd; }

    /** Pixel values per column, valid after sumBandCurves; columns() entries are meaningful. */
    const int16_t* bandCurve(int band) const { return &curves_[static_cast<size_t>(band) * kMaxColumns]; }
    const int16_t* totalCurve() const { return total_.data(); }

private:
    int16_t* curveOf(int band) { return &curves_[static_cast<size_t>(band) * kMaxColumns]; }
    void recomputeBand(int band);
    void rebuildGrid();
    void invalidateSum();
    void addActiveBands(int skipBand);

    std::vector<BandInput> bands_;
    std::vector<bool> dirty_;
    std::vector<int16_t> curves_;
    std::vector<int32_t> others_; // kept sum of the active bands other than othersBand
    std::vector<int16_t> total_;
    FrequencyGrid grid_;

    int bandCount_ = 4;
    double dbRange_ = kDefaultDbRange;
    int polarity_ = 0; // on value 1, off value 0 until told otherwise
    int focusBand_ = -1;
    int innerWidth_ = 0;
    int innerHeight_ = 0;
    float ppd = 0.0f;
    bool gridStale = true;
    bool sumStale = true;
    int othersBand = -1;
    int lastRecomputed = 0;
};

} // namespace qx
