#pragma once
// Where a level lands in an EQ graph: the graph's inner area is its bounds less a 2-pixel
// inset on every side, 0 dB lies on the inner area's middle row, and a level is moved from it
// by the same scaled and truncated pixels as a band's curve, so that grid lines drawn with
// these rows (in a window's picture, say) lie exactly where the curves cross those levels.

namespace qx {

/** The inset of a graph's inner area on every side, in pixels. */
inline constexpr int kGraphInset = 2;

/** The inner height of a graph of the given bounds height. */
int graphInnerHeight(int boundsHeight);

/** The row (from the top of the graph's bounds) of a level in dB, for a graph showing
    ±dbRange dB; positive levels lie above 0 dB. */
int graphLevelRow(double db, double dbRange, int boundsHeight);

} // namespace qx
