/*
 * Queues timed steps and runs them on one worker thread, which the first queued step starts.
 * post() and run() share the queue and its flags under one mutex, and the condition variable wakes
 * the worker for new steps or for stop().
 */
#include "runtime/DelayedSteps.h"

#include <algorithm>

#include <pthread.h>

namespace qx {

DelayedSteps::DelayedSteps(const char* threadName) : name(threadName) {}

DelayedSteps::~DelayedSteps() { stop(); }

bool DelayedSteps::post(int pauseMs, std::function<void()> step)
{
    std::unique_lock lock(mutex);
    if (stopped)
        return false;
    // The lock is released before the call so that the step itself may post.
    if (pauseMs <= 0 && steps.empty() && !running)
    {
        lock.unlock();
        step();
        return true;
    }
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, pauseMs));
    steps.push_back({due, std::move(step)});
    if (!thread.joinable())
        thread = std::thread([this] { run(); });
    wake.notify_all();
    return true;
}

void DelayedSteps::stop()
{
    std::thread finished;
    {
        std::lock_guard lock(mutex);
        stopped = true;
        steps.clear();
        wake.notify_all();
        // Moving the thread out lets the join happen without the mutex, which the worker needs in
        // order to leave.
        finished = std::move(thread);
    }
    if (finished.joinable())
    {
        if (finished.get_id() == std::this_thread::get_id())
            finished.detach(); // a step stopped its own worker: it ends when the step returns
        else
            finished.join();
    }
}

bool DelayedSteps::busy() const
{
    std::lock_guard lock(mutex);
    return running || !steps.empty();
}

void DelayedSteps::run()
{
    pthread_setname_np(pthread_self(), name);
    std::unique_lock lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return stopped || !steps.empty(); });
        if (stopped)
            return;
        // The first step waits for its time; a later one never runs before it.
        const auto due = steps.front().due;
        // Only stopping ends this wait early; a new post does not. With pauses of 500 and then 100
        // ms, both steps wait for the 500.
        if (wake.wait_until(lock, due, [this] { return stopped; }))
            return;
        if (steps.empty())
            continue;
        std::function<void()> work = std::move(steps.front().work);
        steps.pop_front();
        // Keeps busy() true, and post() from running a step inline, while the queue may already be
        // empty.
        running = true;
        lock.unlock();
        work();
        lock.lock();
        running = false;
    }
}

} // namespace qx
