#pragma once
// Ids of the delay windows' own parameters (groups "InputDelay" and "OutputDelay"; never saved
// or sent). Pass them to the group's FindParam.

#include <cstdint>

namespace qx::DelayWindowId {
/** The delay of channel (0-based) in unit 1 ... 5 (us, ft, in, m, cm). */
constexpr int32_t UnitValue(int channel, int unit) { return 10 * (channel + 1) + unit; }
/** "InputDelay\delayLinkFlag": the input linking window's delay link (0..1). */
inline constexpr int32_t delayLinkFlag = 100;
/** "InputDelay\linkDisplayState": 2 inputs linked, 1 delay link on, 0 off. */
inline constexpr int32_t linkDisplayState = 101;
/** "OutputDelay\connectLinked": the output window's "connect linked" check box (0..1). */
inline constexpr int32_t connectLinked = 102;
} // namespace qx::DelayWindowId
