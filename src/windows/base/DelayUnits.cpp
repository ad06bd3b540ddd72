/*
 * Converts delays between milliseconds and the other display units, going through metres for every
 * distance. The two conversions are inverses only when given the same temperature, and both take
 * the speed from SpeedOfSound. Unknown units fall back to fixed results instead of failing.
 */
#include "windows/base/DelayUnits.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"

#include <algorithm>
#include <cmath>

namespace qx::delay {
bool IsKnownUnit(int32_t unit) { return unit >= 0 && unit < kUnitCount; }

int32_t UnitOf(double unitsValue)
{
    if (!std::isfinite(unitsValue))
        return -1;
    // The range is tested on the double, because casting an out-of-range value to an integer is
    // undefined. 2.9 gives unit 2, 6.0 gives -1, and -0.5 truncates to zero and so gives unit 0.
    const double whole = std::trunc(unitsValue);
    return whole >= 0.0 && whole < kUnitCount ? int32_t(whole) : -1;
}

double SpeedOfSound(double celsius)
{
    if (!std::isfinite(celsius))
        celsius = kDefaultCelsius;
    // The result lies between 318.8 and 367.6 m/s; 20 degrees gives 343.2. A NaN would pass
    // through the clamp, hence the test before it.
    return 331.0 + 0.61 * std::clamp(celsius, kMinCelsius, kMaxCelsius);
}

double CurrentCelsius()
{
    // The stand-in that GetAppParam hands out for a missing row is not in the group.
    if (GlobalParamGroups* groups = GlobalParamGroups::Current())
        if (XParam* temp = groups->App().FindParam(AppId::Temp))
            return temp->GetValue();
    return kDefaultCelsius;
}

double FromMilliseconds(double ms, int32_t unit, double celsius)
{
    // At 20 degrees, 10 ms is 3.432 m, which is 11.26 ft.
    const double metres = ms * SpeedOfSound(celsius) / 1000.0;
    switch (unit)
    {
    case kMicroseconds: return ms * 1000.0;
    case kFeet: return metres * kFeetPerMetre;
    case kInches: return metres * kFeetPerMetre * 12.0;
    case kMetres: return metres;
    case kCentimetres: return metres * 100.0;
    default: return ms;
    }
}

double ToMilliseconds(double value, int32_t unit, double celsius)
{
    const double msPerMetre = 1000.0 / SpeedOfSound(celsius);
    switch (unit)
    {
    case kMicroseconds: return value / 1000.0;
    case kFeet: return value / kFeetPerMetre * msPerMetre;
    case kInches: return value / 12.0 / kFeetPerMetre * msPerMetre;
    case kMetres: return value * msPerMetre;
    case kCentimetres: return value / 100.0 * msPerMetre;
    default: return value;
    }
}

const char* ShortName(int32_t unit)
{
    static const char* const names[kUnitCount] = {"ms", "us", "ft", "in", "m", "cm"};
    return IsKnownUnit(unit) ? names[unit] : "---";
}

double RulerStep(int32_t unit)
{
    switch (unit)
    {
    case kMilliseconds:
    case kFeet: return 100.0;
    case kMicroseconds: return 100000.0;
    case kInches: return 1000.0;
    case kMetres: return 25.0;
    case kCentimetres: return 2500.0;
    default: return 0.0;
    }
}
} // namespace qx::delay
