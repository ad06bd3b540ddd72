// Which unit qx1ctl works with when the device directory holds several (--unit NAME), and how
// far each command connects: identify stops at the identity, get, set and pull read the
// unit's settings without its preset list.

#include "CtlFixture.h"

#include "device/protocol/RpcMessageIds.h"

namespace ctltest {
namespace {

namespace toUnit = qx::rpc::toUnit;

class UnitChoice : public CtlFixture
{
protected:
    void TearDown() override
    {
        if (second)
            second->stop();
        second.reset();
        CtlFixture::TearDown();
    }

    void startSecondUnit(const std::string& name)
    {
        auto config = unitConfig();
        config.name = name;
        second = std::make_unique<qx::sim::SimServer>(config);
        XString error;
        ASSERT_TRUE(second->start(error)) << error;
    }

    std::unique_ptr<qx::sim::SimServer> second;
};

TEST_F(UnitChoice, SeveralUnitsNeedUnitAndOnlyTheChosenOneIsTouched)
{
    startUnit();
    startSecondUnit("other");
    unit("set Output1\\outputGain -2");
    second->execute("set Output1\\outputGain -9");

    const CtlRun devices = ctl({"devices"});
    ASSERT_EQ(devices.code, 0) << devices.err;
    EXPECT_NE(devices.out.find(deviceDir() + "/other"), std::string::npos);
    EXPECT_NE(devices.out.find(deviceDir() + "/unit"), std::string::npos);

    // No choice: refused, naming the units; nothing is opened.
    const CtlRun refused = ctl({"identify"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("several units"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("other, unit"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--unit NAME"), std::string::npos) << refused.err;
    EXPECT_EQ(LineCount(refused.err), 1u);
    EXPECT_EQ(second->packetsReceived(toUnit::IdentifyRequest) + sim_->packetsReceived(toUnit::IdentifyRequest), 0u);

    // --unit picks one, before or after the command word, and the other one is never opened.
    const CtlRun identify = ctl({"--unit", "other", "identify"});
    ASSERT_EQ(identify.code, 0) << identify.err;
    EXPECT_NE(identify.out.find(deviceDir() + "/other"), std::string::npos) << identify.out;
    const CtlRun get = ctl({"get", "--unit=other", "Output1\\outputGain", "--value"});
    ASSERT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "-9\n");
    const CtlRun set = ctl({"set", "Output1\\outputGain", "-4", "--unit", "unit"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_NE(unit("get Output1\\outputGain").find("-4"), std::string::npos);
    EXPECT_NE(second->execute("get Output1\\outputGain").find("-9"), std::string::npos);
    EXPECT_EQ(sim_->packetsReceived(toUnit::IdentifyRequest), 1u);
    EXPECT_EQ(second->packetsReceived(toUnit::IdentifyRequest), 2u);

    // A name that is not there.
    const CtlRun unknown = ctl({"--unit", "nosuch", "identify"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_NE(unknown.err.find("no unit named nosuch"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("other, unit"), std::string::npos) << unknown.err;
    const CtlRun missingValue = ctl({"identify", "--unit"});
    EXPECT_EQ(missingValue.code, 2);
}

TEST_F(UnitChoice, EachCommandConnectsOnlyAsFarAsItNeeds)
{
    startUnit();
    auto sent = [&](uint8_t id) { return sim_->packetsReceived(id); };

    ASSERT_EQ(ctl({"identify"}).code, 0);
    EXPECT_EQ(sent(toUnit::IdentifyRequest), 1u);
    EXPECT_EQ(sent(toUnit::ModeWord), 0u); // nothing registered, nothing read
    EXPECT_EQ(sent(toUnit::PresetDataRequest), 0u);
    EXPECT_EQ(sent(toUnit::ReadAllParams), 0u);

    const CtlRun get = ctl({"get", "Output2\\outputGain"});
    ASSERT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(sent(toUnit::ReadAllParams), 1u);
    const CtlRun set = ctl({"set", "Output2\\outputGain", "-5"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(sent(toUnit::ReadAllParams), 3u); // the read and the read back
    const CtlRun pull = ctl({"pull", path("pulled.qx1")});
    ASSERT_EQ(pull.code, 0) << pull.err;
    EXPECT_EQ(sent(toUnit::ReadAllParams), 4u);
    EXPECT_EQ(sent(toUnit::PresetInfoRequest), 0u);
    EXPECT_EQ(sent(toUnit::PresetDataRequest), 0u);

    // A command about presets still reads the list.
    const CtlRun presets = ctl({"presets"});
    ASSERT_EQ(presets.code, 0) << presets.err;
    EXPECT_GE(sent(toUnit::PresetInfoRequest), 80u);
}

} // namespace
} // namespace ctltest
