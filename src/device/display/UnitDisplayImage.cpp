/*
 * Keeps the picture as one row-major pixel array behind a mutex; writers change it in place, and
 * readers take one pixel or a copy of everything. Each writer raises the revision while still
 * holding the lock, so a reader who sees the new number and then locks gets the finished pixels.
 */
#include "device/display/UnitDisplayImage.h"

namespace qx {

UnitDisplayImage::UnitDisplayImage() { pixels_.fill(kBackground); }

void UnitDisplayImage::clearUnitArea()
{
    std::lock_guard lock(mutex_);
    std::fill(pixels_.begin(), pixels_.begin() + size_t(kWidth) * kUnitRows, kBackground);
    revision_.fetch_add(1, std::memory_order_acq_rel);
}

void UnitDisplayImage::drawBits(int row, int column, uint8_t bits)
{
    if (row < 0 || row >= kUnitRows || column < 0 || column >= kWidth)
        return;
    std::lock_guard lock(mutex_);
    DisplayRGB* line = pixels_.data() + size_t(row) * kWidth;
    // With bits 0xA0 at column 190, pixel 190 is lit, pixel 191 becomes background and the other
    // six bits are dropped at the right edge.
    for (int b = 0; b < 8 && column + b < kWidth; ++b)
        line[column + b] = (bits & (0x80 >> b)) != 0 ? kLit : kBackground;
    revision_.fetch_add(1, std::memory_order_acq_rel);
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
    pixels_[size_t(y) * kWidth + size_t(x)] = colour;
    revision_.fetch_add(1, std::memory_order_acq_rel);
}

std::vector<uint8_t> UnitDisplayImage::snapshot() const
{
    std::vector<uint8_t> out;
    // The array's size is fixed, so room for the 21,888 bytes (192 x 38 x 3) is reserved before
    // locking and the allocation does not hold up a writer.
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

UnitDisplayImage& unitDisplayImage()
{
    static UnitDisplayImage image;
    return image;
}

} // namespace qx
