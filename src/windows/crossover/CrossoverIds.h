#pragma once
// Ids of the crossover window's own parameters (group "crossover"; never saved or sent). Pass
// them to the group's FindParam; other windows find the draw parameters by these ids or by
// their paths ("crossover\HPFTypeCh%d" ...).

#include <cstdint>

namespace qx::CrossoverId {
/** Output n = 1 ... 6: draw type and draw Q of its high-pass and low-pass filter. */
constexpr int32_t HPFTypeCh(int n) { return 100 * n + 0; }
constexpr int32_t HPFQCh(int n) { return 100 * n + 1; }
constexpr int32_t LPFTypeCh(int n) { return 100 * n + 2; }
constexpr int32_t LPFQCh(int n) { return 100 * n + 3; }
/** Output n's crossover delay in unit 1 ... 5 (us, ft, in, m, cm). */
constexpr int32_t DelayUnit(int n, int unit) { return 100 * n + 10 + unit; }
/** The constant 0 dB gain and the constant "on" every crossover band is drawn with. */
inline constexpr int32_t constantGain = 1;
inline constexpr int32_t constantOn = 2;
/** The dB range toggle (0..1). */
inline constexpr int32_t dBRange = 3;
} // namespace qx::CrossoverId
