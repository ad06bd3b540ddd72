// Steps after a pause: in the order posted whatever their pauses, never before their time, the
// caller never waiting for one, nothing run after stop.
#include "runtime/DelayedSteps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Steps may run on another thread while the test polls, so both methods take the mutex.
struct Record
{
    std::mutex mutex;
    std::vector<int> order;
    void add(int n)
    {
        std::lock_guard lock(mutex);
        order.push_back(n);
    }
    // Returns a copy, so callers compare it without holding the lock.
    std::vector<int> get()
    {
        std::lock_guard lock(mutex);
        return order;
    }
};

// Returns false once the limit has passed, so a step that never comes fails the test instead of
// hanging it.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = Clock::now() + limit;
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(DelayedSteps, StepsRunInTheirOrderNoEarlierThanTheirPauseAndThePosterGoesOn)
{
    qx::DelayedSteps steps("test");
    Record record;
    const auto start = Clock::now();
    Clock::time_point firstRan;
    steps.post(60, [&] {
        // Written without a lock, but before add(1) takes the mutex; the test reads it after
        // seeing that entry through get(), which makes the write visible.
        firstRan = Clock::now();
        record.add(1);
    });
    steps.post(0, [&] { record.add(2); }); // waits behind the first although it has no pause
    steps.post(10, [&] { record.add(3); });
    // The limit lies below the first pause of 60 ms, so a post that sat out the pause would exceed
    // it.
    EXPECT_LT(Clock::now() - start, 50ms) << "posting waited for a pause";
    ASSERT_TRUE(WaitFor([&] { return record.get().size() == 3; }));
    EXPECT_EQ(record.get(), (std::vector<int>{1, 2, 3}));
    EXPECT_GE(firstRan - start, 60ms);
    EXPECT_FALSE(steps.busy());
}

TEST(DelayedSteps, AStepWithoutPauseRunsAtOnceOnTheCallersThreadWhenNothingWaits)
{
    qx::DelayedSteps steps("test");
    std::thread::id ranOn;
    // The test reads ranOn without waiting, so the step must have run before post returns.
    steps.post(0, [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(DelayedSteps, AStepMayPostTheNextOne)
{
    qx::DelayedSteps steps("test");
    Record record;
    steps.post(5, [&] {
        record.add(1);
        // Posting from inside a running step must not wait for that step to end, or neither would
        // go on.
        steps.post(5, [&] { record.add(2); });
    });
    ASSERT_TRUE(WaitFor([&] { return record.get().size() == 2; }));
    EXPECT_EQ(record.get(), (std::vector<int>{1, 2}));
}

TEST(DelayedSteps, StopDropsWaitingStepsWaitsForTheRunningOneAndRefusesLaterOnes)
{
    qx::DelayedSteps steps("test");
    std::atomic<bool> started{false}, finished{false}, dropped{false};
    steps.post(1, [&] {
        started = true;
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    // Queued behind a step that sleeps for 50 ms, so it is still waiting when stop is called.
    steps.post(1, [&] { dropped = true; });
    // Without this wait, stop could drop the first step before it began, and finished would stay
    // false.
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    steps.stop();
    EXPECT_TRUE(finished);
    // Without a pause an accepted step could run right here on the caller's thread, so the refusal
    // must cover that path too.
    EXPECT_FALSE(steps.post(0, [&] { dropped = true; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(dropped);
}

TEST(DelayedSteps, DestroyedWithStepsWaitingRunsNoneOfThem)
{
    std::atomic<int> ran{0};
    {
        qx::DelayedSteps steps("test");
        for (int i = 0; i < 5; ++i)
            steps.post(200, [&] { ++ran; });
    }
    // Outlasts the pause of 200 ms, so a step that survived the destructor would be counted; ran
    // lives outside the inner block for this reason.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(ran.load(), 0);
}

} // namespace
