#pragma once
// Calls made once after a delay on the GUI thread, owned by the application: unlike the
// library's fire-and-forget timer, what has not fired yet when the editor quits is cancelled
// and freed, not left behind.
//
// Threads: the GUI thread.

#include <juce_events/juce_events.h>

#include <functional>
#include <list>
#include <memory>

namespace qx::app {

class DelayedCalls
{
public:
    DelayedCalls();
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    /** Runs action once, ms from now, unless cancelled first. */
    void after(int ms, std::function<void()> action);
    /** Cancels every call that has not fired. */
    void cancelAll();
    size_t pending() const { return calls.size(); }

private:
    class Call;
    std::list<std::unique_ptr<Call>> calls;
};

} // namespace qx::app
