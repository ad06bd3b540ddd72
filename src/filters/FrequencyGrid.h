#pragma once
// The frequencies of a graph's pixel columns, logarithmically spaced from 20 Hz, with the
// per-column sines and cosines every band evaluation needs, computed once per graph size.

#include "filters/FilterLimits.h"

#include <vector>

namespace qx {

class FrequencyGrid
{
public:
    /** An empty grid (no columns). */
    FrequencyGrid() = default;
    /** columns is clamped to 0..kMaxColumns; topHz is 20000 or 24000 in this program. */
    FrequencyGrid(int columns, float topHz);

    int columns() const { return static_cast<int>(freq.size()); }
    float topHz() const { return topHz_; }
    float frequency(int column) const { return freq[column]; }
    /** Columns at or above Nyquist are never evaluated; they are the trailing ones. */
    int evaluatedColumns() const { return evaluated_; }

    /** cos ω, cos 2ω, sin ω, sin 2ω of each evaluated column, ω = 2π f / fs in double. */
    const double* cos1() const { return cos1_.data(); }
    const double* cos2() const { return cos2_.data(); }
    const double* sin1() const { return sin1_.data(); }
    const double* sin2() const { return sin2_.data(); }

private:
    float topHz_ = kGridTopHz;
    int evaluated_ = 0;
    std::vector<float> freq;
    std::vector<double> cos1_, cos2_, sin1_, sin2_;
};

/** Pixels per dB of a graph of the given inner height showing ±range dB. */
float pixelsPerDb(double dbRange, int innerHeight);

} // namespace qx
