#pragma once
// Delays as time or as the distance sound travels in that time: the six display units of the
// delay windows and the crossover, their conversions through the speed of sound at the air
// temperature, their names and the ruler's step per unit.

#include <cstdint>

namespace qx::delay {
/** The values of "global\InDelayUnits", "global\XOverDelayUnits" and "global\OutDelayUnits". */
enum Unit : int32_t
{
    kMilliseconds = 0,
    kMicroseconds = 1,
    kFeet = 2,
    kInches = 3,
    kMetres = 4,
    kCentimetres = 5,
};
constexpr int32_t kUnitCount = 6;

/** The temperature range the unit knows ("global\Temp"), and the one used when it is missing. */
constexpr double kMinCelsius = -20.0;
constexpr double kMaxCelsius = 60.0;
constexpr double kDefaultCelsius = 20.0;
constexpr double kFeetPerMetre = 3.2808;

/** True for 0 ... 5. */
bool IsKnownUnit(int32_t unit);
/** The unit of a units parameter's value: its integer part, -1 for anything unknown. */
int32_t UnitOf(double unitsValue);

/** Metres per second at celsius (331 + 0.61 T). The temperature is held to the unit's range
    and a value that is not a number counts as 20 degrees, so the speed never reaches zero. */
double SpeedOfSound(double celsius);
/** "global\Temp", or 20 degrees when that parameter does not exist. */
double CurrentCelsius();

/** The delay ms in unit (an unknown unit gives ms). */
double FromMilliseconds(double ms, int32_t unit, double celsius);
/** A value in unit back to milliseconds (an unknown unit reads it as ms). */
double ToMilliseconds(double value, int32_t unit, double celsius);

/** "ms", "us", "ft", "in", "m", "cm"; "---" for any other unit. */
const char* ShortName(int32_t unit);
/** The ruler's tick distance in the unit: 100 (ms, ft), 100000 us, 1000 in, 25 m, 2500 cm;
    0 for an unknown unit. */
double RulerStep(int32_t unit);
} // namespace qx::delay
