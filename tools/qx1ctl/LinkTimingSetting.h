#pragma once
// The link's waits for this run. QX1CTL_LINK_TIMING=fast shortens every wait of the link to
// what the simulated unit (qx1-sim with short re-enumeration) needs, so scripted tests against
// it run in seconds; a real unit needs the default timing.

namespace qx::ctl {

/** Environment variable naming the timing ("fast"; anything else: the unit's defaults). */
constexpr const char* kLinkTimingVariable = "QX1CTL_LINK_TIMING";

void ApplyLinkTimingFromEnvironment();
/** The short timing itself. */
void ApplyFastLinkTiming();

} // namespace qx::ctl
