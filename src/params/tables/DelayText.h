#pragma once
// Delay values shown as time or as the distance sound travels in that time.

#include "params/ParamDesc.h"

namespace qx {

/** Format hook: the text of delay t (ms) in the display unit chosen for this delay's id. */
const char* DelayText(XParam* param, double value, ParamUserWord user);

/** Text reader: a typed delay in any of the display units ("10 ms", "350 us", "3.4 m", "12 feet",
    "40 inch", "75 cm", "0.01 s"); a bare number is in the unit the delay is shown in. */
bool DelayFromText(XParam* param, const char* text, double* value);

/** The milliseconds of a typed delay for an explicit display unit and temperature. */
bool ReadDelay(const char* text, int unit, double celsius, double* milliseconds);

/** The same text for an explicit unit (0 ms, 1 us, 2 feet, 3 inch, 4 m, 5 cm) and temperature in degrees C. */
const char* FormatDelay(double milliseconds, int unit, double celsius);

} // namespace qx
