#pragma once
// Ids of the system overview's own parameters (group "SystemOverview"; never saved or sent).
// Pass them to the group's FindParam.

#include <cstdint>

namespace qx::OverviewId {
/** Draw type of band k (0 = high-pass ... 9) of input c's parametric EQ (c 0..1). */
constexpr int32_t PeqDrawType(int input, int band) { return 100 + 10 * input + band; }
/** Draw type of band k (0..4) of output n's EQ (n 0..5). */
constexpr int32_t OutEqDrawType(int output, int band) { return 200 + 5 * output + band; }
/** Centre frequency of graphic band m (0..30). */
constexpr int32_t GeqFrequency(int band) { return 300 + band; }
/** The draw Q and draw type every graphic band of the overview is drawn with. */
inline constexpr int32_t GeqDrawQ = 1;
inline constexpr int32_t GeqDrawType = 2;
/** A constant 1: the "on" of a band whose whole section is bypassed (bands' on switches are
    bypass switches, 1 = off). */
inline constexpr int32_t BandOff = 3;
} // namespace qx::OverviewId
