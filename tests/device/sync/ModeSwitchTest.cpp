// Switching the unit into slave mode and between its edit and compare memories while meters
// stream every 20 ms: the receive thread keeps applying the unit's values the whole time, the
// slave-mode window is shown without the switch waiting for it, and nothing deadlocks.

#include "SyncFixture.h"

#include "device/sync/LinkParams.h"
#include "params/XParam.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "runtime/XHandler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace synctest {
namespace {

namespace lp = qx::linkparams;
using Clock = std::chrono::steady_clock;

/** Notes when a meter value arrives; it has no looper, so the receive thread calls it. The unit
    sends a meter only when it moved, so the clock watches every meter of the unit: one of them
    moves in nearly every 20 ms reading. */
class MeterClock : public XHandler
{
public:
    void ParamChanged(int32_t, XParam*, int32_t) override
    {
        std::lock_guard lock(mutex);
        times.push_back(Clock::now());
    }
    /** The longest pause between two readings since `from`, and how many arrived. */
    std::pair<std::chrono::milliseconds, size_t> since(Clock::time_point from)
    {
        std::lock_guard lock(mutex);
        std::chrono::milliseconds longest{0};
        size_t count = 0;
        Clock::time_point last = from;
        for (const auto t : times)
            if (t >= from)
            {
                longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(t - last));
                last = t;
                ++count;
            }
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last));
        return {longest, count};
    }

private:
    std::mutex mutex;
    std::vector<Clock::time_point> times;
};

class ModeSwitchTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        qx::linkTiming().slaveModeLimitMs = 60000; // the window stays until the unit ends slave mode
        auto config = unitConfig();
        config.meterIntervalMs = 20;
        startUnit(config);
        ui_.answer("Qorvex Connect...", qx::kDialogYes);
        startLink();
        ASSERT_TRUE(waitForReadAll(1));
        for (int i = 0; i < GetInputChannelCount(); ++i)
            meters.push_back(GetInputChannel(i)->FindParam(qx::InputId::inputMeter));
        for (int i = 0; i < GetOutputChannelCount(); ++i)
            meters.push_back(GetOutputChannel(i)->FindParam(qx::OutputId::outputMeter));
        for (XParam* meter : meters)
        {
            ASSERT_NE(meter, nullptr);
            meter->AddWatcher(&clock, 0, false);
        }
    }
    void TearDown() override
    {
        for (XParam* meter : meters)
            if (meter != nullptr)
                meter->RemoveWatcher(&clock);
        SyncFixture::TearDown();
    }
    bool slaveWindowShown() const
    {
        const auto titles = ui_.progressTitles();
        return std::count(titles.begin(), titles.end(), XString("Device is in Slave Mode")) > 0;
    }
    /** Runs the application's loop for ms and checks the meters kept arriving meanwhile. A
        stalled receive thread shows as one pause as long as the whole stall (the slave window
        is up for 600 ms); the limit leaves room for scheduling on a loaded machine (with ten
        times more work than cores, the longest pauses measured were 39 to 44 ms). */
    void expectMetersFlowFor(int ms, const char* during, Clock::time_point from = Clock::now())
    {
        pumpUntil([] { return false; }, ms);
        const auto [longest, count] = clock.since(from);
        std::printf("[ measure  ] %s: longest pause %lld ms, %zu readings in %d ms\n", during,
                    static_cast<long long>(longest.count()), count, ms);
        EXPECT_LT(longest.count(), 250) << during;
        EXPECT_GE(count, size_t(ms / 20 / 3)) << during;
    }

    MeterClock clock;
    std::vector<XParam*> meters;
};

TEST_F(ModeSwitchTest, SlaveModeSetHereShowsItsWindowWithoutHoldingUpTheReceiveThread)
{
    // Set on this (the GUI) thread, as loading a preset file or a control would: the change
    // returns at once, and the window stays while the unit is a slave.
    lp::Set(lp::App(qx::AppId::RS232OrContacts), 1);
    lp::Set(lp::App(qx::AppId::MasterSlaveMode), 1);
    EXPECT_TRUE(slaveWindowShown());
    EXPECT_TRUE(L().isSlaveWindowShown());
    expectMetersFlowFor(600, "while the slave window is up");

    unit("set QX1_ZEBL\\MasterSlaveMode 0");
    EXPECT_TRUE(pumpUntil([&] { return !L().isSlaveWindowShown(); }, 3000));
    expectMetersFlowFor(200, "after the slave window");
}

TEST_F(ModeSwitchTest, SlaveAndListenModeFromTheUnitKeepTheMetersFlowing)
{
    unit("set QX1_ZEBL\\RS232OrContacts 1");
    unit("set QX1_ZEBL\\MasterSlaveMode 1");
    ASSERT_TRUE(pumpUntil([&] { return L().isSlaveWindowShown(); }, 3000));
    expectMetersFlowFor(600, "while the slave window is up");
    unit("set QX1_ZEBL\\MasterSlaveMode 0");
    ASSERT_TRUE(pumpUntil([&] { return !L().isSlaveWindowShown(); }, 3000));

    // The listen-mode swap with unsaved changes exchanges the edit and compare copies.
    lp::Set(lp::App(qx::AppId::confirmchangelistenmode), 1);
    lp::Set(lp::App(qx::AppId::GlobalDirty), 1);
    auto from = Clock::now();
    unit("set global\\ListenMode 1");
    EXPECT_TRUE(pumpUntil([] { return lp::Value(lp::App(qx::AppId::ListenMode)) == 1; }, 3000));
    expectMetersFlowFor(300, "through the listen-mode swap", from);
    from = Clock::now();
    unit("set global\\ListenMode 0");
    EXPECT_TRUE(pumpUntil([] { return lp::Value(lp::App(qx::AppId::ListenMode)) == 0; }, 3000));
    expectMetersFlowFor(200, "through the swap back", from);
}

TEST_F(ModeSwitchTest, ARecallOnTheUnitKeepsTheMetersFlowingThroughTheProtocolPauses)
{
    // The unit asks to be read after a recall on its front panel; the editor pauses before it
    // answers and again before the finished transfer makes the link ready. Long pauses here:
    // spent on the receive thread, either would show as a stall of its whole length.
    qx::linkTiming().readAllRequestPauseMs = 400;
    qx::linkTiming().transferFinishPauseMs = 400;
    const auto before = L().readAllFinishedCount();
    unit("recall F02");
    expectMetersFlowFor(1500, "through a read-everything asked for by the unit");
    EXPECT_TRUE(pumpUntil([&] { return L().readAllFinishedCount() > before; }, 5000));
    EXPECT_TRUE(L().watcher().isReady());
}

TEST_F(ModeSwitchTest, ShuttingDownWithTheSlaveWindowUpEndsItAtOnce)
{
    unit("set QX1_ZEBL\\RS232OrContacts 1");
    unit("set QX1_ZEBL\\MasterSlaveMode 1");
    ASSERT_TRUE(pumpUntil([&] { return L().isSlaveWindowShown(); }, 3000));
    L().shutdown();
    EXPECT_FALSE(L().isSlaveWindowShown());
}

} // namespace
} // namespace synctest
