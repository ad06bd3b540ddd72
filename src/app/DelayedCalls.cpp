/*
 * Runs each action once after its delay, on a timer of its own kept in the owner's list; cancelAll
 * and the destructor drop those still waiting.
 */
#include "app/DelayedCalls.h"

namespace qx::app {

class DelayedCalls::Call : public juce::Timer
{
public:
    Call(DelayedCalls& owner, std::function<void()> fn) : owner(owner), action(std::move(fn)) {}
    void timerCallback() override
    {
        stopTimer();
        // Moved to the stack because the next line destroys this object; afterwards no member may
        // be touched.
        auto fn = std::move(action);
        owner.calls.remove_if([this](const std::unique_ptr<Call>& c) { return c.get() == this; }); // deletes this
        fn();
    }

private:
    DelayedCalls& owner;
    std::function<void()> action;
};

DelayedCalls::DelayedCalls() = default;

DelayedCalls::~DelayedCalls() { cancelAll(); }

void DelayedCalls::after(int ms, std::function<void()> action)
{
    calls.push_back(std::make_unique<Call>(*this, std::move(action)));
    calls.back()->startTimer(std::max(1, ms));
}

void DelayedCalls::cancelAll() { calls.clear(); }

} // namespace qx::app
