#pragma once
// Ids of the configuration window's own parameters (group "ConfigWindow", never saved or sent):
// the config lights, one per output and band.

#include <cstdint>

namespace qx::ConfigWindowId {
inline constexpr int32_t kOutputCount = 6;
inline constexpr int32_t kBandCount = 4;
/** Bands of a lamp row, left to right. */
enum Band : int32_t
{
    Sub = 0,
    Lo = 1,
    Mid = 2,
    Hi = 3,
};
/** Light of output 0 ... 5 and band: 1 while the output carries that band. */
inline constexpr int32_t Light(int32_t output, int32_t band) { return output * kBandCount + band; }
} // namespace qx::ConfigWindowId
