/*
 * Keeps the serial flash and the controller flash as two flat byte arrays, each with its own write
 * rule: a serial flash page can only lose bits until it is erased, while a controller page is
 * replaced whole. Numbers are checked before an offset is computed; a bad one makes a write return
 * false and a read return null. The read pointers lead straight into the arrays, so later writes
 * show through them.
 */
#include "FlashModel.h"

#include <algorithm>

namespace qx::sim {

FlashModel::FlashModel()
    : flash_(size_t(kFlashSectors) * kFlashPagesPerSector * kFlashPageSize, 0xFF),
      controller_(size_t(kControllerPages) * kControllerPageSize, 0xFF)
{
    factoryFill();
}

void FlashModel::factoryFill()
{
    // A fixed pseudo-random image: writing over it without erasing fails verification, as it
    // would on the real part.
    uint32_t x = 0x2545F491u;
    for (auto& b : flash_)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    // The value is cut to 8 bits, so the pattern repeats every 256 bytes, that is every two
    // controller pages.
    for (size_t i = 0; i < controller_.size(); ++i)
        controller_[i] = uint8_t(i * 7 + 3);
}

void FlashModel::eraseAll() { std::fill(flash_.begin(), flash_.end(), uint8_t(0xFF)); }

bool FlashModel::eraseSector(int sector)
{
    if (sector < 0 || sector >= kFlashSectors)
        return false;
    const size_t size = size_t(kFlashPagesPerSector) * kFlashPageSize;
    std::fill_n(flash_.begin() + std::ptrdiff_t(size_t(sector) * size), size, uint8_t(0xFF));
    return true;
}

bool FlashModel::programPage(int sector, int pageNo, const uint8_t* data, size_t n)
{
    if (!validPage(sector, pageNo) || n > size_t(kFlashPageSize))
        return false;
    // Sector 1, page 2 starts at (256 + 2) * 256 = 66048.
    uint8_t* p = flash_.data() + (size_t(sector) * kFlashPagesPerSector + size_t(pageNo)) * kFlashPageSize;
    // Programming 0x3C over 0xF0 leaves 0x30; bytes from n on keep their contents.
    for (size_t i = 0; i < n; ++i)
        p[i] &= data[i];
    return true;
}

const uint8_t* FlashModel::page(int sector, int pageNo) const
{
    if (!validPage(sector, pageNo))
        return nullptr;
    return flash_.data() + (size_t(sector) * kFlashPagesPerSector + size_t(pageNo)) * kFlashPageSize;
}

bool FlashModel::writeControllerPage(int pageNo, const uint8_t* data, size_t n)
{
    if (pageNo < kControllerFirstAppPage || pageNo >= kControllerPages || n > size_t(kControllerPageSize))
        return false;
    uint8_t* p = controller_.data() + size_t(pageNo) * kControllerPageSize;
    // After a short write the rest of the page reads 0xFF, not its old contents.
    std::fill_n(p, kControllerPageSize, uint8_t(0xFF));
    std::copy_n(data, n, p);
    return true;
}

const uint8_t* FlashModel::controllerPage(int pageNo) const
{
    if (pageNo < 0 || pageNo >= kControllerPages)
        return nullptr;
    return controller_.data() + size_t(pageNo) * kControllerPageSize;
}

} // namespace qx::sim
