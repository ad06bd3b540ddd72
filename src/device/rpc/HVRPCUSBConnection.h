#pragma once
// The editor's connection: packets travel through the USB device manager's ports; the
// "RPCUSB" thread takes incoming packets and dispatches them, and brings the link back when
// the unit was away.

#include "device/rpc/HVRPCConnection.h"
#include "runtime/XMemory.h"
#include "runtime/XThread.h"

#include <condition_variable>
#include <mutex>

class UsbDeviceManager;

class HVRPCUSBConnection : public HVRPCConnection, public IThreadCallback
{
public:
    static constexpr const char* kThreadName = "RPCUSB";

    /** Works on the process-wide manager unless given another one. */
    HVRPCUSBConnection();
    explicit HVRPCUSBConnection(UsbDeviceManager& manager);
    /** Ends the receive thread. */
    ~HVRPCUSBConnection() override;

    /** Initialises the manager and starts the receive thread. */
    XStatus start() override;
    bool isConnected() const override;
    /** Posts the packet for the unit. With `reply`, waits briefly for the next packet from the
        unit and copies it there; that packet is dispatched all the same, so nothing a
        transfer needs (a parameter dump) is ever taken from the dispatcher. */
    int send(const HVMsgBuf& packet, HVMsgBuf* reply = nullptr) override;
    /** The USB manager's packets not yet written to the pipe. */
    int32_t pendingCount() const override;

    /** With auto-reconnect on: stop the manager, pause, scan again. Runs on the receive thread. */
    virtual void reconnect();

    /** Asks the receive thread to end and waits for it (shutdown). */
    void stopThread();

    UsbDeviceManager& manager() { return manager_; }

    // IThreadCallback: the receive loop.
    void Run(void* argument) override;
    void Finished(void* argument) override { (void)argument; }

private:
    void offerReply(const XMemory& packet);

    UsbDeviceManager& manager_;
    XThread thread_{kThreadName, 3};
    XMemory rx;

    std::mutex replyMutex;
    std::condition_variable replyArrived;
    HVMsgBuf* awaitedReply = nullptr;
    bool replyTaken = false;
};
