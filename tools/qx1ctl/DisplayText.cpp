/*
 * Packs each two-by-two block of display pixels into four bits that pick the matching block
 * character, row by row.
 */
#include "DisplayText.h"

#include "device/display/UnitDisplayImage.h"

namespace qx::ctl {
namespace {

// Indexed by lit quadrants: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr const char* kQuadrants[16] = {" ", "▘", "▝", "▀", "▖", "▌", "▞", "▛", "▗", "▚", "▐", "▜", "▄", "▙", "▟", "█"};

} // namespace

XList<XString> DisplayAsText(const qx::UnitDisplayImage& display)
{
    using Image = qx::UnitDisplayImage;
    XList<XString> rows;
    for (int y = 0; y < Image::kUnitRows; y += 2)
    {
        XString row;
        for (int x = 0; x < Image::kWidth; x += 2)
        {
            int bits = 0;
            bits |= display.isBackground(x, y) ? 0 : 1;
            bits |= display.isBackground(x + 1, y) ? 0 : 2;
            // The row limit is tested before the pixel is read, so a missing lower row counts as
            // unlit. Upper left and lower right lit give 1 + 8 = 9, "▚".
            bits |= y + 1 >= Image::kUnitRows || display.isBackground(x, y + 1) ? 0 : 4;
            bits |= y + 1 >= Image::kUnitRows || display.isBackground(x + 1, y + 1) ? 0 : 8;
            row += kQuadrants[bits];
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace qx::ctl
