// The receive thread delivers packets at any moment: a watcher being built or taken apart on
// another thread must never be reached half made.

#include "DispatchFixture.h"

#include <atomic>
#include <thread>

namespace dispatchtest {
namespace {

class WatcherLifetime : public WatcherTest
{
};

TEST_F(WatcherLifetime, PacketsArrivingWhileWatchersComeAndGoReachOnlyWholeOnes)
{
    watcher.reset();
    Bytes block{0, 6, 0, 0, 24, 5};
    for (int i = 0; i < 24 * 5; ++i)
        block.push_back(0xA5);
    const Bytes display = Packet(4, block);
    const Bytes meter = Packet(5, ValuePayload(uint16_t(qx::wire::Encode({qx::wire::Section::Input, 0, 1})), 0));

    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        qx::ScopedThreadRole role(qx::ThreadKind::Receive);
        while (!stop.load())
        {
            connection.deliver(display.data(), display.size());
            connection.deliver(meter.data(), meter.size());
        }
    });
    qx::UnitDisplayImage image;
    for (int i = 0; i < 3000; ++i)
    {
        auto w = std::make_unique<DeviceCommWatcher>(&connection, &image);
        if (i % 100 == 0)
            for (int spin = 0; spin < 100000 && w->handledCount() == 0; ++spin)
                std::this_thread::yield();
        w.reset();
    }
    stop = true;
    receiver.join();
    EXPECT_EQ(connection.dispatcher(), nullptr);
    EXPECT_FALSE(image.isBackground(0, 0)); // blocks did reach whole watchers
}

} // namespace
} // namespace dispatchtest
