#pragma once
// Ids of the frequency response window's own parameters (FreqRespParams).

#include <cstdint>

namespace qx::FreqRespId {
/** The draw type every graphic band is drawn with (2, peaking). */
inline constexpr int32_t GraphicDrawType = 0;
/** The draw Q every graphic band is drawn with. */
inline constexpr int32_t GraphicDrawQ = 1;
/** The constant 0 dB gain of the crossover bands. */
inline constexpr int32_t CrossoverGain = 2;
/** The constant "on" of the crossover bands (0: the graphs' on switches are bypass-like). */
inline constexpr int32_t CrossoverOn = 3;
/** The constant "off" of the bands of an input that is not routed to an output (1). */
inline constexpr int32_t BandOff = 4;
/** The rows' shared dB range button: 0 spans +-24 dB (range 25.5), 1 +-12 dB (12.75). */
inline constexpr int32_t dBRangeToggle = 5;

/** Band state of output n's (0..5) own band m (0..4). */
constexpr int32_t OutputBandState(int output, int band) { return 100 + 5 * output + band; }
/** Band state of graphic band l (0..30) of input j (0..1) in output n's row. */
constexpr int32_t GraphicBandState(int output, int input, int band) { return 1000 + 32 * (2 * output + input) + band; }
/** Band state of parametric band k (0..9, 0 the high-pass) of input j in output n's row. */
constexpr int32_t ParametricBandState(int output, int input, int band)
{
    return 2000 + 16 * (2 * output + input) + band;
}
} // namespace qx::FreqRespId
