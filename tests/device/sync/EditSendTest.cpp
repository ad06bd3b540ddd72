// Edits on the wire against the simulated unit: the first change of a parameter reaches the
// unit without waiting for an idle pass, and a continuous drag sends each parameter at most
// once per pass plus the first, its last value included. The watcher's idle timer is set far
// beyond the test, and the test runs the passes itself, so what is counted does not depend on
// how fast the machine is.

#include "SyncFixture.h"

#include "device/protocol/RpcMessageIds.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"

namespace synctest {
namespace {

namespace lp = qx::linkparams;

class EditSendTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        qx::linkTiming().idleIntervalMs = 3600 * 1000; // no pass runs unless the test runs it
        startUnit();
        ui_.answer("Qorvex Connect...", qx::kDialogYes);
        startLink();
        ASSERT_TRUE(link_->isConnected());
        ASSERT_TRUE(waitForReadAll(1));
        ASSERT_TRUE(pumpUntil([&] { return link_->watcher().isReady(); }, 3000));
    }
    uint32_t valuesAtUnit() const { return sim_->packetsReceived(qx::rpc::toUnit::ParamValue); }
};

TEST_F(EditSendTest, AnEditReachesTheUnitWithoutAnIdlePass)
{
    const int wire = link_->watcher().wireIdOf(lp::Find("Output2\\outputGain"));
    ASSERT_GE(wire, 0);
    ASSERT_TRUE(lp::Set("Output2\\outputGain", -7));
    EXPECT_TRUE(pumpUntil([&] { return unitValue(wire) == -7.0; }, 3000))
        << "unit: " << unitValue(wire).value_or(-1000);
}

TEST_F(EditSendTest, AContinuousDragSendsAtMostOneValueAPassPlusTheFirst)
{
    XParam* gain = lp::Find("Output4\\outputGain");
    const int wire = link_->watcher().wireIdOf(gain);
    ASSERT_GE(wire, 0);
    const uint32_t before = valuesAtUnit();
    constexpr int kPasses = 10, kStepsPerPass = 8;
    double value = -20;
    for (int pass = 0; pass < kPasses; ++pass)
    {
        for (int step = 0; step < kStepsPerPass; ++step)
        {
            value += 0.25;
            ASSERT_TRUE(lp::Set(gain, value));
        }
        // As the 100 ms between passes would: what was sent has left (the pass holds off while
        // five packets wait).
        ASSERT_TRUE(pumpUntil([&] { return manager_->pendingCount() == 0; }, 3000));
        link_->watcher().idlePass();
    }
    ASSERT_TRUE(pumpUntil([&] { return unitValue(wire) == value; }, 3000))
        << "unit: " << unitValue(wire).value_or(-1000) << ", editor: " << value;
    const uint32_t sent = valuesAtUnit() - before;
    EXPECT_LE(sent, uint32_t(kPasses + 1)) << "of " << kPasses * kStepsPerPass << " changes";
    EXPECT_GE(sent, uint32_t(kPasses)) << "the pass sends the latest value while the drag goes on";
}

} // namespace
} // namespace synctest
