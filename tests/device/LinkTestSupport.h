/*
 * FastLinkTiming replaces the global waits for the life of a test, packet() makes the bytes a
 * scripted peer sends or expects, and RecordingDispatcher collects what the link delivers on its
 * own thread. A test declares the timing before the objects that run threads, so that those have
 * stopped when the defaults return. It then waits with eventually() or waitFor() instead of
 * sleeping for a guessed time.
 */
#pragma once
// Shared pieces of the device-link tests: shortened timing, a recording dispatcher and packet
// builders.

#include "device/LinkTiming.h"
#include "device/protocol/RpcPacket.h"
#include "device/rpc/HVRPCMessageHandler.h"
#include "platform/ScriptedPeer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qxtest {

/** Shortens every wait of the link for one test and restores the defaults afterwards. */
class FastLinkTiming
{
public:
    FastLinkTiming()
    {
        // The whole struct is saved, so values a test changes later are restored too. passMs is
        // not shortened here; tests that depend on it set it themselves.
        saved_ = qx::linkTiming();
        auto& t = qx::linkTiming();
        t.openSettleMs = 0;
        t.closeSettleMs = 0;
        t.scanStartSpacingMs = 0;
        t.scanSettleMs = 10;
        t.stopTimeoutMs = 1000;
        t.stopStepMs = 1;
        t.receiveWaitMs = 200;
        t.disconnectedStepMs = 2;
        t.reconnectIntervalMs = 30;
        t.reconnectStaleMs = 400;
        t.reconnectPauseMs = 10;
        t.reconnectAfterScanMs = 1;
        t.replyWaitMs = 1;
        t.ipcConnectTimeoutMs = 200;
        t.ipcLaunchAttempts = 2;
        t.ipcLaunchRetryPauseMs = 10;
    }
    ~FastLinkTiming() { qx::linkTiming() = saved_; }

private:
    qx::LinkTiming saved_;
};

// Returns a copy because the buffer is local. Without a payload the result is the bare 12-byte
// header; 8 payload bytes make 20.
inline Bytes packet(uint8_t id, const Bytes& payload = {}, uint8_t group = 0)
{
    HVMsgBuf b;
    qx::rpc::BuildPacket(b, group, id, payload.empty() ? nullptr : payload.data(), payload.size());
    return Bytes(b.Data(), b.Data() + b.Size());
}

/** Waits until `done` holds, looking every millisecond, at most `ms`. */
inline bool eventually(const std::function<bool()>& done, int ms = 2000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the deadline, so one that already holds succeeds whatever the
    // limit.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** Keeps what every dispatched packet carried. */
class RecordingDispatcher : public HVRPCMessageHandler
{
public:
    struct Seen
    {
        uint8_t group;
        uint8_t id;
        // The length the header claims, which can exceed payload.size() when a packet was cut
        // short: 8 claimed, 3 kept.
        uint8_t payloadLength;
        Bytes payload;
    };

    void dispatch(HVMsgBuf& stream) override
    {
        qx::rpc::PacketBody body;
        const bool ok = qx::rpc::ReadPacketBody(stream, body);
        std::lock_guard lock(mutex_);
        // A body that cannot be read is not recorded, so it shows up as a missing packet. The
        // stream must stand at the packet's kind byte, past magic and total length.
        if (ok)
            seen_.push_back({body.group, body.id, body.payloadLength,
                             Bytes(body.payload.Data(), body.payload.Data() + body.payload.Size())});
        cv.notify_all();
    }

    bool waitFor(size_t count, int ms = 2000)
    {
        std::unique_lock lock(mutex_);
        // The predicate also covers packets that arrived before the call. More than count
        // satisfies it, so tests that need an exact number check the size afterwards.
        return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return seen_.size() >= count; });
    }
    std::vector<Seen> seen()
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv;
    std::vector<Seen> seen_;
};

} // namespace qxtest
