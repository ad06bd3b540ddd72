// Feeds arbitrary transfers to the device watcher, with the application's real parameter groups
// registered behind it: once as the raw bytes a pipe would deliver, once wrapped in a
// well-formed header so the message handlers see every payload.

#include "DispatchFuzz.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/protocol/RpcPacket.h"
#include "device/rpc/HVRPCConnection.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "runtime/ThreadCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

/** Always up; drops what the watcher sends (the unit's answers are not the point here). */
class NullConnection : public HVRPCConnection
{
public:
    XStatus start() override { return X_OK; }
    bool isConnected() const override { return true; }
    int send(const HVMsgBuf&, HVMsgBuf*) override { return X_OK; }
};

struct World
{
    World()
    {
        auto& t = qx::linkTiming();
        t.modeWordDelayMs = 0;
        t.readAllRequestPauseMs = 0;
        t.transferFinishPauseMs = 0;
        inputs.push_back(std::make_unique<ChannelInput>("InputA"));
        inputs.push_back(std::make_unique<ChannelInput>("InputB"));
        for (int i = 1; i <= 6; ++i)
            outputs.push_back(std::make_unique<ChannelOutput>("Output" + std::to_string(i)));
        for (int i = 0; i < 2; ++i)
            compare.push_back(std::make_unique<CompareChannelInput>(i, "CompreInputChannel" + std::to_string(i + 1)));
        for (int i = 0; i < 6; ++i)
            compare.push_back(std::make_unique<CompareChannelOutput>(i, "CompreOutputChannel" + std::to_string(i + 1)));
        globals = std::make_unique<qx::GlobalParamGroups>();
        watcher = std::make_unique<DeviceCommWatcher>(&connection);
        watcher->registerParams(false);
    }

    std::vector<std::unique_ptr<XParamGroup>> inputs, outputs, compare;
    std::unique_ptr<qx::GlobalParamGroups> globals;
    NullConnection connection;
    std::unique_ptr<DeviceCommWatcher> watcher;
};

} // namespace

int FuzzDispatch(const uint8_t* data, size_t size)
{
    // Built once and kept: the application's groups live for the whole run as well.
    static World* world = new World;
    // The caller plays the connection's receive thread, which is the only one that delivers.
    qx::ScopedThreadRole role(qx::ThreadKind::Receive);
    world->connection.deliver(data, size);
    if (size >= 1)
    {
        HVMsgBuf packet;
        const size_t payload = std::min<size_t>(size - 1, qx::rpc::kMaxAcceptedPayload);
        qx::rpc::BuildPacket(packet, 0, data[0], data + 1, payload);
        world->connection.deliver(packet.Data(), packet.Size());
    }
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzDispatch(data, size); }
#endif
