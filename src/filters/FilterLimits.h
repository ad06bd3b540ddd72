#pragma once
// Fixed numbers of the editor's response drawing: one sample rate for every design and the size
// limits of a graph's curve set.

namespace qx {

/** Every band is designed and evaluated at this rate; nothing is ever sent to the unit. */
constexpr float kDrawSampleRate = 48000.0f;
constexpr double kDrawNyquist = 24000.0;

constexpr int kMaxBands = 90;
constexpr int kMaxColumns = 1026;

constexpr double kMinDbRange = 1.0;
constexpr double kMaxDbRange = 48.0;
constexpr double kDefaultDbRange = 20.0;

/** Lowest frequency of every graph, at column 0. */
constexpr float kGridLowHz = 20.0f;
constexpr float kGridTopHz = 20000.0f;
/** Top of the grid for a graph whose first band has no frequency. */
constexpr float kGridTopNoFrequencyHz = 24000.0f;

} // namespace qx
