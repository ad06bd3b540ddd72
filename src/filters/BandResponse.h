#pragma once
// A band's gain in dB at one frequency, in full precision: for fitting and reports, where the
// pixel curves of the graphs are too coarse.

#include "filters/BandCoefficients.h"

namespace qx {

/** Gain of the band's sections at hz (drawing sample rate), in dB; 0 at or above Nyquist and
    where a section is undefined (zero or non-finite terms). */
double bandGainDb(const BandCoefficients& coeffs, double hz);

} // namespace qx
