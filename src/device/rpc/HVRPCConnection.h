#pragma once
// A connection carries whole RPC packets between the editor and the unit and hands every
// packet that arrives to the dispatcher bound to it.

#include "device/protocol/HVMsgBuf.h"
#include "device/protocol/RpcPacket.h"
#include "runtime/XTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class HVRPCMessageHandler;

class HVRPCConnection
{
public:
    HVRPCConnection() = default;
    virtual ~HVRPCConnection() = default;
    HVRPCConnection(const HVRPCConnection&) = delete;
    HVRPCConnection& operator=(const HVRPCConnection&) = delete;

    /** Brings the link up. */
    virtual XStatus start() = 0;
    virtual bool isConnected() const = 0;
    /** Sends one built packet. `reply`, when given, receives the next packet from the unit
        (which is still dispatched as well). 0, or a failure when not connected. */
    virtual int send(const HVMsgBuf& packet, HVMsgBuf* reply = nullptr) = 0;
    /** Packets handed to send that the transport has not written yet (0 for a transport
        without a queue). Any thread. */
    virtual int32_t pendingCount() const { return 0; }

    /** Binds the dispatcher (null unbinds). Unbinding waits for a dispatch in progress, so the
        dispatcher may be destroyed once this returns. Any thread. */
    void setDispatcher(HVRPCMessageHandler* dispatcher);
    HVRPCMessageHandler* dispatcher() const { return dispatcher_.load(); }

    /** Judges one received transfer and, when it is a packet of ours, hands it to the
        dispatcher positioned at offset 8. Runs on the receive thread. */
    qx::rpc::PacketCheck deliver(const uint8_t* bytes, size_t size);

    /** Transfers that were a boot loader's three-byte reply ("ACK", "NAK" or "FFF") rather
        than a packet, since construction: a unit that answers so is in its boot loader. */
    uint64_t bootLoaderReplies() const { return bootReplies.load(); }

    /** Packets handed to the dispatcher / dropped, since construction. */
    uint64_t deliveredCount() const { return delivered.load(); }
    uint64_t droppedCount() const { return dropped_.load(); }

private:
    std::recursive_mutex dispatchMutex;
    std::atomic<HVRPCMessageHandler*> dispatcher_{nullptr};
    std::atomic<uint64_t> delivered{0};
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> bootReplies{0};
};
