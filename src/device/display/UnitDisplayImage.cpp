/*
 * Keeps the display picture as an array of colours plus one revision number per row. Writers
 * change pixels under the lock and stamp a row only when a pixel in it really differs. Readers
 * either take the whole picture or hand in the row numbers they last saw and get just the rows
 * whose number has moved on.
 */
#include "device/display/UnitDisplayImage.h"

#include <algorithm>

namespace qx {

UnitDisplayImage::UnitDisplayImage()
{
    pixels_.fill(kBackground);
    // Every row counts as changed once, so that a first reader copies the whole picture.
    rowRevision_.fill(1);
    revision_ = 1;
}

// Stamps the row with the new total: fetch_add returns the old value, so with revision 1 the first
// changed row gets 2. Call it after the pixels are written, with the lock held.
void UnitDisplayImage::markRow(int y)
{
    rowRevision_[size_t(y)] = revision_.fetch_add(1, std::memory_order_acq_rel) + 1;
}

void UnitDisplayImage::clearUnitArea()
{
    std::lock_guard lock(mutex_);
    for (int y = 0; y < kUnitRows; ++y)
    {
        DisplayRGB* line = pixels_.data() + size_t(y) * kWidth;
        if (std::any_of(line, line + kWidth, [](const DisplayRGB& p) { return p != kBackground; }))
        {
            std::fill(line, line + kWidth, kBackground);
            markRow(y);
        }
    }
}

void UnitDisplayImage::drawBits(int row, int column, uint8_t bits)
{
    if (row < 0 || row >= kUnitRows || column < 0 || column >= kWidth)
        return;
    std::lock_guard lock(mutex_);
    DisplayRGB* line = pixels_.data() + size_t(row) * kWidth;
    bool changed = false;
    // Stops at the right edge: column 188 paints only bits 7 to 4, into columns 188 to 191.
    for (int b = 0; b < 8 && column + b < kWidth; ++b)
    {
        const DisplayRGB colour = (bits & (0x80 >> b)) != 0 ? kLit : kBackground;
        // Must compare before the next line overwrites the old colour.
        changed = changed || line[column + b] != colour;
        line[column + b] = colour;
    }
    // The unit sends its whole display again and again; only what differs counts as a change,
    // so that a picture that stays the same costs its viewers nothing.
    if (changed)
        markRow(row);
}

DisplayRGB UnitDisplayImage::pixel(int x, int y) const
{
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
        return kBackground;
    std::lock_guard lock(mutex_);
    return pixels_[size_t(y) * kWidth + size_t(x)];
}

void UnitDisplayImage::setPixel(int x, int y, DisplayRGB colour)
{
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
        return;
    std::lock_guard lock(mutex_);
    DisplayRGB& p = pixels_[size_t(y) * kWidth + size_t(x)];
    if (p == colour)
        return;
    p = colour;
    markRow(y);
}

std::vector<uint8_t> UnitDisplayImage::snapshot() const
{
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 3);
    std::lock_guard lock(mutex_);
    for (const DisplayRGB& p : pixels_)
    {
        out.push_back(p.r);
        out.push_back(p.g);
        out.push_back(p.b);
    }
    return out;
}

// Rows between the first and last returned may be unchanged and are not written: changes in rows 3
// and 7 return {3, 7} but leave 4 to 6 alone. So `rgb` must still hold the copy that `seen`
// describes.
std::pair<int, int> UnitDisplayImage::copyChangedRows(std::array<uint32_t, kHeight>& seen, uint8_t* rgb) const
{
    int first = kHeight, last = -1;
    std::lock_guard lock(mutex_);
    for (int y = 0; y < kHeight; ++y)
    {
        if (seen[size_t(y)] == rowRevision_[size_t(y)])
            continue;
        seen[size_t(y)] = rowRevision_[size_t(y)];
        first = std::min(first, y);
        last = y;
        const DisplayRGB* line = pixels_.data() + size_t(y) * kWidth;
        uint8_t* out = rgb + size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x, out += 3)
        {
            out[0] = line[x].r;
            out[1] = line[x].g;
            out[2] = line[x].b;
        }
    }
    return {first, last};
}

UnitDisplayImage& unitDisplayImage()
{
    // Built on the first call; C++ makes that initialisation thread-safe.
    static UnitDisplayImage image;
    return image;
}

} // namespace qx
