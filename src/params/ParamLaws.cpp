/*
 * Converts between grid positions and parameter values by four laws: cube, fader, linear and
 * logarithmic frequency. Each law is a pair of functions, one per direction, that must be changed
 * together. The cube, fader and linear laws hand their result to ToPosition, while the frequency
 * law limits its own. Part of the arithmetic runs in 32-bit float, so changing a cast can move a
 * result to a neighbouring position.
 */
#include "params/ParamLaws.h"

#include "params/XParam.h"

#include <cmath>
#include <limits>

namespace qx {
uint32_t ToPosition(double p)
{
    // The negated test also catches NaN, and the limit below keeps the cast in range, because
    // converting an out-of-range double to an integer is undefined.
    if (!(p > 0.0))
        return 0;
    if (p >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(p);
}

double RoundHalfEven32(double value)
{
    const double f = double(float(value));
    if (!std::isfinite(f))
        return f;
    // Working from floor lets negatives follow the same rule: 2.5 gives 2, 3.5 gives 4, and -2.5
    // has an odd lower of -3, so it gives -2.
    const double lower = std::floor(f);
    const double fraction = f - lower;
    if (fraction > 0.5)
        return lower + 1.0;
    if (fraction < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

double GridDivisor(int32_t steps) { return steps > 1 ? double(steps - 1) : double(steps); }

double CubeLawToValue(uint32_t position, int32_t steps)
{
    const double d = GridDivisor(steps);
    if (d <= 0.0)
        return -96.0;
    // Position steps, one past the last, also gives x = 1 and so 0 dB. With 101 steps, position 50
    // gives 0.5, cubed 0.125, about -18.06 dB.
    const float x = (int64_t(position) == steps) ? float(position) / float(steps) : float(position) / float(d);
    if (x <= 0.0f)
        return -96.0;
    const double cube = double(x) * double(x) * double(x);
    return 20.0 * std::log10(cube);
}

uint32_t CubeLawToPosition(double value, int32_t steps)
{
    if (value <= -96.0)
        return 0;
    // 0.333 rather than 1/3: positions of the unit's own meter scale depend on it.
    const double x = std::pow(std::pow(10.0, value / 20.0), 0.333);
    return ToPosition(std::trunc(x * double(steps - 1)));
}

double FaderPercentToDb(double percent)
{
    // x is the travel measured down from the top. Four straight segments join at -10, -40 and -60
    // dB, and the inverse below must keep the same corners: 76 per cent gives x = 24 and 0 dB, and
    // 0 dB gives 100 - 10 * 2.4 = 76.
    const double x = 100.0 - percent;
    if (x <= 0.0)
        return 10.0;
    if (x < 48.0)
        return 10.0 - x * 10.0 / 24.0;
    if (x < 84.0)
        return -10.0 - (x - 48.0) * 30.0 / 36.0;
    if (x < 96.0)
        return -40.0 - (x - 84.0) * 20.0 / 12.0;
    if (x < 100.0)
        return -60.0 - (x - 96.0) * 9.0;
    return -96.0;
}

double FaderDbToPercent(double v)
{
    if (v >= 10.0)
        return 100.0;
    if (v > -10.0)
        return 100.0 - (10.0 - v) * 2.4;
    if (v > -40.0)
        return 100.0 - (48.0 - (v + 10.0) * 1.2);
    if (v > -60.0)
        return 100.0 - (84.0 - (v + 40.0) * 0.6);
    if (v > -96.0)
        return 100.0 - (96.0 - (v + 60.0) / 9.0);
    return 0.0;
}

double FaderLawToValue(uint32_t position, int32_t steps)
{
    const double d = GridDivisor(steps);
    if (d <= 0.0)
        return FaderPercentToDb(0.0);
    const float f = 100.0f * float(position) / float(d);
    return FaderPercentToDb(double(f));
}

uint32_t FaderLawToPosition(double value, int32_t steps)
{
    return ToPosition(std::trunc(FaderDbToPercent(value) / 100.0 * double(steps - 1)));
}

double LinearLawToValue(uint32_t position, int32_t steps, double min, double max)
{
    const double d = GridDivisor(steps);
    if (d <= 0.0)
        return min;
    const float step = float(max - min) / float(d);
    const float value = float(min) + step * float(position);
    return double(value) > max ? max : double(value);
}

uint32_t LinearLawToPosition(double value, int32_t steps, double min, double max)
{
    const double d = GridDivisor(steps);
    if (d <= 0.0)
        return 0;
    const float step = float(max - min) / float(d);
    if (step == 0.0f)
        return 0;
    return ToPosition(std::floor((value - min) / double(step) + 0.5));
}

double LogFrequencyToValue(uint32_t position, int32_t steps, double min, double max)
{
    // Octaves from 20 Hz to max; the tiny addend keeps the logarithm finite when max is 0. With
    // max 20480 and 11 steps there are 10 octaves, so position 5 gives 10 * 64 = 640 Hz. The
    // minimum only limits the result and does not move the grid.
    const double octaves = std::log(max / 20.0 + 1e-200) / std::log(2.0);
    double p = double(position);
    if (steps > 0 && p >= double(steps))
        p = double(steps - 1);
    const double last = double(steps - 1);
    const float exponent = last > 0.0 ? float(octaves * p / last + 1.0) : 1.0f;
    const float power = std::pow(2.0f, exponent);
    double value = 10.0 * double(power);
    if (value < min)
        value = min;
    if (value > max)
        value = max;
    return value;
}

uint32_t LogFrequencyToPosition(double value, int32_t steps, double max)
{
    if (steps <= 1)
        return 0;
    const double octaves = std::log(max / 20.0 + 1e-200) / std::log(2.0);
    if (!(octaves > 0.0))
        return 0;
    // Undoes the exponent above: 640 Hz gives 6 - 1 = 5 octaves. A value of 0 becomes a large
    // negative number and a negative value NaN, and both end at position 0.
    const double t = std::log(value / 10.0 + 1e-200) / std::log(2.0) - 1.0;
    const double p = RoundHalfEven32(double(steps - 1) * t / octaves);
    if (!(p > 0.0))
        return 0;
    if (p > double(steps - 1))
        return uint32_t(steps - 1);
    return uint32_t(p);
}
} // namespace qx

void LogFrequencyPositionMap(XParam* param, double* value, uint32_t* position, int32_t direction)
{
    if (!param || !value || !position)
        return;
    if (direction == PMD_POSITION_TO_VALUE)
        *value = qx::LogFrequencyToValue(*position, param->GetNumSteps(), param->GetMin(), param->GetMax());
    else
        *position = qx::LogFrequencyToPosition(*value, param->GetNumSteps(), param->GetMax());
}

double WholeHertzRead(XParam*, double stored, ParamUserWord) { return qx::RoundHalfEven32(stored); }
