#pragma once
// The unit's two memories the boot loader writes: the serial flash (16 sectors of 256 pages of
// 256 bytes, NOR behaviour: programming only clears bits, erasing sets them) and the
// controller's own flash (512 pages of 128 bytes, each write replaces a whole page).

#include "runtime/XTypes.h"

#include <cstdint>

namespace qx::sim {

constexpr int kFlashSectors = 16;
constexpr int kFlashPagesPerSector = 256;
constexpr int kFlashPageSize = 256;
constexpr int kControllerPages = 512;
constexpr int kControllerPageSize = 128;
/** Pages below this hold the boot loader itself and are never overwritten. */
constexpr int kControllerFirstAppPage = 54;

class FlashModel
{
public:
    FlashModel();

    /** Contents of a unit that left the factory: old firmware everywhere, not erased. */
    void factoryFill();

    void eraseAll();
    bool eraseSector(int sector);
    /** Programs up to 256 bytes at the start of a page (bits can only go from 1 to 0). */
    bool programPage(int sector, int page, const uint8_t* data, size_t n);
    const uint8_t* page(int sector, int page) const;

    bool writeControllerPage(int page, const uint8_t* data, size_t n);
    const uint8_t* controllerPage(int page) const;

    static bool validPage(int sector, int page)
    {
        return sector >= 0 && sector < kFlashSectors && page >= 0 && page < kFlashPagesPerSector;
    }

    XList<uint8_t>& flashBytes() { return flash_; }
    XList<uint8_t>& controllerBytes() { return controller_; }
    const XList<uint8_t>& flashBytes() const { return flash_; }
    const XList<uint8_t>& controllerBytes() const { return controller_; }

private:
    XList<uint8_t> flash_;
    XList<uint8_t> controller_;
};

} // namespace qx::sim
