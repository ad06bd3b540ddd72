#pragma once
// The equalisers' frequency grid: positions spaced geometrically from 20 Hz up to the
// parameter's maximum, and frequencies that read as whole hertz.

#include "params/ParamDesc.h"

namespace qx {

/** Position-map hook: the logarithmic frequency law. */
void LogFrequencyMap(XParam* param, double* value, uint32_t* position, int32_t direction);

/** Read hook: the stored frequency as a 32-bit float rounded to whole hertz (halves to even). */
double WholeHertz(XParam* param, double stored, ParamUserWord user);

/** The law itself, for n positions up to max (limited to [min, max]). */
double LogFrequencyAt(uint32_t position, int32_t steps, double min, double max);
uint32_t LogFrequencyPosition(double value, int32_t steps, double max);

} // namespace qx
