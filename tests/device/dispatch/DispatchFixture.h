#pragma once
// The editor's whole parameter tree, a device watcher on a connection that records what it
// would put on the wire, and helpers to build the unit's packets.

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/display/UnitDisplayImage.h"
#include "device/protocol/RpcPacket.h"
#include "device/rpc/HVRPCConnection.h"
#include "params/ParamHost.h"
#include "params/XParamGroup.h"
#include "params/ParamTree.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamTablesHost.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dispatchtest {

using Bytes = std::vector<uint8_t>;

/** A connection that keeps every packet sent while "connected". */
class RecordingConnection : public HVRPCConnection
{
public:
    XStatus start() override { return X_OK; }
    bool isConnected() const override { return connected; }
    int send(const HVMsgBuf& packet, HVMsgBuf* reply) override
    {
        if (!connected)
            return X_FAILURE;
        std::lock_guard lock(mutex);
        sent.emplace_back(packet.Data(), packet.Data() + packet.Size());
        if (reply != nullptr)
            ++withReply;
        return X_OK;
    }
    std::vector<Bytes> take()
    {
        std::lock_guard lock(mutex);
        std::vector<Bytes> out;
        out.swap(sent);
        return out;
    }

    bool connected = true;
    int withReply = 0;
    std::mutex mutex;
    std::vector<Bytes> sent;
};

class FakeHost : public IParamHost
{
public:
    uint32_t Now() override { return realClock ? XTickCount() : now; }
    void MarkDocumentModified() override { ++documentMarks; }
    uint32_t now = 50000;
    bool realClock = false;
    int documentMarks = 0;
};

class StatusHost : public qx::IParamTablesHost
{
public:
    void SetStatusText(const char* message) override
    {
        std::lock_guard lock(mutex);
        statuses.emplace_back(message);
    }
    std::vector<std::string> all()
    {
        std::lock_guard lock(mutex);
        return statuses;
    }
    std::string last()
    {
        std::lock_guard lock(mutex);
        return statuses.empty() ? std::string() : statuses.back();
    }
    std::mutex mutex;
    std::vector<std::string> statuses;
};

/** Stands for the application object: keeps what the watcher posts (delivered at once). */
class PostedMessages : public XHandler
{
public:
    PostedMessages() : XHandler("app") {}
    void MessageReceived(XMessage* message) override { received.push_back(*message); }
    std::vector<XMessage> received;
};

/** A packet from the unit. */
inline Bytes Packet(uint8_t id, const Bytes& payload = {}, uint8_t kind = 3)
{
    HVMsgBuf b;
    qx::rpc::BuildPacket(b, 0, id, payload.empty() ? nullptr : payload.data(), payload.size());
    Bytes out(b.Data(), b.Data() + b.Size());
    out[8] = kind;
    return out;
}

inline void Put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
/** ParamValue / CompareValue payload. */
inline Bytes ValuePayload(uint16_t wireId, uint32_t raw, uint8_t flags = 0, uint8_t kind = 1)
{
    Bytes b;
    Put16(b, wireId);
    b.push_back(kind);
    Put32(b, raw);
    b.push_back(flags);
    return b;
}

class WatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedTiming = qx::linkTiming();
        auto& t = qx::linkTiming();
        t.modeWordDelayMs = 0;
        t.readAllRequestPauseMs = 0;
        t.transferFinishPauseMs = 0;
        SetParamHost(&host);
        qx::SetParamTablesHost(&statusHost);
        // The tree is built before the link starts, as in the editor: its first values (the A/B
        // memories loaded at build) are older than the watcher's first pass.
        host.now -= 1000;
        tree = std::make_unique<qx::ParamTree>();
        host.now += 1000;
        watcher = std::make_unique<DeviceCommWatcher>(&connection, &display);
        watcher->setApplicationHandler(&app);
        watcher->setPendingCountSource([this] { return pending; });
    }

    void TearDown() override
    {
        watcher.reset();
        tree.reset();
        qx::SetParamTablesHost(nullptr);
        SetParamHost(nullptr);
        qx::linkTiming() = savedTiming;
    }

    /** Hands one transfer to the watcher as the receive thread would. */
    void Receive(const Bytes& packet)
    {
        const qx::ScopedThreadRole receiving(qx::ThreadKind::Receive);
        connection.deliver(packet.data(), packet.size());
    }

    static XParam* P(const char* path)
    {
        XParam* p = ::FindParam("%s", path);
        EXPECT_NE(p, nullptr) << path;
        return p;
    }

    qx::LinkTiming savedTiming;
    FakeHost host;
    StatusHost statusHost;
    std::unique_ptr<qx::ParamTree> tree;
    RecordingConnection connection;
    qx::UnitDisplayImage display;
    PostedMessages app;
    int32_t pending = 0;
    std::unique_ptr<DeviceCommWatcher> watcher;
};

} // namespace dispatchtest
