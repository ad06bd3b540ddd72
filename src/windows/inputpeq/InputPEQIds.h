#pragma once
// Ids of the input parametric EQ window's own parameters (InputPEQParams).

#include <cstdint>

namespace qx::InputPEQId {
/** Selected input tab: 0 = A, 1 = B. */
inline constexpr int32_t CurActiveChannel = 0;
/** 0: the graphs show +-24 dB (range 25.5); 1: +-12 dB (range 12.75). */
inline constexpr int32_t dBRangeToggle = 1;
/** The selected band (0 = high-pass, 1..9) of input A and of input B. */
inline constexpr int32_t CurFilterFocusA = 2;
inline constexpr int32_t CurFilterFocusB = 3;
/** 2: inputs linked, 1: parametric EQ link on, 0: off. */
inline constexpr int32_t LinkDisplayState = 4;
/** The parametric EQ link when no input linking window provides one. */
inline constexpr int32_t PEQLinkOn = 5;
/** 1 while band k of input A / B is a LOPASS or HIPASS at "12 dB/oct" (ids + k). */
inline constexpr int32_t PassSlopeA = 10;
inline constexpr int32_t PassSlopeB = 20;

/** Draw type of band k in the draw groups "PEQDrawChA" / "PEQDrawChB" (id = k). */
inline constexpr int32_t DrawType = 0;

inline constexpr int32_t FocusId(int input) { return input == 0 ? CurFilterFocusA : CurFilterFocusB; }
inline constexpr int32_t PassSlopeId(int input, int band) { return (input == 0 ? PassSlopeA : PassSlopeB) + band; }
} // namespace qx::InputPEQId
