/*
 * Keeps a process-wide table of numbered packet queues through which threads pass codes and bytes.
 * Callers hold ids; a call looks its port up under the table lock, then works under the port's own
 * lock, and the two are not held together. The shared pointer keeps a port alive for calls still
 * using it after DeletePort has removed it from the table. Writers append and wake the waiters,
 * readers take the oldest packet, and deletion passes unread messages to the discard hook.
 */
#include "runtime/XPort.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include <unistd.h>

namespace {
struct Packet
{
    int32_t code = 0;
    // Set for packets from WritePortMessage; only these reach the discard hook.
    bool isMessage = false;
    std::vector<uint8_t> bytes;
};

struct Port
{
    char name[32] = {};
    int32_t id = 0;
    int32_t capacity = 0;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Packet> packets;
    // Tells threads that found the port before its removal from the table that it is gone.
    bool deleted = false;
    int signalFd = -1;
};

struct PortTable
{
    std::mutex mutex;
    std::map<int32_t, std::shared_ptr<Port>> ports;
    int32_t nextId = 1;
};

PortTable& table()
{
    static PortTable* t = new PortTable; // never destroyed: ports may be used during static teardown
    return *t;
}

std::atomic<qx::PortDiscardHook> discardHook{nullptr};

std::shared_ptr<Port> findPort(int32_t id)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.ports.find(id);
    return it == t.ports.end() ? nullptr : it->second;
}

// Appends the whole batch under one hold of the lock, so packets of another writer cannot land in
// between.
XStatus writePackets(int32_t id, std::deque<Packet> incoming)
{
    auto port = findPort(id);
    if (!port)
        return -1;
    int signal = -1;
    {
        std::lock_guard lock(port->mutex);
        // The port may have been deleted between the lookup and this lock; a packet added now
        // would never be read or discarded.
        if (port->deleted)
            return -1;
        // Signals only when the queue goes from empty to filled: three packets written to an empty
        // port cause one write to the descriptor, and three more before it is drained cause none.
        // A watcher must therefore empty the port after waking.
        if (port->packets.empty() && !incoming.empty())
            signal = port->signalFd;
        for (auto& p : incoming)
            port->packets.push_back(std::move(p));
    }
    if (signal >= 0)
    {
        const uint64_t one = 1; // an eventfd adds it up; a pipe gets bytes to read
        [[maybe_unused]] const auto n = ::write(signal, &one, sizeof one);
    }
    // All waiters: a reader and a watcher (WaitForPort) may wait on the same port.
    port->cv.notify_all();
    return X_OK;
}

XStatus writePacket(int32_t id, int32_t code, const void* bytes, int32_t length, bool isMessage)
{
    if (length < 0 || (length > 0 && !bytes))
        return X_FAILURE;
    std::deque<Packet> one(1);
    Packet& p = one.front();
    p.code = code;
    p.isMessage = isMessage;
    p.bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
    return writePackets(id, std::move(one));
}

// Called without any port lock held, so the hook may itself write to ports.
void discard(std::deque<Packet>& packets)
{
    auto hook = discardHook.load();
    for (auto& p : packets)
        if (p.isMessage && hook)
            hook(p.bytes.data(), p.bytes.size());
    packets.clear();
}
} // namespace

int32_t CreatePort(const char* name, int32_t capacity)
{
    if (capacity <= 0)
        return -1;
    auto port = std::make_shared<Port>();
    // Copies at most 31 characters; the zeroed array keeps the last byte as terminator.
    if (name)
        std::strncpy(port->name, name, sizeof port->name - 1);
    port->capacity = capacity;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (t.nextId <= 0)
        return -1;
    // Ids count up from 1 and are not handed out again, so a stale id cannot reach a newer port.
    port->id = t.nextId++;
    t.ports[port->id] = port;
    return port->id;
}

XStatus WritePort(int32_t id, int32_t code, const void* bytes, int32_t length)
{
    return writePacket(id, code, bytes, length, false);
}

XStatus qx::WritePortPackets(int32_t id, int32_t code, const XList<XList<uint8_t>>& packets)
{
    std::deque<Packet> incoming;
    for (const auto& bytes : packets)
    {
        Packet& p = incoming.emplace_back();
        p.code = code;
        p.bytes = bytes;
    }
    return writePackets(id, std::move(incoming));
}

XStatus qx::WritePortMessage(int32_t id, int32_t code, const void* bytes, int32_t length)
{
    return writePacket(id, code, bytes, length, true);
}

void qx::SetPortDiscardHook(PortDiscardHook hook) { discardHook.store(hook); }

XStatus qx::SetPortSignal(int32_t id, int fd)
{
    auto port = findPort(id);
    if (!port)
        return -1;
    std::lock_guard lock(port->mutex);
    port->signalFd = fd;
    return X_OK;
}

namespace {
/** Waits with the port's lock held until it has a packet or is deleted; false on time-out. */
bool waitReady(Port& port, std::unique_lock<std::mutex>& lock, int32_t timeoutMs)
{
    // Deletion counts as ready too, so that a blocked reader wakes up; callers must check the
    // deleted flag after a true result.
    auto ready = [&port] { return port.deleted || !port.packets.empty(); };
    if (ready())
        return true;
    if (timeoutMs == 0)
        return false;
    if (timeoutMs == X_WAIT_FOREVER || timeoutMs < X_WAIT_LONG)
    {
        port.cv.wait(lock, ready);
        return true;
    }
    const auto ms =
        timeoutMs == X_WAIT_LONG ? std::chrono::milliseconds(0xFFFFFFFEll) : std::chrono::milliseconds(timeoutMs);
    return port.cv.wait_for(lock, ms, ready);
}
} // namespace

XStatus ReadPort(int32_t id, int32_t* code, XMemory& buffer, int32_t timeoutMs)
{
    auto port = findPort(id);
    if (!port)
        return X_FAILURE;
    std::unique_lock lock(port->mutex);
    if (!waitReady(*port, lock, timeoutMs) || port->deleted || port->packets.empty())
        return X_FAILURE;
    Packet p = std::move(port->packets.front());
    port->packets.pop_front();
    // The packet is already out of the queue, so its bytes are copied without holding up writers.
    lock.unlock();
    buffer.Assign(p.bytes.data(), p.bytes.size());
    if (code)
        *code = p.code;
    return X_OK;
}

// Leaves the packet in place, so with several readers another one may take it before the caller's
// ReadPort.
XStatus WaitForPort(int32_t id, int32_t timeoutMs)
{
    auto port = findPort(id);
    if (!port)
        return X_FAILURE;
    std::unique_lock lock(port->mutex);
    if (!waitReady(*port, lock, timeoutMs) || port->deleted || port->packets.empty())
        return X_FAILURE;
    return X_OK;
}

XStatus DeletePort(int32_t id)
{
    std::shared_ptr<Port> port;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.ports.find(id);
        if (it == t.ports.end())
            return -1;
        port = it->second;
        // Removed from the table first, so new lookups fail and a second DeletePort returns -1;
        // threads already inside are then turned away by the flag.
        t.ports.erase(it);
    }
    std::deque<Packet> pending;
    {
        std::lock_guard lock(port->mutex);
        port->deleted = true;
        // Taken out under the lock but discarded after it, once the waiters have been woken.
        pending.swap(port->packets);
    }
    port->cv.notify_all();
    discard(pending);
    return X_OK;
}

void DeleteAllPorts()
{
    XList<int32_t> ids;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        // Ids are gathered first because DeletePort takes the same non-recursive table lock and
        // erases from the map being walked.
        for (auto& [id, port] : t.ports)
            ids.push_back(id);
    }
    for (int32_t id : ids)
        DeletePort(id);
}

int32_t PortCount(int32_t id)
{
    auto port = findPort(id);
    if (!port)
        return -1;
    std::lock_guard lock(port->mutex);
    return static_cast<int32_t>(port->packets.size());
}

XString PortName(int32_t id)
{
    auto port = findPort(id);
    return port ? XString(port->name) : XString();
}

bool PortExists(int32_t id) { return findPort(id) != nullptr; }
