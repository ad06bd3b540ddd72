#pragma once
// A connection over a local TCP socket (JUCE's interprocess connection), optionally starting
// the program that serves it. The editor does not create one; it exists for tools.
//
// Threads: start/send from any thread; messages arrive on the connection's own thread.

#include "device/rpc/HVRPCConnection.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

class IPCConnection : public juce::InterprocessConnection, public HVRPCConnection
{
public:
    static constexpr juce::uint32 kMagic = 0xF2B49E2Cu;

    IPCConnection(int port, const XString& executablePath);
    ~IPCConnection() override;

    /** Connects to localhost:port; when nobody listens and the executable exists, starts it
        (in its own folder, no arguments) and retries. */
    XStatus start() override;
    bool isConnected() const override { return connected_.load(); }
    /** Sends one message. With `reply`: waits for the next message (a short while) and
        returns 0 only for a packet with our magic and a payload length of 1 ... 127, else -1. */
    int send(const HVMsgBuf& packet, HVMsgBuf* reply = nullptr) override;

    void connectionMade() override {}
    void connectionLost() override { connected_ = false; }
    void messageReceived(const juce::MemoryBlock& message) override;

private:
    bool launchServer() const;

    int port_;
    XString executablePath_;
    std::atomic<bool> connected_{false};

    std::mutex replyMutex;
    HVMsgBuf* awaitedReply = nullptr;
    std::atomic<bool> replyArrived{false};
};
