/*
 * Plays the unit's boot loader: packets come in through handle and go back as ACK, NAK or page
 * contents, each with a delay, while the flash model is changed. An exchange runs over several
 * packets, a command, then an address or sector, then data for writes, and step_ remembers which
 * is due next. Written pages are recorded on the way, and updateComplete compares that record with
 * the pages a full update needs. Fault settings can spoil answers, refuse chosen pages or slow the
 * flash down.
 */
#include "BootLoader.h"

#include <cstring>

namespace qx::sim {
namespace {

constexpr int kSectorEraseMs = 20;
constexpr int kChipEraseMs = 100;

// Least significant byte first: 0x10 0x01 0x00 0x00 gives 0x110 = 272. Each byte is widened before
// the shift so that the top one cannot overflow a signed int.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Regions a complete update writes: (first sector, first page, page count).
struct Region
{
    int sector, page, pages;
};
// Sizes are rounded up to whole 256-byte pages: 142040 bytes take 555 pages, 259248 take 1013 and
// 660 take 3.
constexpr Region kRegions[] = {
    {0, 0, (142040 + 255) / 256},  // DSP code
    {11, 0, (259248 + 255) / 256}, // factory preset data
    {15, 0, (660 + 255) / 256},    // amplifier table
};
// Controller pages hold 128 bytes, so 58432 bytes, which is 456.5 pages, count as 457.
constexpr int kControllerImagePages = (58432 + 127) / 128;

} // namespace

// Starts a new session: the expected step and the record of writes are cleared, while the flash
// contents and the dirty mark stay.
void BootLoader::reset()
{
    step_ = Step::Command;
    startRequested_ = false;
    erased_ = false;
    userAreaErased_ = false;
    written_.reset();
    ctrlWritten.reset();
}

XList<uint8_t> BootLoader::text(const char* s) { return XList<uint8_t>(s, s + std::strlen(s)); }

BootReply BootLoader::ack() const
{
    // With the garbage fault on, the answer is neither ACK nor NAK, but the action behind it has
    // still been carried out.
    BootReply r{text("ACK"), 0};
    if (faults_.settings.garbage)
        r.bytes = text("?#!");
    return r;
}

BootReply BootLoader::nak() const { return BootReply{text("NAK"), 0}; }

// Reading clears the mark, so each batch of flash changes is reported once.
bool BootLoader::takeDirty()
{
    const bool d = dirty;
    dirty = false;
    return d;
}

bool BootLoader::updateComplete() const
{
    // Pages are numbered through the whole flash as sector * kFlashPagesPerSector + page, so a
    // region may run on past the sector it starts in. Whether a page was written counts here, not
    // what it contains.
    for (const Region& r : kRegions)
        for (int i = 0; i < r.pages; ++i)
            if (!written_.test(size_t(r.sector * kFlashPagesPerSector + r.page + i)))
                return false;
    for (int p = kControllerFirstAppPage; p < kControllerFirstAppPage + kControllerImagePages; ++p)
        if (!ctrlWritten.test(size_t(p)))
            return false;
    return true;
}

XList<BootReply> BootLoader::command(uint8_t cmd)
{
    const FaultSettings& f = faults_.settings;
    switch (cmd)
    {
    case 0x03: step_ = Step::CtrlAddress; return {ack()};
    case 0x02: step_ = Step::CtrlVerify; return {ack()};
    case 0x06: step_ = Step::FlashAddress; return {ack()};
    case 0x05: step_ = Step::FlashRead; return {ack()};
    case 0x08:
    {
        flash_.eraseAll();
        erased_ = dirty = userAreaErased_ = true;
        BootReply status = ack();
        status.delayMs = kChipEraseMs + f.slowFlashMs;
        // An erase is answered twice: at once to accept the command, then with a status once the
        // erase time plus any slowdown has passed.
        return {ack(), status};
    }
    case 0x09: step_ = Step::EraseSector; return {ack()};
    case 0x0A: startRequested_ = true; return {ack()};
    default: return {nak()};
    }
}

XList<BootReply> BootLoader::handle(const uint8_t* data, size_t n)
{
    const FaultSettings& f = faults_.settings;
    const Step step = step_;
    // Falls back to waiting for a command before anything is checked, so a refused packet ends its
    // exchange and the sender must start again with a command byte.
    step_ = Step::Command;
    if (data == nullptr || n == 0)
        return {nak()};
    switch (step)
    {
    case Step::Command:
        // A command travels as one byte; a 32-bit form with the upper bytes clear is accepted too.
        if (n == 1 || (n == 4 && data[1] == 0 && data[2] == 0 && data[3] == 0))
            return command(data[0]);
        return {nak()};
    case Step::CtrlAddress:
    {
        if (n != 8)
            return {nak()};
        const uint32_t page = le32(data), count = le32(data + 4);
        // Accepts application pages only, and a count of exactly one page size; pages below
        // kControllerFirstAppPage are refused.
        if (page < uint32_t(kControllerFirstAppPage) || page >= uint32_t(kControllerPages) ||
            count != uint32_t(kControllerPageSize))
            return {nak()};
        page_ = int(page);
        step_ = Step::CtrlData;
        return {ack()};
    }
    case Step::CtrlData:
        // A packet may be shorter than a page but not longer. The next page needs a new command
        // and address, since step_ is already back at Command.
        if (n > size_t(kControllerPageSize) || page_ == f.nakControllerPage)
            return {nak()};
        flash_.writeControllerPage(page_, data, n);
        ctrlWritten.set(size_t(page_));
        erased_ = dirty = true;
        return {ack()};
    case Step::CtrlVerify:
    {
        if (n != 4 || le32(data) >= uint32_t(kControllerPages))
            return {nak()};
        const int page = int(le32(data));
        const uint8_t* p = flash_.controllerPage(page);
        // The reply holds a copy of the page, so the corruption fault below spoils what is read
        // back and not the flash itself.
        BootReply r{XList<uint8_t>(p, p + kControllerPageSize), 0};
        if (page == f.corruptControllerPage)
            r.bytes[5] ^= 0x5A;
        return {r};
    }
    case Step::FlashAddress:
    {
        if (n != 8 || le32(data) >= uint32_t(kFlashSectors) || le32(data + 4) >= uint32_t(kFlashPagesPerSector))
            return {nak()};
        sector_ = int(le32(data));
        page_ = int(le32(data + 4));
        step_ = Step::FlashData;
        return {ack()};
    }
    case Step::FlashData:
    {
        if (n > size_t(kFlashPageSize) || (sector_ == f.nakSector && page_ == f.nakPage))
        {
            // The refusal is delayed like a success, so a slow flash shows in both answers.
            BootReply r = nak();
            r.delayMs = f.slowFlashMs;
            return {r};
        }
        flash_.programPage(sector_, page_, data, n);
        // Uses the same running page number as updateComplete; the two must stay alike or finished
        // updates would look incomplete.
        written_.set(size_t(sector_ * kFlashPagesPerSector + page_));
        dirty = true;
        BootReply r = ack();
        r.delayMs = f.slowFlashMs;
        return {r};
    }
    case Step::FlashRead:
    {
        if (n != 8 || le32(data) >= uint32_t(kFlashSectors) || le32(data + 4) >= uint32_t(kFlashPagesPerSector))
            return {nak()};
        const int sector = int(le32(data)), page = int(le32(data + 4));
        const uint8_t* p = flash_.page(sector, page);
        BootReply r{XList<uint8_t>(p, p + kFlashPageSize), 0};
        if (sector == f.corruptSector && page == f.corruptPage)
            r.bytes[17] ^= 0xA5;
        return {r};
    }
    case Step::EraseSector:
    {
        if (n != 4 || le32(data) >= uint32_t(kFlashSectors))
            return {nak()};
        const int sector = int(le32(data));
        flash_.eraseSector(sector);
        erased_ = dirty = true;
        // Sectors 5 to 10 are the user area. Erasing any one of them sets the mark, as the full
        // chip erase does.
        if (sector >= 5 && sector <= 10)
            userAreaErased_ = true;
        BootReply status = ack();
        status.delayMs = kSectorEraseMs + f.slowFlashMs;
        return {ack(), status};
    }
    }
    return {nak()};
}

} // namespace qx::sim
