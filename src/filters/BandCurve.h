#pragma once
// One band's curve: its attenuation in pixels at each column of a frequency grid.

#include "filters/BandCoefficients.h"
#include "filters/FrequencyGrid.h"

#include <cstdint>

namespace qx {

/** Writes grid.columns() values to out: the band's attenuation (dB, positive = cut) times
    pixelsPerDb, truncated toward zero and held to the 16-bit range. Columns at or above
    Nyquist are 0. Where a section's response is undefined (zero numerator or denominator) the
    section repeats its value from the previous column. */
void computeBandCurve(const BandCoefficients& coeffs, const FrequencyGrid& grid, float pixelsPerDb, int16_t* out);

/** Writes count zeros. */
void clearBandCurve(int16_t* out, int count);

/** A pixel value truncated toward zero and saturated to int16; NaN gives 0. */
int16_t toCurvePixels(float pixels);

} // namespace qx
