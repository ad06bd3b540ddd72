/*
 * Builds the logarithmic frequency columns of a graph with their precomputed sines and cosines,
 * and derives the graph's vertical scale from its dB range and height.
 */
#include "filters/FrequencyGrid.h"

#include "filters/BandDesigns.h"

#include <algorithm>
#include <cmath>

namespace qx {

FrequencyGrid::FrequencyGrid(int columns, float topHz) : topHz_(topHz)
{
    const int n = std::clamp(columns, 0, kMaxColumns);
    if (n == 0)
        return;
    freq.resize(n);
    // Accumulated in single precision, step by step, as the curves were always drawn; the last
    // column lands one step below the top.
    const float span = std::log(topHz / kGridLowHz);
    const float ratio = std::exp(span / static_cast<float>(n));
    float f = kGridLowHz;
    for (int i = 0; i < n; ++i)
    {
        freq[i] = f;
        f = f * ratio;
    }
    // The frequencies rise from column to column, so a binary search finds how many lie strictly
    // below Nyquist.
    evaluated_ =
        static_cast<int>(std::lower_bound(freq.begin(), freq.end(), static_cast<float>(kDrawNyquist)) - freq.begin());
    cos1_.resize(evaluated_);
    cos2_.resize(evaluated_);
    sin1_.resize(evaluated_);
    sin2_.resize(evaluated_);
    for (int i = 0; i < evaluated_; ++i)
    {
        const double w = design::kTwoPi * freq[i] / kDrawSampleRate;
        cos1_[i] = std::cos(w);
        sin1_[i] = std::sin(w);
        cos2_[i] = std::cos(2 * w);
        sin2_[i] = std::sin(2 * w);
    }
}

float pixelsPerDb(double dbRange, int innerHeight)
{
    // Half the height covers dbRange, so the result is height / (2 · range): 400 pixels at ±20 dB
    // give 1 · 10 = 10.
    const float perRange = 20.0f / static_cast<float>(dbRange);
    const float perHeight = static_cast<float>(std::max(innerHeight, 0)) / 40.0f;
    return perRange * perHeight;
}

} // namespace qx
