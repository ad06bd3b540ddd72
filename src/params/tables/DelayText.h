#pragma once
// Delay values shown as time or as the distance sound travels in that time.

#include "params/ParamDesc.h"

namespace qx {

/** Format hook: the text of delay t (ms) in the display unit chosen for this delay's id. */
const char* DelayText(XParam* param, double value, ParamUserWord user);

/** The same text for an explicit unit (0 ms, 1 us, 2 feet, 3 inch, 4 m, 5 cm) and temperature in degrees C. */
const char* FormatDelay(double milliseconds, int unit, double celsius);

} // namespace qx
