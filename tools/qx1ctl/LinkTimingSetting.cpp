#include "LinkTimingSetting.h"

#include "device/LinkTiming.h"

#include <cstdlib>
#include <cstring>

namespace qx::ctl {

void ApplyLinkTimingFromEnvironment()
{
    const char* v = std::getenv(kLinkTimingVariable);
    if (v != nullptr && std::strcmp(v, "fast") == 0)
        ApplyFastLinkTiming();
}

void ApplyFastLinkTiming()
{
    // A separate process gets a longer identity budget and a quicker idle pass.
    auto t = qx::ShortLinkTiming();
    t.identityPolls = 25;
    t.idleIntervalMs = 20;
    qx::linkTiming() = t;
}

} // namespace qx::ctl
