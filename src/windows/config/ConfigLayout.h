#pragma once
// Where the configuration window's pieces sit (window coordinates, that is background picture
// coordinates). The routing, destination and light rows share one row grid.

namespace qx::ConfigLayout {
inline constexpr int kTitleY = 17;
inline constexpr int kTitleHeight = 20;
/** Top of output row k's band (30 pixels high). */
inline constexpr int RowTop(int k) { return 58 + 34 * k; }
inline constexpr int kRowHeight = 30;
} // namespace qx::ConfigLayout
