#pragma once
// The boot-loader operations: requests are made by the caller (the firmware window's thread or
// a menu command) and carried out by the USB manager's worker, one operation per step, in place
// of normal packet traffic. Hand-over is through the request fields under the manager's lock,
// the operation value (idle = 1) and the sector-done event.

#include "device/usb/IUsbBootLoader.h"
#include "runtime/XTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class UsbDeviceManager;

class UsbBootLoader : public IUsbBootLoader
{
public:
    enum Operation : int32_t
    {
        kIdle = 1,
        kWriteController = 3,
        kWriteFlash = 6,
        kEraseAll = 8,
        kEraseSector = 9,
        kStartApplication = 10,
    };
    static constexpr int32_t kFlashPageSize = 256;
    static constexpr int32_t kControllerPageSize = 128;
    static constexpr int32_t kControllerStartPage = 54;
    static constexpr int32_t kControllerPageLimit = 512;
    /** Error text of a page write stopped by requestCancel. */
    static constexpr const char* kCancelledText = "The update was cancelled.\n";

    using Wait = std::function<void(int ms)>;

    /** Installs itself as the manager's boot loader. */
    explicit UsbBootLoader(UsbDeviceManager& manager);
    ~UsbBootLoader() override;

    // Requests. Each clears the error text, sets the fields and boot-loader mode and returns at
    // once unless stated. `data` must stay valid until the operation has ended.
    void flashWrite(const uint8_t* data, size_t length, int32_t sector);
    /** False (with the error text set) when the image does not fit below page 512. */
    bool controllerWrite(const uint8_t* data, size_t length);
    /** Then waits the erase pause through `wait`. */
    void eraseWholeFlash(const Wait& wait);
    /** Sectors 0 ... 15 except 5 ... 10, one after the other; returns when all have ended (or
        the link dropped). The first failure stays in the error text. */
    void eraseSectors(const Wait& wait);
    /** Then waits 10 ms through `wait`. */
    void startApplication(const Wait& wait);
    bool isIdle() const;
    int32_t operation() const;
    /** Pages written and verified, or sectors erased, by the requests since the last
        resetProgress (the update window's bar follows them). Any thread. */
    int32_t unitsDone() const { return unitsDone_.load(); }
    void resetProgress() { unitsDone_ = 0; }
    /** Asks a page write to stop before its next page (the unit stays in its boot loader,
        ready for another update). Any thread. */
    void requestCancel() { cancel_ = true; }
    bool cancelRequested() const { return cancel_.load(); }
    void clearCancel() { cancel_ = false; }
    /** A reply was the start of an application packet: the unit runs its application, not its
        boot loader. Cleared by each request. */
    bool applicationAnswered() const { return applicationAnswered_.load(); }

    enum class Reply
    {
        Failed,
        Ack,
        Nak,
        Fff,
        Other,
    };

    // IUsbBootLoader (worker thread)
    bool bootLoaderStep(UsbDeviceManager& manager, CFCPipeUSB& pipe) override;

private:
    struct Request
    {
        int32_t operation = kIdle;
        const uint8_t* controllerData = nullptr;
        size_t controllerLength = 0;
        int32_t controllerStartPage = kControllerStartPage;
        const uint8_t* flashData = nullptr;
        size_t flashLength = 0;
        int32_t sector = 0;
        int32_t page = 0;
    };

    void begin(const Request& request);
    /** One three-byte reply, waiting until `deadline` at most (the loops that read past other
        replies share one deadline, so a unit that chatters cannot hold them forever). */
    Reply readReply(CFCPipeUSB& pipe, std::chrono::steady_clock::time_point deadline);
    Reply readReply(CFCPipeUSB& pipe);
    /** Throws away what the unit sent before the operation (late replies of an earlier one). */
    void discardPending(CFCPipeUSB& pipe);
    XString writeController(CFCPipeUSB& pipe, const Request& r);
    XString writeFlash(CFCPipeUSB& pipe, const Request& r);
    XString eraseAll(CFCPipeUSB& pipe);
    XString eraseSector(CFCPipeUSB& pipe, int32_t sector);
    XString eraseStatus(CFCPipeUSB& pipe);
    XString bootApplication(CFCPipeUSB& pipe);

    UsbDeviceManager& manager_;
    Request request_; // under the manager's lock
    std::atomic<int32_t> operation_{kIdle};
    std::atomic<int32_t> unitsDone_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> applicationAnswered_{false};

    std::mutex sectorMutex;
    std::condition_variable sectorCv;
    bool sectorDone = false; // the manual-reset sector-done event
};

namespace qx {
/** The editor's in-boot-loader-mode flag: follows the Enter/Exit commands. */
bool InBootLoaderMode();
void SetInBootLoaderMode(bool on);
} // namespace qx
