#include "gui/EventLoop.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

namespace juce {
// The library's wait for the next event of the system queue (declared in its message manager).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace qx::gui {
namespace {
/** Wakes the queue's wait when it fires; nothing else. */
struct WakeTimer final : juce::Timer
{
    void timerCallback() override { stopTimer(); }
};

// Longest sleep between looks at done(): state that changes without an event of its own (a
// flag set by another thread) is seen at least this often.
constexpr int kLongestSleepMs = 100;
} // namespace

bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    auto* mm = juce::MessageManager::getInstance();
    const double end = juce::Time::getMillisecondCounterHiRes() + double(std::max(0, timeoutMs));
    WakeTimer wake;
    while (!done() && !mm->hasStopMessageBeenSent())
    {
        // Whatever is already waiting goes first, without sleeping.
        const bool handled = juce::dispatchNextMessageOnSystemQueue(true);
        if (done() || mm->hasStopMessageBeenSent())
            break;
        int sleepMs = kLongestSleepMs;
        if (timeoutMs >= 0)
        {
            const double left = end - juce::Time::getMillisecondCounterHiRes();
            if (left <= 0.0)
                break;
            sleepMs = std::clamp(int(std::ceil(left)), 1, kLongestSleepMs);
        }
        if (handled)
            continue;
        wake.startTimer(sleepMs);
        juce::dispatchNextMessageOnSystemQueue(false);
    }
    return done();
}

void RunEventLoopFor(int ms)
{
    RunEventLoopUntil([] { return false; }, std::max(0, ms));
}
} // namespace qx::gui
