/*
 * Answers the host's clock and quit questions from the runtime and hands out the installed host,
 * or a default object built on first use while the installed pointer is null.
 */
#include "params/ParamHost.h"

#include "runtime/XRuntime.h"
#include "runtime/XTypes.h"

#include <atomic>

uint32_t IParamHost::Now() { return XTickCount(); }

bool IParamHost::IsShuttingDown() { return XQuitting(); }

namespace {
IParamHost& DefaultHost()
{
    static IParamHost host;
    return host;
}
std::atomic<IParamHost*> installedHost{nullptr};
} // namespace

IParamHost& GetParamHost()
{
    IParamHost* host = installedHost.load(std::memory_order_acquire);
    return host ? *host : DefaultHost();
}

void SetParamHost(IParamHost* host) { installedHost.store(host, std::memory_order_release); }
