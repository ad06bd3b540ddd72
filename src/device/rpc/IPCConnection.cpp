/*
 * Exchanges packets with a local server process, one packet per socket message. start() connects,
 * launching the server when the first attempt fails. send() can lend the caller's buffer to the
 * socket thread through awaitedReply; messageReceived() loads the next message into it, then
 * delivers the same bytes to the dispatcher. replyMutex guards that buffer, while replyArrived is
 * atomic so that the polling needs no lock.
 */
#include "device/rpc/IPCConnection.h"

#include "device/LinkTiming.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XThread.h"

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

IPCConnection::IPCConnection(int port, const XString& executablePath)
    : juce::InterprocessConnection(false, kMagic), port_(port), executablePath_(executablePath)
{
}

IPCConnection::~IPCConnection()
{
    // The base class requires its users to disconnect before it goes away.
    disconnect();
}

bool IPCConnection::launchServer() const
{
    const juce::File exe(juce::String::fromUTF8(executablePath_.c_str()));
    if (executablePath_.empty() || !exe.existsAsFile())
        return false;
    const std::string path = exe.getFullPathName().toStdString();
    const std::string folder = exe.getParentDirectory().getFullPathName().toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Zero means only that the process was created, not that it is listening yet; start()
    // therefore keeps trying to connect.
    return rc == 0;
}

XStatus IPCConnection::start()
{
    const auto& timing = qx::linkTiming();
    bool ok = connectToSocket("localhost", port_, timing.ipcConnectTimeoutMs);
    if (!ok && launchServer())
    {
        for (int attempt = 0; attempt < timing.ipcLaunchAttempts && !ok; ++attempt)
        {
            ok = connectToSocket("localhost", port_, timing.ipcConnectTimeoutMs);
            if (!ok)
                XSleep(uint32_t(timing.ipcLaunchRetryPauseMs));
        }
    }
    connected_ = ok;
    return ok ? X_OK : X_FAILURE;
}

int IPCConnection::send(const HVMsgBuf& packet, HVMsgBuf* reply)
{
    if (!isConnected())
        return X_FAILURE;
    if (reply != nullptr)
    {
        std::lock_guard lock(replyMutex);
        reply->Reset();
        replyArrived = false;
        // The buffer is in place before the packet goes out, so even an immediate answer finds it.
        awaitedReply = reply;
    }
    sendMessage(juce::MemoryBlock(packet.Data(), packet.Size()));
    if (reply == nullptr)
        return 0;

    const auto& timing = qx::linkTiming();
    for (int poll = 0; poll < timing.ipcReplyPolls && !replyArrived; ++poll)
        XSleep(uint32_t(timing.ipcReplyPollMs));
    {
        std::lock_guard lock(replyMutex);
        // Once this is cleared under the lock, the socket thread can no longer write into the
        // caller's buffer. A message that slipped in after the last poll still counts, as
        // replyArrived is read again below.
        awaitedReply = nullptr;
    }
    if (!replyArrived)
        return -1;

    reply->SeekToStart();
    reply->ClearError();
    if (reply->ReadUInt32() != qx::rpc::kMagic)
        return -1;
    // The magic took bytes 0 to 3, so this moves from 4 to 11, where the payload length stands.
    reply->Seek(reply->Position() + 4 + 3); // total length, kind, group, id
    const uint8_t n = reply->ReadUInt8();
    const bool good = reply->Error() == X_OK && n >= 1 && n <= qx::rpc::kMaxAcceptedPayload;
    reply->SeekToStart();
    return good ? 0 : -1;
}

void IPCConnection::messageReceived(const juce::MemoryBlock& message)
{
    {
        std::lock_guard lock(replyMutex);
        // Only the first message fills the buffer; later ones leave it as it is.
        if (awaitedReply != nullptr && !replyArrived)
        {
            awaitedReply->Load(message.getData(), message.getSize());
            replyArrived = true;
        }
    }
    // A reply is dispatched as well: whatever the unit sends must reach the dispatcher. The
    // socket's reading thread is this connection's receive thread.
    const qx::ScopedThreadRole receiving(qx::ThreadKind::Receive);
    deliver(static_cast<const uint8_t*>(message.getData()), message.getSize());
}
