#pragma once
// Ids of the input graphic EQ window's own parameters (GraphicEqParams).

#include <cstdint>

namespace qx::GraphicEqId {
/** Selected input tab: 0 = A, 1 = B. */
inline constexpr int32_t CurActiveChannel = 0;
/** 0: the graphs show +-24 dB (range 25.5); 1: +-12 dB (range 12.75). */
inline constexpr int32_t dBRangeToggle = 1;
/** Whether the graphs add the input's parametric bands. */
inline constexpr int32_t ShowPEQ = 2;
/** 2: inputs linked, 1: graphic EQ link on, 0: off. */
inline constexpr int32_t LinkDisplayState = 3;
/** The graphic EQ link, mirrored from the input linking window. */
inline constexpr int32_t GEQLinkOn = 4;
/** The draw type of every graphic band (2). */
inline constexpr int32_t GEQDrawType = 5;
/** Draw Q of graphic band m of input A / B (ids + m). */
inline constexpr int32_t DrawQA = 100;
inline constexpr int32_t DrawQB = 200;
/** Overlay switch of parametric band k of input A / B (ids + k): 1 (off) unless the overlay
    is shown and the input's parametric EQ is on, then the band's own bypass. */
inline constexpr int32_t OverlayA = 300;
inline constexpr int32_t OverlayB = 320;
/** Draw type of parametric band k of input A / B (ids + k), from its type and slope. */
inline constexpr int32_t OverlayDrawA = 340;
inline constexpr int32_t OverlayDrawB = 360;
/** Centre frequency of graphic band m in the "GEQFrequencies" group (id = m). */
inline constexpr int32_t CentreFreq = 0;

inline constexpr int32_t DrawQId(int input, int band) { return (input == 0 ? DrawQA : DrawQB) + band; }
inline constexpr int32_t OverlayId(int input, int band) { return (input == 0 ? OverlayA : OverlayB) + band; }
inline constexpr int32_t OverlayDrawId(int input, int band)
{
    return (input == 0 ? OverlayDrawA : OverlayDrawB) + band;
}
} // namespace qx::GraphicEqId
