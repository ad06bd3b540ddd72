/*
 * Runs the boot-loader exchanges over the USB pipe, split between a requesting thread and the USB
 * worker. A request method fills a Request, and begin() stores it under the manager's lock and
 * turns boot-loader mode on; the worker's bootLoaderStep() copies it, runs the matching exchange
 * and sets it back to idle. Results return through the manager's error text, the count of finished
 * units and, for sector erases, the sectorDone flag. There is one request slot, so an operation
 * has to end before the next is requested.
 */
#include "device/firmware/UsbBootLoader.h"

#include "device/LinkTiming.h"
#include "device/usb/UsbDeviceManager.h"
#include "platform/CFCPipeUSB.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XThread.h"

#include <chrono>
#include <poll.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qx {
namespace {
// One flag for the whole process, separate from the manager's boot-loader mode: the UsbBootLoader
// methods neither read nor set it.
std::atomic<bool> gInBootLoaderMode{false};
}
bool InBootLoaderMode() { return gInBootLoaderMode.load(); }
void SetInBootLoaderMode(bool on) { gInBootLoaderMode.store(on); }
} // namespace qx

namespace {

XString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 255 characters is cut off, so keep messages short.
XString Format(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A short write counts as a failure just like an error code, because nothing here sends the rest
// later.
bool Send(CFCPipeUSB& pipe, const void* data, size_t n)
{
    uint32_t written = 0;
    return pipe.write(data, uint32_t(n), written) == CFCPipeUSB::kOk && written == n;
}

bool SendByte(CFCPipeUSB& pipe, uint8_t b) { return Send(pipe, &b, 1); }

// Sends both values little-endian in a single 8-byte write. Page 54 with size 128 goes out as 36
// 00 00 00 80 00 00 00.
bool SendWords(CFCPipeUSB& pipe, uint32_t a, uint32_t b)
{
    uint8_t bytes[8];
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = uint8_t(a >> (8 * i));
        bytes[4 + i] = uint8_t(b >> (8 * i));
    }
    return Send(pipe, bytes, 8);
}

bool SendWord(CFCPipeUSB& pipe, uint32_t a)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(a >> (8 * i));
    return Send(pipe, bytes, 4);
}

using Reply = UsbBootLoader::Reply;
using Clock = std::chrono::steady_clock;

/** Start of every packet of the unit's application (its magic, little-endian). */
constexpr uint8_t kPacketStart[3] = {0xBB, 0x00, 0xAA};

} // namespace

UsbBootLoader::Reply UsbBootLoader::readReply(CFCPipeUSB& pipe, Clock::time_point deadline)
{
    // Rounded up, so that 0.4 ms left still gives a 1 ms read; rounding down would give 0 and
    // count as expired.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return Reply::Failed;
    pipe.setReadTimeout(int(left));
    char r[3];
    if (pipe.readExact(r, 3) != CFCPipeUSB::kOk)
        return Reply::Failed;
    if (std::memcmp(r, "ACK", 3) == 0)
        return Reply::Ack;
    if (std::memcmp(r, "NAK", 3) == 0)
        return Reply::Nak;
    if (std::memcmp(r, "FFF", 3) == 0)
        return Reply::Fff;
    if (std::memcmp(r, kPacketStart, 3) == 0)
    {
        // The unit runs its application (it came back as that, or never left): its packets
        // are no reply, and reading past them would never end.
        applicationAnswered_ = true;
        return Reply::Failed;
    }
    // Callers differ on this value: the loops after page data and in eraseStatus() read on,
    // eraseSector() accepts it for its first two replies, and the other steps treat it as a
    // missing ACK.
    return Reply::Other;
}

UsbBootLoader::Reply UsbBootLoader::readReply(CFCPipeUSB& pipe)
{
    return readReply(pipe, Clock::now() + std::chrono::milliseconds(qx::linkTiming().bootReplyTimeoutMs));
}

UsbBootLoader::UsbBootLoader(UsbDeviceManager& manager) : manager_(manager) { manager_.setBootLoader(this); }

// Leaves boot-loader mode before detaching, so the manager is not left in that mode without a boot
// loader, nor with a pointer to a destroyed one.
UsbBootLoader::~UsbBootLoader()
{
    manager_.setBootLoaderMode(false);
    manager_.setBootLoader(nullptr);
}

void UsbBootLoader::begin(const Request& request)
{
    {
        // The worker copies request_ under the same lock, so it sees either the old request or the
        // whole new one. operation_ is an atomic copy of the operation, which lets isIdle() work
        // without the lock.
        XSmartLock lock(manager_.lock());
        request_ = request;
        operation_ = request.operation;
    }
    applicationAnswered_ = false;
    manager_.setErrorText("");
    manager_.setBootLoaderMode(true);
}

// Starts at page 0 of `sector` and runs on into the following sectors when the data is longer than
// 256 pages. 70000 bytes take 274 pages: 256 in the first sector and 18 in the next.
void UsbBootLoader::flashWrite(const uint8_t* data, size_t length, int32_t sector)
{
    Request r;
    r.operation = kWriteFlash;
    r.flashData = data;
    r.flashLength = length;
    r.sector = sector;
    r.page = 0;
    begin(r);
}

bool UsbBootLoader::controllerWrite(const uint8_t* data, size_t length)
{
    // The + 1 makes room for a partial last page and is counted even when there is none. The
    // largest length accepted is 58623 bytes: 54 + 457 + 1 = 512, and its last page is 511. On
    // refusal no request is made.
    if (kControllerStartPage + int64_t(length / kControllerPageSize) + 1 > kControllerPageLimit)
    {
        manager_.setErrorText("The selected starting page is too high. Not enough room in flash.");
        return false;
    }
    Request r;
    r.operation = kWriteController;
    r.controllerData = data;
    r.controllerLength = length;
    r.controllerStartPage = kControllerStartPage;
    begin(r);
    return true;
}

// The pause has a fixed length and does not look at the result; isIdle() tells whether the erase
// has ended.
void UsbBootLoader::eraseWholeFlash(const Wait& wait)
{
    Request r;
    r.operation = kEraseAll;
    begin(r);
    wait(qx::linkTiming().bootEraseAllPauseMs);
}

// Erases ten sectors, each as its own request. A sector that ends with an error does not stop the
// loop; a cancel, a lost link or a sector that never reports does. begin() clears the error text
// each time, which is why the first failure is kept in firstError.
void UsbBootLoader::eraseSectors(const Wait& wait)
{
    XString firstError;
    for (int32_t sector = 0; sector < 16; ++sector)
    {
        if (sector >= 5 && sector <= 10)
            continue;
        // A cancel takes effect between sectors, and its text does not replace an earlier failure.
        if (cancel_)
        {
            if (firstError.empty())
                firstError = kCancelledText;
            break;
        }
        {
            // Has to be cleared before begin(): the flag left by the previous sector would end the
            // wait at once, and clearing it afterwards could wipe out a quick answer.
            std::lock_guard lock(sectorMutex);
            sectorDone = false;
        }
        Request r;
        r.operation = kEraseSector;
        r.sector = sector;
        begin(r);
        // The worker signals the event when the sector is done; a worker that went away with
        // the link never will. Its own replies are limited in time: three of them at most, and
        // a little more for the hand-over.
        const auto limit = Clock::now() + std::chrono::milliseconds(3 * qx::linkTiming().bootReplyTimeoutMs + 1000);
        bool done = false;
        for (;;)
        {
            {
                std::lock_guard lock(sectorMutex);
                // Tested before the link and the time limit, so a sector that finishes just as
                // either gives out still counts as done.
                if ((done = sectorDone))
                    break;
            }
            if (!manager_.isOpen() || Clock::now() > limit)
                break;
            // Polls through `wait` instead of blocking on sectorCv, so that a caller on the GUI
            // thread can keep its UI running meanwhile.
            wait(1);
        }
        // The worker stores its error text before it signals the sector, so the text read here
        // belongs to this sector once `done` is true.
        XString error = manager_.errorText();
        if (!done && error.empty())
            error = "USB response to EraseSPIFlash status failed.";
        if (done && error.empty())
            ++unitsDone_;
        if (firstError.empty() && !error.empty())
            firstError = error;
        if (!manager_.isOpen() || !done)
            break;
    }
    std::lock_guard lock(sectorMutex);
    sectorDone = false;
    // Later sectors cleared the text in begin(), so the first failure is put back for the caller.
    if (!firstError.empty())
        manager_.setErrorText(firstError);
}

// Returning does not mean that the application started. The worker leaves boot-loader mode only
// after the unit has acknowledged the command; on a failure the mode stays on.
void UsbBootLoader::startApplication(const Wait& wait)
{
    Request r;
    r.operation = kStartApplication;
    begin(r);
    wait(qx::linkTiming().bootShortPauseMs);
}

void UsbBootLoader::discardPending(CFCPipeUSB& pipe)
{
    // Late replies are thrown away until the pipe has been quiet for a while (bounded, so a
    // unit that keeps talking cannot hold the operation up).
    uint8_t junk[1024];
    for (int round = 0; round < 50; ++round)
    {
        while (pipe.readSome(junk, sizeof junk) > 0)
        {
        }
        const int fd = pipe.readHandle();
        // Without a handle to poll, or with no quiet time set, only what has already arrived is
        // dropped.
        if (fd < 0 || qx::linkTiming().bootQuietMs <= 0)
            return;
        pollfd p{fd, POLLIN, 0};
        // A poll result of 0 means the pipe stayed quiet for the whole time. An error, or a
        // hang-up without data, ends the discarding too, since there is nothing more to read.
        if (::poll(&p, 1, qx::linkTiming().bootQuietMs) <= 0 || (p.revents & POLLIN) == 0)
            return;
    }
}

bool UsbBootLoader::isIdle() const { return operation_.load() == kIdle; }

int32_t UsbBootLoader::operation() const { return operation_.load(); }

// Carries out at most one request per call and returns without touching the pipe when there is
// none.
bool UsbBootLoader::bootLoaderStep(UsbDeviceManager& manager, CFCPipeUSB& pipe)
{
    QX_ASSERT_THREAD(UsbWorker);
    Request r;
    {
        // Works on a copy, so that the long exchange runs without the lock and other threads can
        // still take it.
        XSmartLock lock(manager.lock());
        r = request_;
    }
    if (r.operation == kIdle)
        return false;
    pipe.setReadTimeout(qx::linkTiming().bootReplyTimeoutMs);
    // Replies carry no mark of the command they answer, so a late ACK still in the pipe would pass
    // for the answer to the next command. A single stray byte is as bad: "K" before "ACK" would be
    // read as "KAC".
    discardPending(pipe);
    XString error;
    // The Operation values equal the command bytes sent to the unit, but each exchange sends its
    // byte as a literal, so changing the enum does not change what is sent.
    switch (r.operation)
    {
    case kWriteController: error = writeController(pipe, r); break;
    case kWriteFlash: error = writeFlash(pipe, r); break;
    case kEraseAll: error = eraseAll(pipe); break;
    case kEraseSector: error = eraseSector(pipe, r.sector); break;
    case kStartApplication: error = bootApplication(pipe); break;
    default: break;
    }
    {
        XSmartLock lock(manager.lock());
        // Reset before operation_ below. The other way round, a caller could see isIdle(), make
        // its next request and have it wiped out here.
        request_.operation = kIdle;
    }
    if (!error.empty())
    {
        manager.setErrorText(error);
        // A unit that went away (it restarted, or was unplugged) leaves pipes that only look
        // open: close them, so that the link is seen as lost and the unit found again.
        uint8_t junk[1024];
        // Only a negative result drops the link. Zero bytes means no more than a quiet unit, for
        // example after a NAK, and the link stays up.
        if (pipe.readSome(junk, sizeof junk) < 0)
            manager.dropLink();
    }
    else if (r.operation == kStartApplication)
        manager.setBootLoaderMode(false);
    // Follows the error text and the mode change, so a caller that sees isIdle() finds the result
    // already in place.
    operation_ = kIdle;
    // Signalled last, because eraseSectors() requests the next sector as soon as it sees the flag;
    // setting operation_ to idle after that would hide the new request.
    if (r.operation == kEraseSector)
    {
        {
            std::lock_guard lock(sectorMutex);
            sectorDone = true;
        }
        sectorCv.notify_all();
    }
    return false;
}

// Writes each 128-byte page in three acknowledged steps (command, page number with size, data),
// then asks for it back and compares. The first failure ends the operation, and pages already
// written stay written. 300 bytes from page 54 fill pages 54 and 55 and put 44 bytes in page 56.
XString UsbBootLoader::writeController(CFCPipeUSB& pipe, const Request& r)
{
    const size_t total = r.controllerLength;
    int32_t page = r.controllerStartPage;
    for (size_t offset = 0; offset < total; offset += kControllerPageSize, ++page)
    {
        // Looked at only between pages, so a cancel does not break off a page halfway through its
        // exchange.
        if (cancel_)
            return kCancelledText;
        const size_t n = std::min<size_t>(kControllerPageSize, total - offset);
        uint8_t data[kControllerPageSize];
        // The unit is told a full page size, so a short last page is filled up with 0xFF: 44 image
        // bytes are followed by 84 filler bytes.
        std::memset(data, 0xFF, sizeof data);
        std::memcpy(data, r.controllerData + offset, n);
        Reply reply;

        if (!SendByte(pipe, 0x03))
            return Format("Write cmd to USB failed. Page=%d\n", page);
        if ((reply = readReply(pipe)) == Reply::Failed)
            return Format("USB response to write cmd failed. Page=%d\n", page);
        if (reply != Reply::Ack)
            return Format("No ACK for write cmd. USB failed. Page=%d\n", page);
        if (!SendWords(pipe, uint32_t(page), kControllerPageSize))
            return Format("Write page # to USB failed. Page=%d\n", page);
        if ((reply = readReply(pipe)) == Reply::Failed)
            return Format("USB response to page # failed. Page=%d\n", page);
        if (reply != Reply::Ack)
            return Format("No ACK for page #. USB failed. Page=%d\n", page);
        if (!Send(pipe, data, kControllerPageSize))
            return Format("Write page data to USB failed. Page=%d\n", page);
        if ((reply = readReply(pipe)) == Reply::Failed)
            return Format("USB response to page data failed. Page=%d\n", page);
        if (reply != Reply::Ack)
            return Format("No ACK for page data. USB failed. Page=%d\n", page);
        if (!SendByte(pipe, 0x02))
            return Format("Verify cmd to USB failed. Page=%d\n", page);
        if ((reply = readReply(pipe)) == Reply::Failed)
            return Format("USB response to verify cmd failed. Page=%d\n", page);
        if (reply != Reply::Ack)
            return Format("Verify cmd not acknowledged. USB failed. Page=%d\n", page);
        if (!SendWord(pipe, uint32_t(page)))
            return Format("Verify page # to USB failed. Page=%d\n", page);
        uint8_t back[kControllerPageSize];
        if (pipe.readExact(back, kControllerPageSize) != CFCPipeUSB::kOk)
            return Format("USB response to verify page # failed. Page=%d\n", page);
        // Compares only the image's own bytes; the filler is read back but not checked.
        if (std::memcmp(back, data, n) != 0)
            return Format("Flash data verification failed. Page=%d\n", page);
        manager_.addTransferredBytes(kControllerPageSize);
        ++unitsDone_;
    }
    return XString();
}

// Works like writeController() with 256-byte pages addressed by sector and page, but sends a short
// last page without filler. Of 70000 bytes, the last page carries 112.
XString UsbBootLoader::writeFlash(CFCPipeUSB& pipe, const Request& r)
{
    int32_t s = r.sector;
    int32_t q = r.page;
    const size_t total = r.flashLength;
    const size_t fullPages = total / kFlashPageSize;
    for (size_t offset = 0; offset < total; offset += kFlashPageSize, ++q)
    {
        if (cancel_)
            return kCancelledText;
        const bool partial = total - offset < size_t(kFlashPageSize);
        const size_t n = partial ? total - offset : size_t(kFlashPageSize);
        const uint8_t* data = r.flashData + offset;
        // A sector holds pages 0 to 255. Page 256 becomes page 0 of the next sector, so the
        // caller's sector is only the starting point.
        if (q > 255)
        {
            ++s;
            q = 0;
        }
        Reply reply;
        if (!SendByte(pipe, 0x06))
            return Format("Write cmd to USB failed. DSP Sector=%d, Page=%d\n", s, q);
        if ((reply = readReply(pipe)) == Reply::Failed)
            return Format("USB response to write cmd failed. DSP Sector=%d, Page=%d\n", s, q);
        if (reply != Reply::Ack)
            return Format("No ACK for write cmd. USB failed. DSP Sector=%d, Page=%d\n", s, q);
        if (!SendWords(pipe, uint32_t(s), uint32_t(q)))
            return Format("Write page # to USB failed. DSP Sector=%d, Page=%d\n", s, q);
        if ((reply = readReply(pipe)) == Reply::Failed)
            return Format("USB response to page # failed. DSP Sector=%d, Page=%d\n", s, q);
        if (reply != Reply::Ack)
            return Format("No ACK for page #. USB failed. DSP Sector=%d, Page=%d\n", s, q);
        if (!Send(pipe, data, n))
            return Format("Write page data to USB failed. DSP Sector=%d, Page=%d\n", s, q);
        const auto dataDeadline = Clock::now() + std::chrono::milliseconds(qx::linkTiming().bootReplyTimeoutMs);
        for (;;)
        {
            // After the data, unlike after the other steps, a reply that is neither ACK nor NAK is
            // skipped and the next one is read.
            reply = readReply(pipe, dataDeadline);
            if (reply == Reply::Failed)
                return Format("USB response to page data failed. DSP Sector=%d, Page=%d\n", s, q);
            if (reply == Reply::Nak)
                return Format("No ACK for page data. USB failed. DSP Sector=%d, Page=%d\n", s, q);
            if (reply == Reply::Ack)
                break;
        }
        // For a short last page this message gives the page counted from the start of the image,
        // not within its sector: 273 for 70000 bytes.
        if (!SendByte(pipe, 0x05))
            return partial ? Format("Verify cmd to USB failed. Page=%d\n", int(fullPages))
                           : Format("Verify cmd to USB failed. DSP Sector=%d, Page=%d\n", s, q);
        if ((reply = readReply(pipe)) == Reply::Failed)
            return Format("USB response to verify cmd failed. DSP Sector=%d, Page=%d\n", s, q);
        if (reply != Reply::Ack)
            return Format("Verify cmd not acknowledged. USB failed. DSP Sector=%d, Page=%d\n", s, q);
        if (!SendWords(pipe, uint32_t(s), uint32_t(q)))
            return Format("Verify page # to USB failed. DSP Sector=%d, Page=%d\n", s, q);
        // The unit gets this time between the page address and the read-back; a short last page
        // has its own setting.
        const int pause = partial ? qx::linkTiming().bootPartialVerifyPauseMs : qx::linkTiming().bootVerifyPauseMs;
        if (pause > 0)
            XSleep(uint32_t(pause));
        uint8_t back[kFlashPageSize];
        // Reads a full page even when fewer bytes were written, as leftover bytes would be taken
        // for the reply to the next command. Only the written bytes are compared.
        if (pipe.readExact(back, kFlashPageSize) != CFCPipeUSB::kOk)
            return Format("USB response to verify page # failed. DSP Sector=%d, Page=%d\n", s, q);
        if (std::memcmp(back, data, n) != 0)
            return partial ? Format("Flash data verification failed. DSP Sector=%d, Page=%d (partial)\n", s, q)
                           : Format("Flash data verification failed. DSP Sector=%d, Page=%d\n", s, q);
        manager_.addTransferredBytes(kFlashPageSize);
        ++unitsDone_;
    }
    return XString();
}

// Reads the outcome of an erase the unit has already accepted. Unknown replies are skipped until
// ACK, NAK, FFF or the deadline ends the loop.
XString UsbBootLoader::eraseStatus(CFCPipeUSB& pipe)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(qx::linkTiming().bootReplyTimeoutMs);
    for (;;)
    {
        switch (readReply(pipe, deadline))
        {
        case Reply::Failed: return "USB response to EraseSPIFlash status failed.";
        case Reply::Ack: return XString();
        case Reply::Nak: return "EraseSPIFlash status: timed out.";
        case Reply::Fff: return "EraseSPIFlash status: command failed immediately.";
        case Reply::Other: break;
        }
    }
}

// Two answers are needed: an ACK that the command was taken, then the status once the erase has
// ended.
XString UsbBootLoader::eraseAll(CFCPipeUSB& pipe)
{
    if (!SendByte(pipe, 0x08))
        return "Write cmd to USB failed for EraseSPIFlash.";
    const Reply reply = readReply(pipe);
    if (reply == Reply::Failed)
        return "USB response to EraseSPIFlash cmd failed.";
    if (reply != Reply::Ack)
        return "No ACK for EraseSPIFlash cmd.";
    return eraseStatus(pipe);
}

// Only a failed read or a NAK stops the first two steps; another reply lets the exchange go on,
// and the result then rests on eraseStatus().
XString UsbBootLoader::eraseSector(CFCPipeUSB& pipe, int32_t sector)
{
    if (!SendByte(pipe, 0x09))
        return "Write cmd to USB failed for EraseSPIFlash.";
    Reply reply = readReply(pipe);
    if (reply == Reply::Failed)
        return "USB response to EraseSPIFlash cmd failed.";
    if (reply == Reply::Nak)
        return "No ACK for EraseSPIFlash cmd.";
    if (!SendWord(pipe, uint32_t(sector)))
        return Format("Write sector # to USB failed. Sector=%d\n", sector);
    reply = readReply(pipe);
    if (reply == Reply::Failed)
        return Format("USB response to sector # to USB failed. Sector=%d\n", sector);
    if (reply == Reply::Nak)
        return Format("No ACK for sector # to USB failed. Sector=%d\n", sector);
    return eraseStatus(pipe);
}

// Ends at the ACK and does not check that the application came up.
XString UsbBootLoader::bootApplication(CFCPipeUSB& pipe)
{
    if (!SendByte(pipe, 0x0A))
        return "Write cmd to USB failed for BootApplication.";
    const Reply reply = readReply(pipe);
    if (reply == Reply::Failed)
        return "USB response to BootApplication cmd failed.";
    if (reply != Reply::Ack)
        return "No ACK for BootApplication cmd.";
    return XString();
}
