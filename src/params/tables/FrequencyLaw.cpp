/*
 * Converts between a parameter's position and its frequency on a geometric grid that starts at 20
 * Hz, whatever the parameter's minimum is. LogFrequencyMap picks the direction and hands the
 * parameter's step count and limits to LogFrequencyAt or LogFrequencyPosition, which undo each
 * other up to rounding. WholeHertz is separate: it rounds a stored value without moving it to the
 * grid.
 */
#include "params/tables/FrequencyLaw.h"

#include "params/XParam.h"

#include <algorithm>
#include <cmath>

namespace qx {
namespace {

// The tiny addend keeps the logarithm finite for a zero argument.
constexpr double kLogGuard = 1e-200;

double Octaves(double max) { return std::log(max / 20.0 + kLogGuard) / std::log(2.0); }

} // namespace

double LogFrequencyAt(uint32_t position, int32_t steps, double min, double max)
{
    if (steps < 2)
        return min;
    const uint32_t last = static_cast<uint32_t>(steps - 1);
    if (position > last)
        position = last;
    // The unit computes the grid in single precision; match it so positions land on its points.
    const float exponent = static_cast<float>(Octaves(max) * position / static_cast<double>(last) + 1.0);
    const float power = std::pow(2.0f, exponent);
    // Position 0 has exponent 1, hence 10 * 2 = 20 Hz. With max 20480 and 11 steps, position 1
    // gives 40 Hz.
    return std::clamp(10.0 * static_cast<double>(power), min, max);
}

uint32_t LogFrequencyPosition(double value, int32_t steps, double max)
{
    if (steps < 2)
        return 0;
    const double octaves = Octaves(max);
    if (octaves <= 0.0)
        return 0;
    const double t = std::log(value / 10.0 + kLogGuard) / std::log(2.0) - 1.0;
    const float position = static_cast<float>((steps - 1) * t / octaves);
    const float rounded = std::nearbyint(position); // default rounding: halves to even
    // Written as a negation so that NaN, which a negative frequency produces in the logarithm,
    // also ends at position 0.
    if (!(rounded > 0.0f))
        return 0;
    if (rounded >= static_cast<float>(steps - 1))
        return static_cast<uint32_t>(steps - 1);
    return static_cast<uint32_t>(rounded);
}

void LogFrequencyMap(XParam* param, double* value, uint32_t* position, int32_t direction)
{
    if (param == nullptr || value == nullptr || position == nullptr)
        return;
    if (direction == PMD_POSITION_TO_VALUE)
        *value = LogFrequencyAt(*position, param->GetNumSteps(), param->GetMin(), param->GetMax());
    else
        *position = LogFrequencyPosition(*value, param->GetNumSteps(), param->GetMax());
}

double WholeHertz(XParam*, double stored, ParamUserWord)
{
    return static_cast<double>(std::nearbyint(static_cast<float>(stored)));
}

} // namespace qx
