#pragma once
// A 5 x 7 pixel font for the unit's display: digits, capitals (small letters print as
// capitals) and common punctuation, one character every 6 pixels.

#include <cstdint>

namespace qx::sim {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;

/** Seven rows of the glyph, bit 4 = leftmost pixel; unknown characters print as '?'. */
const uint8_t* glyphRows(char c);

} // namespace qx::sim
