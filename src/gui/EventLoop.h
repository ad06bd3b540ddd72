#pragma once
// Inner event loops that sleep: the library's own timed loop looks for work every millisecond,
// which costs a few per cent of a core while a dialog or progress window merely waits. These
// wait in the system's event queue instead and wake for the next event, a timer set for their
// end, or a quit request. GUI thread.

#include <functional>

namespace qx::gui {
/** Runs the event loop until done() holds, timeoutMs pass (negative: no limit) or quitting has
    been asked for; returns done(). */
bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs);

/** Runs the event loop for about ms milliseconds; events already waiting are handled even when
    ms is 0. */
void RunEventLoopFor(int ms);
} // namespace qx::gui
