#pragma once
// Runs steps one after another on a thread of its own, each no earlier than the pause it was
// given: the place for a protocol's fixed pauses, so that the thread that asked (a receive
// thread, a message handler) goes on at once instead of sleeping through them.
//
// Steps run in the order they were posted (a step never overtakes an earlier one, whatever
// their pauses). A step posted with no pause while nothing waits runs at once on the caller's
// thread. stop() drops the steps not yet started and waits for a running one; the destructor
// stops. Any thread may post; a step may post further steps.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qx {

class DelayedSteps
{
public:
    explicit DelayedSteps(const char* threadName);
    ~DelayedSteps();
    DelayedSteps(const DelayedSteps&) = delete;
    DelayedSteps& operator=(const DelayedSteps&) = delete;

    /** Runs `step` after `pauseMs` (counted from now, or from the end of the step before it
        when that ends later). False when stopped: the step is dropped. */
    bool post(int pauseMs, std::function<void()> step);
    /** Drops what has not started, waits for a running step; later posts are dropped. */
    void stop();
    /** True while a step runs or waits. */
    bool busy() const;

private:
    struct Step
    {
        std::chrono::steady_clock::time_point due;
        std::function<void()> work;
    };
    void run();

    const char* name;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Step> steps;
    bool running = false; // a step is being run
    bool stopped = false;
    std::thread thread;
};

} // namespace qx
