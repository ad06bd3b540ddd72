#pragma once
// Internal: the design families behind computeBandCoefficients.

#include "filters/BandCoefficients.h"

namespace qx::design {

/** 2π as the closed-form shelf, peaking and pass designs use it: rounded to single precision. */
constexpr float kTwoPiSingle = 6.2831854820251465f;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

/** Codes 0..6 (anything else draws as peaking). */
BiquadF cookbookSection(int code, double gainDb, double frequencyHz, double q);
/** Codes 9 and 10. */
BiquadF firstOrderShelf(int code, double gainDb, double frequencyHz);
/** Codes 11 and 12. */
BiquadF fixedQShelf(int code, double gainDb, double frequencyHz);
/** Codes 29 and 30. */
BiquadF allPass(double frequencyHz, double q);

/** Codes 7, 8 and 13..18. */
BiquadF singlePrecisionCrossover(int code, double frequencyHz);
/** Codes 19..28 into two sections. */
void doublePrecisionCrossover(int code, double frequencyHz, BiquadD (&sections)[2]);

} // namespace qx::design
