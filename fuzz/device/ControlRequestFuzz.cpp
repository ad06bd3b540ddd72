// Feeds arbitrary bytes to the control socket's request reader and, for what it accepts, to the
// service that answers it: get, set and watch over the application's real parameter tree.

#include "ControlRequestFuzz.h"

#include "device/control/ControlProtocol.h"
#include "device/control/ControlService.h"
#include "params/ParamTree.h"

#include <string>

namespace {
/** The parameter tree and the service that answers over it, as the application holds them. */
struct World
{
    qx::ParamTree tree;
    qx::control::ControlService service{[](std::function<void()>) {}, {}};
};
} // namespace

int FuzzControlRequest(const uint8_t* data, size_t size)
{
    // Built once and kept: the application's tree lives for the whole run as well. The service
    // is reached through the world, so the tree stays reachable from it (a tree kept only in a
    // pointer nobody reads was dropped by the optimiser and reported as leaked).
    static World* world = new World;
    qx::control::ControlService* service = &world->service;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        qx::control::Request request;
        qx::control::ParseError error;
        if (qx::control::parseRequest(line, request, error))
            service->request(1, request);
        else
            (void)qx::control::errorLine(error.id, error.code, error.message);
        start = end + 1;
    }
    service->scan();
    service->disconnected(1);
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzControlRequest(data, size); }
#endif
