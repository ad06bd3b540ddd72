/*
 * Checks each received transfer, then dispatches it or counts it as dropped; dispatch and
 * rebinding share one lock.
 */
#include "device/rpc/HVRPCConnection.h"

#include "device/rpc/HVRPCMessageHandler.h"
#include "runtime/ThreadCheck.h"

#include <cstring>

void HVRPCConnection::setDispatcher(HVRPCMessageHandler* dispatcher)
{
    std::lock_guard lock(dispatchMutex);
    dispatcher_ = dispatcher;
}

qx::rpc::PacketCheck HVRPCConnection::deliver(const uint8_t* bytes, size_t size)
{
    QX_ASSERT_THREAD(Receive);
    const auto check = qx::rpc::CheckPacket(bytes, size);
    if (!qx::rpc::IsAccepted(check))
    {
        // These replies still count as dropped.
        if (size == 3 && (std::memcmp(bytes, "ACK", 3) == 0 || std::memcmp(bytes, "NAK", 3) == 0 ||
                          std::memcmp(bytes, "FFF", 3) == 0))
            ++bootReplies;
        ++dropped_;
        return check;
    }
    // Held until dispatch returns, so setDispatcher on another thread waits; being recursive, it
    // lets a handler rebind from within dispatch.
    std::lock_guard lock(dispatchMutex);
    HVRPCMessageHandler* target = dispatcher_.load();
    if (target == nullptr)
    {
        // The caller still gets Ok or Truncated here.
        ++dropped_;
        return check;
    }
    HVMsgBuf stream(bytes, size);
    stream.Seek(8);
    ++delivered;
    target->dispatch(stream);
    return check;
}
