#include "device/usb/UsbDeviceManager.h"

#include "device/DeviceUI.h"
#include "device/LinkTiming.h"
#include "platform/DeviceDirectory.h"
#include "runtime/PrintableText.h"
#include "runtime/XLog.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XPort.h"
#include "runtime/XThread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point t, Clock::time_point now)
{
    if (t <= now)
        return 0;
    return int(std::chrono::ceil<std::chrono::milliseconds>(t - now).count());
}

} // namespace

struct UsbDeviceManager::Record
{
    DeviceRecord data;
    std::unique_ptr<Record> next;
};

UsbDeviceManager& UsbDeviceManager::instance()
{
    // Never destroyed: workers may still run while static objects go away at exit.
    static auto* manager = new UsbDeviceManager();
    return *manager;
}

UsbDeviceManager::UsbDeviceManager() { rxScratch.Reserve(kReceiveSize); }

UsbDeviceManager::~UsbDeviceManager()
{
    shuttingDown = true;
    stopRequested = true;
    waiter.wake();
    {
        XSmartLock l(workersMutex);
        workers_.clear(); // each joins its thread
    }
    pipe_.setSettleTimes(0, 0);
    pipe_.close();
    for (int32_t port : {xmtPort.exchange(-1), rcvPort.exchange(-1)})
        if (port >= 0)
            DeletePort(port);
}

void UsbDeviceManager::init()
{
    {
        XSmartLock l(mutex_);
        if (initialised)
            return;
        initialised = true;
    }
    scan();
}

void UsbDeviceManager::setDeviceDirectory(const XString& dir)
{
    XSmartLock l(mutex_);
    deviceDir = dir;
}

void UsbDeviceManager::setUnitName(const XString& name)
{
    XSmartLock l(mutex_);
    unitName = name;
}

XString UsbDeviceManager::activePath() const
{
    std::lock_guard l(activePathMutex);
    return activePath_;
}

void UsbDeviceManager::setActivePath(const XString& path)
{
    std::lock_guard l(activePathMutex);
    activePath_ = path;
}

XString UsbDeviceManager::directory() const
{
    XSmartLock l(mutex_);
    return deviceDir.empty() ? qx::deviceDirectory() : deviceDir;
}

void UsbDeviceManager::scan()
{
    const auto& timing = qx::linkTiming();
    stopRequested = false;
    const XString dir = directory();
    if (!directoryUsable(dir))
        return;
    qx::ensureDeviceDirectory(dir);
    XList<XString> paths = qx::discoverDevices(dir);
    {
        XSmartLock l(mutex_);
        if (!unitName.empty())
            std::erase_if(paths, [&](const XString& p) { return std::filesystem::path(p).filename() != unitName; });
    }

    for (const XString& path : paths)
    {
        Record* start = nullptr;
        {
            XSmartLock l(mutex_);
            Record* found = nullptr;
            for (Record* r = records_.get(); r != nullptr; r = r->next.get())
                if (r->data.path == path)
                    found = r;
            if (found == nullptr)
            {
                auto rec = std::make_unique<Record>();
                rec->data.path = path;
                rec->data.index = recordCount++;
                rec->data.state = 'Y';
                rec->next = std::move(records_);
                records_ = std::move(rec);
                start = records_.get();
            }
            else if (found->data.state == 'N')
            {
                found->data.state = 'Y';
                start = found;
            }
        }
        if (start != nullptr)
        {
            startWorker(start);
            XSleep(uint32_t(timing.scanStartSpacingMs));
        }
    }
    // The settle time is there for the workers to open the pipes; it ends once each has tried.
    if (!paths.empty())
        qx::SleepUntil([this] { return opening.load() == 0; }, timing.scanSettleMs, 1);

    XSmartLock l(mutex_);
    passCounter_ = 0;
    pending_ = 0;
    total_ = 0;
}

bool UsbDeviceManager::directoryUsable(const XString& dir)
{
    const XString problem = qx::deviceDirectoryProblem(dir);
    bool changed;
    {
        XSmartLock l(mutex_);
        changed = problem != directoryProblem_;
        directoryProblem_ = problem;
        if (!problem.empty())
            errorText_ = problem;
    }
    if (changed && !problem.empty())
        LogStatus("USB: %s", qx::PrintableText(problem).c_str());
    return problem.empty();
}

XString UsbDeviceManager::directoryProblem() const
{
    XSmartLock l(mutex_);
    return directoryProblem_;
}

void UsbDeviceManager::stop()
{
    const auto& timing = qx::linkTiming();
    stopRequested = true;
    waiter.wake();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timing.stopTimeoutMs);
    while (isOpen() && Clock::now() < deadline)
        XSleep(uint32_t(std::max(1, timing.stopStepMs)));
    // Workers that have closed their pipes end at once: wait for them within the same limit
    // and join them, so that no finished thread is left unjoined when the process exits.
    auto allEnded = [this] {
        XSmartLock l(workersMutex);
        return std::all_of(workers_.begin(), workers_.end(), [](const auto& t) { return t->HasEnded(); });
    };
    while (!allEnded() && Clock::now() < deadline)
        XSleep(uint32_t(std::max(1, timing.stopStepMs)));
    reapWorkers();
}

void UsbDeviceManager::reapWorkers()
{
    XSmartLock l(workersMutex);
    std::erase_if(workers_, [](const std::unique_ptr<XThread>& t) { return t->HasEnded(); });
}

void UsbDeviceManager::startWorker(Record* record)
{
    reapWorkers();
    auto thread = std::make_unique<XThread>("USBWorker", 3);
    ++opening;
    if (thread->Start([this, record] { workerBody(record); }) != X_OK)
    {
        --opening;
        XSmartLock l(mutex_);
        record->data.state = 'N';
        return;
    }
    XSmartLock l(workersMutex);
    workers_.push_back(std::move(thread));
}

void UsbDeviceManager::workerBody(Record* record)
{
    qx::MarkThisThread(qx::ThreadKind::UsbWorker);
    const bool opened = openDevice(record);
    // Alive before the pipes count as settled, and both before the open attempt counts as made:
    // open pipes that have settled always belong to a link that is alive.
    if (opened)
    {
        linkAlive_ = true;
        movesPackets_ = true;
    }
    --opening;
    if (!opened)
        return;
    runTraffic(record);
    movesPackets_ = false;
    closeDevice();
}

bool UsbDeviceManager::openDevice(Record* record)
{
    const auto& timing = qx::linkTiming();
    XSmartLock l(mutex_);
    if (shuttingDown)
    {
        record->data.state = 'N';
        return false;
    }
    // Only one unit is driven: while another record's worker holds the pipes this one steps
    // back, and a later scan will try its path again.
    if (active_ != nullptr && pipe_.isOpen())
    {
        record->data.state = 'N';
        return false;
    }
    for (int32_t port : {xmtPort.exchange(-1), rcvPort.exchange(-1)})
        if (port >= 0)
            DeletePort(port);
    xmtPort = CreatePort(kTransmitPortName, kPortCapacity);
    rcvPort = CreatePort(kReceivePortName, kPortCapacity);

    pipe_.setSettleTimes(timing.openSettleMs, timing.closeSettleMs);
    if (pipe_.open(record->data.path) != 0)
    {
        char text[1200];
        std::snprintf(text, sizeof text, "Can not open device %d\n%s\n", record->data.index, record->data.path.c_str());
        errorText_ = text;
        // A folder whose sockets are not (yet) listening is tried again by the next scan.
        record->data.state = 'N';
        return false;
    }
    active_ = record;
    errorText_.clear();
    setActivePath(record->data.path);
    return true;
}

void UsbDeviceManager::runTraffic(Record* record)
{
    (void)record;
    const auto& timing = qx::linkTiming();
    const auto pass = std::chrono::milliseconds(timing.passMs);
    int failed = 0;
    int good = 0;
    // Write slots follow each other at a fixed cadence counted from the previous slot, not
    // from the moment a pass happened to run: the wake-up latency of each pass then never adds
    // up over a long send.
    auto nextSlot = Clock::now();
    auto readAt = Clock::now();

    while (pipe_.isOpen() && !stopRequested && !shuttingDown)
    {
        passCounter_ = (passCounter_.load() + 1) % 501;

        if (bootLoaderMode_)
        {
            IUsbBootLoader* bootLoader;
            {
                XSmartLock l(mutex_);
                bootLoader = bootLoader_;
            }
            const bool busy = bootLoader != nullptr && bootLoader->bootLoaderStep(*this, pipe_);
            waiter.wait(nullptr, busy ? timing.passMs : -1);
            continue;
        }

        // Sleep until the unit sends, a packet is due for writing, or someone wakes us. Reading
        // pauses while the receive port is full.
        auto now = Clock::now();
        const bool mayRead = PortCount(rcvPort) < kPortCapacity;
        const int timeout = PortCount(xmtPort) > 0 ? msUntil(nextSlot, now) : -1;
        const auto woke = waiter.wait(mayRead ? &pipe_ : nullptr, timeout);
        if (mayRead && woke.readable)
        {
            // One read per pass: what the unit sends within a pass of the last read (its meters
            // and display come a packet each) waits for the pass to end and is taken together,
            // so a unit sending often, or far too often, wakes this thread and the receive
            // thread at most once a pass. A failing pipe is retried once a pass as well.
            now = Clock::now();
            if (now < readAt)
                waiter.wait(nullptr, msUntil(readAt, now));
            if (!pollRead(failed, good))
                break;
            readAt = Clock::now() + pass;
        }

        now = Clock::now();
        if (PortCount(xmtPort) > 0 && now >= nextSlot)
        {
            transmitOne();
            // A pass that ran late shortens the wait for the next slot, so the cadence catches
            // up; once a whole slot has been missed (the queue was empty, or the thread was held
            // up) the cadence restarts here rather than writing the backlog in a burst.
            nextSlot = now - nextSlot >= pass ? now + pass : nextSlot + pass;
        }
    }
}

bool UsbDeviceManager::pollRead(int& failed, int& good)
{
    rxScratch.SetSize(kReceiveSize);
    const int32_t n = pipe_.readSome(rxScratch.Data(), uint32_t(kReceiveSize));
    if (n < 0)
    {
        ++failed;
        good = 0;
        if (autoReconnect_ && failed > kFailedPollLimit)
        {
            linkAlive_ = false;
            failed = 0;
            good = 0;
            closeDevice();
            return false;
        }
        return true;
    }
    ++good;
    failed = 0;
    if (n <= 0)
        return true;
    // Take the rest of a burst (the unit sends its meters one packet each) and hand it on in
    // one write: the receive thread then wakes once for the burst rather than once per packet.
    burst_.clear();
    burst_.emplace_back(rxScratch.Data(), rxScratch.Data() + n);
    while (int(burst_.size()) < kBurstLimit && PortCount(rcvPort) + int32_t(burst_.size()) < kPortCapacity)
    {
        const int32_t next = pipe_.readSome(rxScratch.Data(), uint32_t(kReceiveSize));
        if (next <= 0)
            break; // nothing more waiting (a failure shows again on the next poll)
        burst_.emplace_back(rxScratch.Data(), rxScratch.Data() + next);
    }
    qx::WritePortPackets(rcvPort, 0, burst_);
    return true;
}

void UsbDeviceManager::transmitOne()
{
    int32_t code = 0;
    if (ReadPort(xmtPort, &code, txScratch, 0) != X_OK)
        return;
    int32_t p = pending_.load();
    while (p > 0 && !pending_.compare_exchange_weak(p, p - 1))
    {
    }
    uint32_t written = 0;
    pipe_.write(txScratch.Data(), uint32_t(txScratch.Size()), written); // a failed write loses the packet
}

void UsbDeviceManager::closeDevice()
{
    XSmartLock l(mutex_);
    if (!pipe_.isOpen())
        return;
    // Cleared first: once the pipes read as closed, no unit is named any more.
    setActivePath(XString());
    pipe_.close();
    if (active_ != nullptr)
        active_->data.state = 'N';
    active_ = nullptr;
    stopRequested = false;
    // A receiver blocked on the port learns at once that the link is gone.
    wakeReceivers();
}

XStatus UsbDeviceManager::send(const void* bytes, size_t count)
{
    // Counted before it is queued: the worker may write the packet the moment it is in the
    // port, and a count raised after that would never fall again. A packet that could not be
    // queued is taken back off, so that senders waiting for the count to fall are not held.
    ++pending_;
    if (WritePort(xmtPort, 0, bytes, int32_t(count)) != X_OK)
    {
        --pending_;
        return X_FAILURE;
    }
    ++total_;
    waiter.wake();
    return X_OK;
}

XStatus UsbDeviceManager::receive(XMemory& buffer, int32_t timeoutMs)
{
    const int32_t port = rcvPort;
    int32_t code = 0;
    const XStatus s = ReadPort(port, &code, buffer, timeoutMs);
    // The worker stops reading while the port is full; let it go on once there is room.
    if (s == X_OK && PortCount(port) == kPortCapacity - 1)
        waiter.wake();
    return s;
}

void UsbDeviceManager::wakeReceivers()
{
    const uint8_t none = 0;
    WritePort(rcvPort, 0, &none, 0);
}

XString UsbDeviceManager::errorText() const
{
    XSmartLock l(mutex_);
    return errorText_;
}

void UsbDeviceManager::setErrorText(const XString& text)
{
    XSmartLock l(mutex_);
    errorText_ = text;
}

XList<UsbDeviceManager::DeviceRecord> UsbDeviceManager::devices() const
{
    XSmartLock l(mutex_);
    XList<DeviceRecord> out;
    for (const Record* r = records_.get(); r != nullptr; r = r->next.get())
        out.push_back(r->data);
    return out;
}

void UsbDeviceManager::setBootLoader(IUsbBootLoader* bootLoader)
{
    XSmartLock l(mutex_);
    bootLoader_ = bootLoader;
}

void UsbDeviceManager::setBootLoaderMode(bool on)
{
    bootLoaderMode_ = on;
    waiter.wake();
}

void UsbDeviceManager::addTransferredBytes(int64_t bytes)
{
    XSmartLock l(mutex_);
    if (active_ != nullptr)
        active_->data.transferredBytes += bytes;
}
