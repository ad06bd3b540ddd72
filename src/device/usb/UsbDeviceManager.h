#pragma once
// The process-wide USB device manager: finds the unit, owns its one pipe pair and runs the
// worker that moves whole packets between the pipes and the ports "USB_XMT_Port" (editor to
// unit) and "USB_RCV_Port" (unit to editor). One port message is one pipe transfer.
//
// Threads: send/receive and the flags from any thread; one worker thread per started device
// record (only one of them holds the pipes at a time).

#include "device/usb/IUsbBootLoader.h"
#include "platform/CFCPipeUSB.h"
#include "platform/PipeWaiter.h"
#include "runtime/XMemory.h"
#include "runtime/XMutex.h"
#include "runtime/XTypes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class XThread;

class UsbDeviceManager
{
public:
    static constexpr const char* kTransmitPortName = "USB_XMT_Port";
    static constexpr const char* kReceivePortName = "USB_RCV_Port";
    static constexpr int32_t kPortCapacity = 32;
    static constexpr int kFailedPollLimit = 100; // more consecutive failures drop the link
    static constexpr size_t kReceiveSize = 1024;
    /** Packets taken from the unit in one read pass at most (the port's room limits it too). */
    static constexpr int kBurstLimit = 16;

    /** The process-wide manager, created on first use and never destroyed. */
    static UsbDeviceManager& instance();

    /** A manager of its own (tests); the editor uses instance(). */
    UsbDeviceManager();
    /** Asks the workers to end and waits for them. */
    ~UsbDeviceManager();
    UsbDeviceManager(const UsbDeviceManager&) = delete;
    UsbDeviceManager& operator=(const UsbDeviceManager&) = delete;

    /** Once per manager: scan. Later calls do nothing. */
    void init();
    /** Finds device folders and starts a worker for each new or closed one. When a unit was
        found, blocks until every worker it started has made its open attempt (the pipes are
        open and settled, or the open failed), at most the scan's settle time. */
    void scan();
    /** Asks the worker to close the pipes and waits for that, at most the stop time-out. */
    void stop();
    /** The "connected" test: both pipes open. */
    bool isOpen() const { return pipe_.isOpen(); }
    /** The pipes are open and have settled: the worker moves packets. */
    bool movesPackets() const { return movesPackets_.load() && pipe_.isOpen(); }
    /** The pipes are open and have not yet settled: the unit cannot be reached yet, and the link
        is not yet alive. */
    bool isSettling() const { return isOpen() && !movesPackets(); }
    /** A worker started by a scan has not yet made its open attempt. */
    bool isOpening() const { return opening.load() > 0; }

    /** Posts one packet for the unit. X_FAILURE (and nothing counted) while no link exists. */
    XStatus send(const void* bytes, size_t count);
    /** Takes one packet from the unit, waiting at most `timeoutMs`: 0 when `buffer` holds a
        packet, otherwise the port's failure result. */
    XStatus receive(XMemory& buffer, int32_t timeoutMs = 1);
    /** Releases a thread blocked in receive() (it gets an empty packet). */
    void wakeReceivers();

    /** Packets posted and not yet written (a progress hint, never below 0). */
    int32_t pendingCount() const { return pending_.load(); }
    /** Packets posted since the last scan. */
    int32_t totalCount() const { return total_.load(); }
    /** Worker passes since the last scan, wrapping after 500. */
    int32_t passCounter() const { return passCounter_.load(); }

    bool linkAlive() const { return linkAlive_.load(); }
    bool autoReconnect() const { return autoReconnect_.load(); }
    void setAutoReconnect(bool on) { autoReconnect_.store(on); }

    /** Empty when there is no error; set by a failed open or boot-loader operation. */
    XString errorText() const;
    void setErrorText(const XString& text);
    /** Why the last scan refused the device directory (another user could plant a unit in
        it), or empty. A refused directory is not searched; the text is also the error text. */
    XString directoryProblem() const;

    /** Folder searched for units; empty (the default) means qx::deviceDirectory(). */
    void setDeviceDirectory(const XString& dir);
    /** Only the unit in the device folder of this name is driven; empty (the default): any. */
    void setUnitName(const XString& name);
    /** Device path of the unit whose pipes are open, empty when none is. Never waits for an
        open in progress (GUI thread). */
    XString activePath() const;

    /** One device record as the manager keeps it. */
    struct DeviceRecord
    {
        XString path;
        int32_t index = 0;
        char state = 'Y';             // 'Y' worker running, 'N' pipes closed
        int64_t transferredBytes = 0; // boot-loader progress
    };
    /** A copy of the records, newest first. */
    XList<DeviceRecord> devices() const;

    // --- Boot-loader hooks -------------------------------------------------------------
    /** Guards device states and the boot-loader request fields (kept by the boot loader). */
    XMutex& lock() { return mutex_; }
    /** Installs the boot-loader steps (not owned; null removes them). */
    void setBootLoader(IUsbBootLoader* bootLoader);
    /** While on, the worker runs boot-loader steps instead of normal traffic. */
    void setBootLoaderMode(bool on);
    bool bootLoaderMode() const { return bootLoaderMode_.load(); }
    /** Brings the worker back for another boot-loader step. */
    void wakeWorker() { waiter.wake(); }
    /** Closes the pipes of the active record (a boot-loader step may end the link). */
    void closeDevice();
    /** The unit has gone: the link is no longer alive and the pipes are closed (worker thread). */
    void dropLink()
    {
        linkAlive_ = false;
        closeDevice();
    }
    /** Adds to the transferred-byte count of the active record. */
    void addTransferredBytes(int64_t bytes);

    /** Port ids, -1 before the first open. */
    int32_t transmitPort() const { return xmtPort.load(); }
    int32_t receivePort() const { return rcvPort.load(); }

private:
    struct Record;
    void startWorker(Record* record);
    void workerBody(Record* record);
    bool openDevice(Record* record);
    bool directoryUsable(const XString& dir);
    void runTraffic(Record* record);
    // Returns false when the link was dropped.
    bool pollRead(int& failed, int& good);
    void transmitOne();
    void reapWorkers();
    XString directory() const;
    void setActivePath(const XString& path);

    mutable XMutex mutex_;
    CFCPipeUSB pipe_;
    qx::PipeWaiter waiter;
    XMemory rxScratch;
    std::vector<std::vector<uint8_t>> burst_; // packets of one wake-up, worker thread only
    XMemory txScratch;

    std::unique_ptr<Record> records_; // singly linked, newest first
    int32_t recordCount = 0;
    Record* active_ = nullptr; // record whose worker holds the pipes
    XList<std::unique_ptr<XThread>> workers_;
    XMutex workersMutex;

    bool initialised = false;
    XString deviceDir;
    XString unitName;
    mutable std::mutex activePathMutex;
    XString activePath_;
    XString errorText_;
    IUsbBootLoader* bootLoader_ = nullptr;
    XString directoryProblem_;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> shuttingDown{false};
    std::atomic<bool> linkAlive_{false};
    std::atomic<bool> autoReconnect_{true};
    std::atomic<bool> bootLoaderMode_{false};
    std::atomic<bool> movesPackets_{false};
    std::atomic<int32_t> opening{0}; // workers that have not yet made their open attempt
    std::atomic<int32_t> pending_{0};
    std::atomic<int32_t> total_{0};
    std::atomic<int32_t> passCounter_{0};
    std::atomic<int32_t> xmtPort{-1};
    std::atomic<int32_t> rcvPort{-1};
};
