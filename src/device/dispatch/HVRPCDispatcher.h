#pragma once
// Turns a received packet into a handler call and builds outgoing packets.

#include "device/protocol/HVMsgBuf.h"
#include "device/rpc/HVRPCMessageHandler.h"

#include <atomic>
#include <cstdint>

class HVRPCConnection;

class HVRPCDispatcher : public HVRPCMessageHandler
{
public:
    /** Stores the connection (may be null) and, with `bindNow`, binds itself to it. A derived
        class with state of its own passes false and binds once that state exists: the receive
        thread may deliver a packet the moment the dispatcher is bound. */
    explicit HVRPCDispatcher(HVRPCConnection* connection, bool bindNow = true);
    /** Unbinds from the connection when still bound. */
    ~HVRPCDispatcher() override;
    HVRPCDispatcher(const HVRPCDispatcher&) = delete;
    HVRPCDispatcher& operator=(const HVRPCDispatcher&) = delete;

    /** `stream` is positioned at the kind byte (offset 8). Packets of another kind, and those
        whose length byte is 128 or more, are dropped; otherwise the payload (as many of its
        bytes as arrived) goes to handle(). */
    void dispatch(HVMsgBuf& stream) override;
    /** One accepted packet; the payload is positioned at 0. Does nothing here. */
    virtual void handle(uint8_t group, uint8_t id, HVMsgBuf& payload, void* extra);

    /** Builds the packet and sends it when the connection exists and is up; otherwise nothing.
        Returns the connection's result, or X_FAILURE when nothing was sent. Any thread. */
    int sendMessage(uint8_t group, uint8_t id, const HVMsgBuf* payload, HVMsgBuf* reply = nullptr);

    HVRPCConnection* connection() const { return connection_; }
    /** Binds to the connection given at construction (nothing without one). From now on the
        receive thread may call handle(). */
    void bind();
    /** Packets handed to handle() since construction. */
    uint64_t handledCount() const { return handled.load(); }

protected:
    /** Leaves the connection; a derived class calls it first in its destructor so no dispatch
        reaches a half-destroyed object. */
    void unbind();

private:
    HVRPCConnection* connection_;
    std::atomic<uint64_t> handled{0};
};
