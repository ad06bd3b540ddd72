// The GUI library's event loop on Linux when a descriptor's callback runs a nested loop (as a
// modal dialog asked from a message does): the nested passes must not disturb the pass that
// called the callback.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <vector>

namespace {

struct Pipe
{
    std::array<int, 2> fds{-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds.data()), 0); }
    ~Pipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void Signal() const
    {
        const char byte = 1;
        EXPECT_EQ(::write(fds[1], &byte, 1), 1);
    }
    void Drain() const
    {
        char byte;
        [[maybe_unused]] auto n = ::read(fds[0], &byte, 1);
    }
};

TEST(NestedDispatch, ANestedLoopWithMoreReadyDescriptorsLeavesTheOuterPassIntact)
{
    juce::MessageManager* mm = juce::MessageManager::getInstance();
    mm->setCurrentThreadAsMessageThread();

    // One descriptor ready for the outer pass; its callback makes many others ready and runs
    // a nested loop, whose pass then has more callbacks to call than the outer one had.
    // The outer pass has two callbacks to call: the one that nests, then a companion (the
    // list is in descriptor order). The nested pass has many more.
    constexpr int kOthers = 64;
    Pipe outer;
    Pipe companion;
    int companionCalled = 0;
    juce::LinuxEventLoop::registerFdCallback(companion.fds[0], [&](int) {
        companion.Drain();
        ++companionCalled;
    });
    std::vector<std::unique_ptr<Pipe>> others;
    int othersCalled = 0;
    for (int i = 0; i < kOthers; ++i)
    {
        others.push_back(std::make_unique<Pipe>());
        juce::LinuxEventLoop::registerFdCallback(others.back()->fds[0], [&, p = others.back().get()](int) {
            p->Drain();
            ++othersCalled;
        });
    }
    int outerCalled = 0;
    juce::LinuxEventLoop::registerFdCallback(outer.fds[0], [&](int) {
        outer.Drain();
        ++outerCalled;
        for (auto& p : others)
            p->Signal();
        mm->runDispatchLoopUntil(50);
    });

    for (int round = 0; round < 20; ++round)
    {
        outer.Signal();
        companion.Signal();
        mm->runDispatchLoopUntil(20);
    }
    EXPECT_EQ(outerCalled, 20);
    EXPECT_EQ(othersCalled, 20 * kOthers);
    EXPECT_EQ(companionCalled, 20);

    juce::LinuxEventLoop::unregisterFdCallback(outer.fds[0]);
    juce::LinuxEventLoop::unregisterFdCallback(companion.fds[0]);
    for (auto& p : others)
        juce::LinuxEventLoop::unregisterFdCallback(p->fds[0]);
}

} // namespace
