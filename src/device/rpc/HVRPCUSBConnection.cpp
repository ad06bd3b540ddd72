/*
 * Runs the link over USB with one receive thread. While connected, Run takes packets from the
 * manager, offers each first to a send that waits for a reply and then delivers it to the
 * dispatcher; while disconnected it tries to reconnect at intervals. replyMutex guards the
 * hand-over between the sending and the receiving thread.
 */
#include "device/rpc/HVRPCUSBConnection.h"

#include "device/LinkTiming.h"
#include "device/usb/UsbDeviceManager.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XPort.h"

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
}

HVRPCUSBConnection::HVRPCUSBConnection() : HVRPCUSBConnection(UsbDeviceManager::instance()) {}

HVRPCUSBConnection::HVRPCUSBConnection(UsbDeviceManager& manager) : manager_(manager) {}

// The thread uses this object's members, so it has to end before they are destroyed.
HVRPCUSBConnection::~HVRPCUSBConnection() { stopThread(); }

XStatus HVRPCUSBConnection::start()
{
    manager_.init();
    return thread_.Start(this);
}

bool HVRPCUSBConnection::isConnected() const { return manager_.isOpen(); }

int HVRPCUSBConnection::send(const HVMsgBuf& packet, HVMsgBuf* reply)
{
    if (!isConnected())
        return X_FAILURE;
    if (reply == nullptr)
    {
        manager_.send(packet.Data(), packet.Size());
        return X_OK;
    }
    // Locked before sending, so even an immediate answer finds awaitedReply set: offerReply has to
    // wait until wait_for releases the mutex.
    std::unique_lock lock(replyMutex);
    reply->Reset();
    awaitedReply = reply;
    replyTaken = false;
    manager_.send(packet.Data(), packet.Size());
    replyArrived.wait_for(lock, std::chrono::milliseconds(qx::linkTiming().replyWaitMs), [this] { return replyTaken; });
    // Cleared under the lock, so the receive thread cannot write to the caller's buffer after the
    // return. On a timeout the result is still X_OK and the reply is empty.
    awaitedReply = nullptr;
    return X_OK;
}

void HVRPCUSBConnection::offerReply(const XMemory& packet)
{
    std::lock_guard lock(replyMutex);
    // Only the first packet after the request is taken, whatever its id; later ones go to the
    // dispatcher alone.
    if (awaitedReply == nullptr || replyTaken)
        return;
    awaitedReply->Load(packet.Data(), packet.Size());
    replyTaken = true;
    replyArrived.notify_all();
}

void HVRPCUSBConnection::reconnect()
{
    if (!manager_.autoReconnect())
        return;
    const auto& timing = qx::linkTiming();
    manager_.stop();
    XSleep(uint32_t(timing.reconnectPauseMs));
    manager_.scan();
    XSleep(uint32_t(timing.reconnectAfterScanMs));
}

int32_t HVRPCUSBConnection::pendingCount() const { return manager_.pendingCount(); }

void HVRPCUSBConnection::stopThread()
{
    // Requested before the wake-up, so the woken loop sees the stop and does not block on the port
    // again.
    thread_.RequestStop();
    manager_.wakeReceivers();
    thread_.WaitForEnd();
}

void HVRPCUSBConnection::Run(void* argument)
{
    (void)argument;
    qx::MarkThisThread(qx::ThreadKind::Receive);
    bool haveStamp = false;
    Clock::time_point stamp;

    while (!thread_.StopRequested())
    {
        const auto& timing = qx::linkTiming();
        if (isConnected())
        {
            // Blocks on the receive port; stopThread and a new link wake it.
            const XStatus s = manager_.receive(rx, timing.receiveWaitMs);
            if (s == X_OK && rx.Size() >= 1)
            {
                offerReply(rx);
                deliver(rx.Data(), rx.Size());
            }
            else if (s != X_OK && !PortExists(manager_.receivePort()))
            {
                XSleep(1); // the link is being torn down; isConnected will turn false
            }
            continue;
        }

        if (manager_.autoReconnect())
        {
            const auto now = Clock::now();
            // The first disconnected pass only starts the interval; the attempt comes later.
            if (!haveStamp)
            {
                stamp = now;
                haveStamp = true;
            }
            const auto since = now - stamp;
            // A very old stamp, for example from before a long connection, starts a new interval
            // instead of an immediate attempt.
            if (since > std::chrono::milliseconds(timing.reconnectStaleMs))
            {
                stamp = now;
            }
            else if (since > std::chrono::milliseconds(timing.reconnectIntervalMs))
            {
                // Renewed before the attempt, so attempts follow each other at the interval
                // rather than at the interval plus the attempt's own length.
                stamp = now;
                reconnect();
                continue;
            }
        }
        XSleep(uint32_t(timing.disconnectedStepMs));
    }
}
