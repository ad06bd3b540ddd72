/*
 * Joins a connection to the handler of its packets: received streams are parsed and passed to the
 * virtual handle(), while outgoing messages are framed and given to the connection. Sending needs
 * a live connection but not a bound dispatcher.
 */
#include "device/dispatch/HVRPCDispatcher.h"

#include "device/protocol/RpcPacket.h"
#include "device/rpc/HVRPCConnection.h"

HVRPCDispatcher::HVRPCDispatcher(HVRPCConnection* connection, bool bindNow) : connection_(connection)
{
    if (bindNow)
        bind();
}

void HVRPCDispatcher::bind()
{
    if (connection_ != nullptr)
        connection_->setDispatcher(this);
}

HVRPCDispatcher::~HVRPCDispatcher() { unbind(); }

void HVRPCDispatcher::unbind()
{
    // Another dispatcher may have been bound to the connection since; clearing it unconditionally
    // would cut that one off.
    if (connection_ != nullptr && connection_->dispatcher() == this)
        connection_->setDispatcher(nullptr);
}

void HVRPCDispatcher::dispatch(HVMsgBuf& stream)
{
    qx::rpc::PacketBody body;
    if (!qx::rpc::ReadPacketBody(stream, body))
        return;
    // Counted before the handler runs, so the total includes a packet still being handled.
    ++handled;
    handle(body.group, body.id, body.payload, nullptr);
}

void HVRPCDispatcher::handle(uint8_t group, uint8_t id, HVMsgBuf& payload, void* extra)
{
    (void)group;
    (void)id;
    (void)payload;
    (void)extra;
}

int HVRPCDispatcher::sendMessage(uint8_t group, uint8_t id, const HVMsgBuf* payload, HVMsgBuf* reply)
{
    if (connection_ == nullptr || !connection_->isConnected())
        return X_FAILURE;
    // One packet buffer per sending thread: the connection copies the bytes into its port.
    thread_local HVMsgBuf packet;
    qx::rpc::BuildPacket(packet, group, id, payload);
    return connection_->send(packet, reply);
}
