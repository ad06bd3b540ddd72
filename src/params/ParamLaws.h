#pragma once
// Value laws: how a grid position maps to a value and back. FloatParam uses the built-in laws;
// tables install the logarithmic frequency law and whole-hertz rounding as hooks.

#include "params/ParamDesc.h"

#include <cstdint>

namespace qx {
/** Nearest integer of a 32-bit float, halves to even. */
double RoundHalfEven32(double value);

/** A grid position from a value already on whole numbers (or truncated on the way): 0 for
    negatives and NaN, the largest position past it. Positions are unsigned; laws that land
    outside the grid must not overflow. */
uint32_t ToPosition(double p);

/** d = steps - 1 when steps > 1, else steps: the divisor of normalised values. */
double GridDivisor(int32_t steps);

double CubeLawToValue(uint32_t position, int32_t steps);
uint32_t CubeLawToPosition(double value, int32_t steps);

/** Fader travel in per cent to dB and back. */
double FaderPercentToDb(double percent);
double FaderDbToPercent(double db);
double FaderLawToValue(uint32_t position, int32_t steps);
uint32_t FaderLawToPosition(double value, int32_t steps);

double LinearLawToValue(uint32_t position, int32_t steps, double min, double max);
uint32_t LinearLawToPosition(double value, int32_t steps, double min, double max);

/** Geometric grid from 20 Hz to max over steps positions. */
double LogFrequencyToValue(uint32_t position, int32_t steps, double min, double max);
uint32_t LogFrequencyToPosition(double value, int32_t steps, double max);
} // namespace qx

/** Position-map hook of the logarithmic frequency law (for ParamHooks::positionMap). */
void LogFrequencyPositionMap(XParam* param, double* value, uint32_t* position, int32_t direction);
/** Read hook: the stored value as a 32-bit float rounded to whole hertz, halves to even. */
double WholeHertzRead(XParam* param, double stored, ParamUserWord user);
