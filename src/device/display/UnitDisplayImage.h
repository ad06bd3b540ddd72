#pragma once
// The picture of the unit's front-panel display: 192 x 38 RGB pixels. The unit's own display
// (192 x 34) is mirrored into its top rows from DisplayBlock packets; the front-panel view
// draws the picture. Plain bytes, no GUI types.
//
// Threads: written by the link's receive thread, read by the GUI; every access takes the
// image's lock, and revision() tells a reader whether anything changed since it last looked.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace qx {

struct DisplayRGB
{
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const DisplayRGB&) const = default;
};

class UnitDisplayImage
{
public:
    static constexpr int kWidth = 192;
    static constexpr int kHeight = 38;
    /** Rows 0 ... 33 belong to the unit's display; the rest of the picture is the editor's. */
    static constexpr int kUnitRows = 34;
    static constexpr DisplayRGB kLit{160, 220, 230};
    static constexpr DisplayRGB kBackground{45, 112, 165};

    /** Starts all background. */
    UnitDisplayImage();

    /** Paints the unit's rows in the background colour (the link went away). */
    void clearUnitArea();
    /** Paints 8 pixels of a unit row from `column` rightwards, bit 7 first: set -> lit, clear
        -> background. Pixels outside the unit's rows or past the right edge are left out. */
    void drawBits(int row, int column, uint8_t bits);

    /** Background for coordinates outside the picture. */
    DisplayRGB pixel(int x, int y) const;
    void setPixel(int x, int y, DisplayRGB colour);
    bool isBackground(int x, int y) const { return pixel(x, y) == kBackground; }

    /** The whole picture, row by row, 3 bytes per pixel. */
    std::vector<uint8_t> snapshot() const;
    /** Copies into `rgb` (kWidth x kHeight x 3 bytes, row by row) the rows that changed since
        the reader's `seen` revisions, which it brings up to date; returns the first and last row
        copied, or {kHeight, -1} when none changed. A reader that starts with `seen` all 0 gets
        every row once. */
    std::pair<int, int> copyChangedRows(std::array<uint32_t, kHeight>& seen, uint8_t* rgb) const;
    /** Grows with every change of a pixel; drawing what is already there is no change. */
    uint32_t revision() const { return revision_.load(std::memory_order_acquire); }

private:
    /** Under the lock: row y changed. */
    void markRow(int y);

    mutable std::mutex mutex_;
    std::array<DisplayRGB, size_t(kWidth) * kHeight> pixels_;
    std::array<uint32_t, kHeight> rowRevision_{};
    std::atomic<uint32_t> revision_{0};
};

/** The picture the application shows, one per process. */
UnitDisplayImage& unitDisplayImage();

} // namespace qx
