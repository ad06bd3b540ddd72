// The waits of connecting and synchronising that are there for an answer of the unit end with
// that answer (their old fixed durations are only limits), a unit that answers partly still
// ends them at those limits, and a connection scoped to the unit's settings reads no more than
// it needs.

#include "SyncFixture.h"

#include "device/presets/PresetReceiveThread.h"
#include "device/presets/PresetsManager.h"
#include "device/protocol/RpcMessageIds.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"
#include "runtime/XLooper.h"

#include <chrono>
#include <memory>

namespace synctest {
namespace {

namespace lp = qx::linkparams;
namespace toUnit = qx::rpc::toUnit;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Every wait whose purpose is an answer gets a limit far longer than the whole test may take.
void LongAnswerLimits(qx::LinkTiming& t)
{
    t.scanSettleMs = 20000;
    t.modeWordDelayMs = 20000;
    t.afterCompareRequestMs = 20000;
    t.compareBusyPollMs = 20000;
    t.shutdownPauseMs = 20000;
    t.drainPollMs = 20000;
}

TEST_F(SyncFixture, EveryWaitForAnAnswerEndsWithTheAnswer)
{
    LongAnswerLimits(qx::linkTiming());
    startUnit();
    unit("set Output2\\outputGain -4.5");
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    const auto start = Clock::now();
    startLink();
    ASSERT_TRUE(link_->isConnected());
    ASSERT_TRUE(waitForReadAll(1));
    EXPECT_LT(SecondsSince(start), 10.0);

    // Everything the waits were for did arrive.
    EXPECT_EQ(link_->watcher().compareTransfersFinished(), 1u);
    EXPECT_EQ(link_->presetReader().percent(), 100);
    EXPECT_FALSE(link_->lastReadAllIncomplete());
    EXPECT_EQ(differingWireIds(), std::vector<int>{});
    EXPECT_EQ(sim_->packetsReceived(toUnit::PresetInfoRequest), 80u);
    EXPECT_EQ(sim_->packetsReceived(toUnit::ModeWord), 2u); // after registering, after the request

    // The download's drain and the shutdown's LinkWord end once their packets are out.
    const auto sendStart = Clock::now();
    link_->sendAll();
    ASSERT_TRUE(link_->waitForSendAll(15000));
    EXPECT_LT(SecondsSince(sendStart), 10.0);
    const uint32_t linkWords = sim_->packetsReceived(toUnit::LinkWord);
    const auto stopStart = Clock::now();
    link_->shutdown();
    EXPECT_LT(SecondsSince(stopStart), 10.0);
    EXPECT_EQ(sim_->packetsReceived(toUnit::LinkWord), linkWords + 1);
}

TEST_F(SyncFixture, UnitThatStopsAnsweringAfterItsIdentityEndsEveryWaitAtItsLimit)
{
    auto& t = qx::linkTiming();
    t.modeWordDelayMs = 150;
    t.afterCompareRequestMs = 150;
    t.compareBusyPollMs = 100;
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    // From its identity on the unit loses every answer: no compare memory, no preset, no dump.
    // Shared with the pump, which the fixture still runs after this body returns.
    auto silenced = std::make_shared<bool>(false);
    ui_.setPump([this, silenced] {
        looper_->ProcessMessages(false);
        if (link_)
        {
            link_->idleTick();
            if (!*silenced && link_->watcher().identityCode() != 0)
            {
                *silenced = true;
                unit("fault drop-every 1");
            }
        }
    });
    const auto start = Clock::now();
    startLink();
    ASSERT_TRUE(*silenced);
    EXPECT_TRUE(link_->isConnected());
    EXPECT_EQ(link_->watcher().compareTransfersFinished(), 0u);
    ASSERT_TRUE(waitForReadAll(1, 10000));
    EXPECT_TRUE(link_->lastReadAllIncomplete());
    EXPECT_TRUE(link_->watcher().isReady());
    EXPECT_EQ(lp::Value("QX1\\displayloading"), 0);
    EXPECT_LT(SecondsSince(start), 10.0);
}

class ScopedConnectTest : public SyncFixture
{
protected:
    void connectSettingsOnly()
    {
        link_ = std::make_unique<DeviceLink>(ui_, *manager_);
        link_->setSyncScope(DeviceLink::SyncScope{false, false});
        ui_.answer("Qorvex Connect...", qx::kDialogYes);
        link_->startUp(*looper_);
        ASSERT_TRUE(link_->isConnected());
        ASSERT_TRUE(waitForReadAll(1));
        EXPECT_FALSE(link_->lastReadAllIncomplete());
        settle();
    }
    // The listen-mode handling at the end of a read-everything arrives through the loop.
    void settle()
    {
        pumpUntil([] { return false; }, 20);
    }
};

TEST_F(ScopedConnectTest, SettingsOnlyReadsNeitherThePresetListNorTheCompareMemory)
{
    startUnit();
    unit("set Output4\\outputGain -3");
    connectSettingsOnly();
    EXPECT_EQ(sim_->packetsReceived(toUnit::PresetInfoRequest), 0u);
    EXPECT_EQ(sim_->packetsReceived(toUnit::PresetDataRequest), 0u);
    EXPECT_TRUE(ui_.progressTitles().empty());
    Preset first;
    ASSERT_TRUE(PresetsManager::instance().presetAt(0, first));
    EXPECT_EQ(first.name, "---");
    EXPECT_DOUBLE_EQ(lp::Value("Output4\\outputGain"), -3);
    EXPECT_EQ(differingWireIds(), std::vector<int>{});
}

TEST_F(ScopedConnectTest, SettingsOnlyStillReadsTheCompareMemoryTheUploadSwapsIn)
{
    // The unit listens to its compare memory and has unsaved changes: the end of the upload
    // swaps the live and compare settings, so the compare memory is needed to get them right.
    startUnit();
    unit("set Output4\\outputGain -3");
    unit("set global\\ListenMode 0");
    unit("set Output5\\outputGain -6");
    ASSERT_NE(unit("status").find("dirty=1"), XString::npos) << unit("status");
    connectSettingsOnly();
    EXPECT_EQ(sim_->packetsReceived(toUnit::PresetDataRequest), 1u);
    EXPECT_EQ(link_->watcher().compareTransfersFinished(), 1u);
    EXPECT_EQ(sim_->packetsReceived(toUnit::PresetInfoRequest), 0u);
    // The editor holds what a full connection gives.
    const double gain4 = lp::Value("Output4\\outputGain");
    const double gain5 = lp::Value("Output5\\outputGain");
    dropLink();
    lp::Set("Output4\\outputGain", 0);
    lp::Set("Output5\\outputGain", 0);
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startLink();
    ASSERT_TRUE(waitForReadAll(1));
    settle();
    EXPECT_DOUBLE_EQ(lp::Value("Output4\\outputGain"), gain4);
    EXPECT_DOUBLE_EQ(lp::Value("Output5\\outputGain"), gain5);
}

} // namespace
} // namespace synctest
