#pragma once
// Ids of the output EQ window's own parameters (OutputEqParams).

#include <cstdint>

namespace qx::OutputEqId {
/** The selected output, 0..5. */
inline constexpr int32_t CurActiveChannel = 0;
/** The selected output's colour index, 0..5. */
inline constexpr int32_t CurActiveColor = 1;
/** 0: the graph shows +-24 dB (range 25.5); 1: +-12 dB (range 12.75). */
inline constexpr int32_t dBRangeToggle = 2;
/** The selected band (0..4) of output n (ids + n, n = 0..5). */
inline constexpr int32_t Focus = 10;
/** 1 while band k of output n is a LOPASS or HIPASS at "12 dB/oct" (ids + 5 n + k). */
inline constexpr int32_t PassSlope = 20;

/** Draw type of band k in the draw group "FilterGroup<n+1>" ("DrawTypeBand<k+1>", id = k). */
inline constexpr int32_t DrawTypeBand = 0;

inline constexpr int32_t FocusId(int output) { return Focus + output; }
inline constexpr int32_t PassSlopeId(int output, int band) { return PassSlope + 5 * output + band; }
} // namespace qx::OutputEqId
