// The unit's settings from the command line against the simulated unit: devices, identify,
// pull/push round trips, get/set on the unit, and the failures a script must see.

#include "CtlFixture.h"

#include <cmath>
#include <fstream>

namespace ctltest {
namespace {

using UnitCommands = CtlFixture;

TEST_F(UnitCommands, DevicesAndIdentify)
{
    startUnit();
    const CtlRun devices = ctl({"devices"});
    ASSERT_EQ(devices.code, 0) << devices.err;
    EXPECT_NE(devices.out.find(deviceDir() + "/unit"), std::string::npos);

    // What the unit says is reported as said, the code of an out-of-date or slaved unit included.
    struct Case
    {
        bool current;
        qx::sim::LockState lock;
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        {true, qx::sim::LockState::Normal,
         R"("identityCode":"0x42010501","identityState":"","lockState":"normal","locked":false,"slaved":false,"compatible":true)",
         "identity code: 0x42010501\nlock state:    normal (state \"\")\ncompatible:    yes\n"},
        {false, qx::sim::LockState::Locked,
         R"("identityCode":"0x42010400","identityState":"L","lockState":"locked out","locked":true,"slaved":false,"compatible":false)",
         "identity code: 0x42010400\nlock state:    locked out (state \"L\")\ncompatible:    no (firmware out of "
         "date)\n"},
        {false, qx::sim::LockState::Slaved,
         R"("identityCode":"0x42010400","identityState":"S","lockState":"slaved","locked":false,"slaved":true,"compatible":true)",
         "identity code: 0x42010400\nlock state:    slaved (state \"S\")\ncompatible:    yes\n"},
    };
    for (const Case& c : cases)
    {
        auto config = unitConfig();
        config.firmwareCurrent = c.current;
        config.lock = c.lock;
        startUnit(config);
        const CtlRun json = ctl({"--json", "identify"});
        ASSERT_EQ(json.code, 0) << json.err;
        EXPECT_NE(json.out.find(c.json), std::string::npos) << json.out;
        const CtlRun text = ctl({"identify"});
        ASSERT_EQ(text.code, 0) << text.err;
        EXPECT_NE(text.out.find(c.text), std::string::npos) << text.out;
    }
}

TEST_F(UnitCommands, PullPushRoundTripParameterByParameter)
{
    startUnit();
    unit("set Output3\\outputGain -7.5");
    unit("set InputB\\Band2Freq 1000");
    unit("set Output6\\outputMute 1");
    ASSERT_EQ(ctl({"pull", "unit.qx1"}).code, 0);
    const CtlRun gain = ctl({"get", "--file", "unit.qx1", "Output3\\outputGain"});
    EXPECT_EQ(gain.out, "-7.5\n");

    // A changed copy goes to the unit, comes back through pull and equals the file.
    ASSERT_EQ(ctl({"set", "--file", "unit.qx1", "--output", "mine.qx1", "Output1\\outputGain", "-3"}).code, 0);
    ASSERT_EQ(ctl({"set", "--file", "mine.qx1", "InputA\\Band4Gain", "3.5"}).code, 0);
    ASSERT_EQ(ctl({"set", "--file", "mine.qx1", "Output5\\lopassTypeQ", "Linkw 24 dB"}).code, 0);
    const CtlRun push = ctl({"push", "mine.qx1"});
    ASSERT_EQ(push.code, 0) << push.err;
    EXPECT_NEAR(*unitValue("Output1\\outputGain"), -3, 1e-6);
    EXPECT_NEAR(*unitValue("InputA\\Band4Gain"), 3.5, 1e-6);
    EXPECT_NEAR(*unitValue("Output5\\lopassTypeQ"), 17, 1e-6);

    ASSERT_EQ(ctl({"pull", "back.qx1"}).code, 0);
    const CtlRun diff = ctl({"diff", "--exit-code", "mine.qx1", "back.qx1"});
    EXPECT_EQ(diff.code, 0) << diff.out;
}

TEST_F(UnitCommands, GetAndSetOnTheUnitInEveryValueForm)
{
    startUnit();
    struct Case
    {
        const char* path;
        const char* input;
        double unit;
        const char* text;
    };
    const Case cases[] = {
        {"Output3\\outputGain", "-7.5", -7.5, "-7.5"}, {"Output3\\outputGain", "-2 dB", -2, "-2.0"},
        {"Output2\\source", "Input B", 1, "Input B"},  {"Output4\\hipassTypeQ", "Linkw 24 dB", 17, "Linkw 24 dB"},
        {"InputA\\Band3Freq", "2 kHz", 2000, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " = " + c.input);
        const CtlRun set = ctl({"set", c.path, c.input});
        ASSERT_EQ(set.code, 0) << set.err;
        EXPECT_NEAR(*unitValue(c.path), c.unit, 1e-3 * std::max(1.0, std::abs(c.unit)));
        const CtlRun get = ctl({"get", c.path});
        ASSERT_EQ(get.code, 0) << get.err;
        if (c.text != nullptr)
        {
            EXPECT_EQ(get.out, std::string(c.text) + "\n");
        }
    }
    // A change made on the unit's front panel is what get reports.
    unit("set Output1\\outputGain -11");
    EXPECT_EQ(ctl({"get", "--value", "Output1\\outputGain"}).out, "-11\n");
    const CtlRun json = ctl({"--json", "get", "Output2\\source"});
    EXPECT_EQ(json.out, "{\"path\":\"Output2\\\\source\",\"value\":1,\"text\":\"Input B\"}\n");
}

TEST_F(UnitCommands, MonitorShowsMetersAndTheDisplayFrameByFrame)
{
    auto config = unitConfig();
    config.meterIntervalMs = 20;
    config.displayIntervalMs = 20;
    config.signal = "-12";
    startUnit(config);
    const CtlRun json = ctl({"--json", "monitor", "--count", "2", "--interval", "100"});
    ASSERT_EQ(json.code, 0) << json.err;
    ASSERT_EQ(LineCount(json.out), 2u) << json.out;
    const std::string last = json.out.substr(json.out.find('\n') + 1);
    EXPECT_NE(last.find("\"InputA\\\\inputMeter\":-"), std::string::npos) << last;
    EXPECT_NE(last.find("\"Output6\\\\gainReduction\":"), std::string::npos);
    // The display's 34 rows as 17 lines of text, something lit on them.
    size_t rows = 0;
    for (size_t at = last.find("\"display\":["); at != std::string::npos && at < last.size(); ++rows)
        at = last.find("\",\"", at + 1);
    EXPECT_EQ(rows, 17u);
    EXPECT_NE(last.find("\xe2\x96\x88"), std::string::npos); // a full block somewhere

    const CtlRun text = ctl({"monitor", "--count", "1", "--interval", "50"});
    ASSERT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("In A "), std::string::npos);
    EXPECT_NE(text.out.find("GR 6 "), std::string::npos);
    EXPECT_EQ(text.out.find("\x1b["), std::string::npos); // no screen control when not a terminal
}

TEST_F(UnitCommands, ShortMonitorRunsSurviveDisplayAndMetersArrivingDuringConnect)
{
    // Display blocks and meters every 20 ms reach the link while it is being built, connects
    // and is taken down again; each of these runs once ended in a crash now and then.
    auto config = unitConfig();
    config.meterIntervalMs = 20;
    config.displayIntervalMs = 20;
    startUnit(config);
    for (int run = 0; run < 12; ++run)
    {
        const CtlRun r = ctl({"--json", "monitor", "--count", "3", "--interval", "20"});
        ASSERT_EQ(r.code, 0) << "run " << run << ": " << r.err;
        ASSERT_EQ(LineCount(r.out), 3u) << r.out;
    }
}

TEST_F(UnitCommands, FailuresGiveOneLineAndNonZeroExit)
{
    const auto expectFailure = [&](const std::vector<std::string>& args, const std::string& message) {
        SCOPED_TRACE(args.front());
        const CtlRun r = ctl(args);
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(LineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    };
    // No unit at all.
    for (const char* command : {"devices", "identify", "presets"})
        expectFailure({command}, "no unit found in " + deviceDir());
    expectFailure({"get", "Output1\\outputGain"}, "no unit found");

    // A locked-out unit is read, never changed (but for output mutes).
    auto config = unitConfig();
    config.lock = qx::sim::LockState::Locked;
    startUnit(config);
    ASSERT_EQ(ctl({"pull", "locked.qx1"}).code, 0);
    expectFailure({"push", "locked.qx1"}, "locked out");
    expectFailure({"set", "Output1\\outputGain", "-3"}, "locked out");
    expectFailure({"store", "6"}, "locked out");
    EXPECT_EQ(ctl({"set", "Output2\\outputMute", "1"}).code, 0);
    EXPECT_EQ(*unitValue("Output2\\outputMute"), 1);

    // Missing and malformed files leave the unit alone.
    startUnit();
    expectFailure({"push", "nothere.qx1"}, "no such file: nothere.qx1");
    {
        std::ofstream bad(path("bad.qx1"));
        bad << "<Qorvex><InputA><param name=";
    }
    expectFailure({"push", "bad.qx1"}, "not a preset file");
    expectFailure({"restore", "nofolder"}, "no such folder");
    EXPECT_EQ(unit("status").find("editor=connected"), std::string::npos);

    // Slaved and out-of-date units.
    config = unitConfig();
    config.lock = qx::sim::LockState::Slaved;
    startUnit(config);
    expectFailure({"presets"}, "slaved");
    config = unitConfig();
    config.firmwareCurrent = false;
    startUnit(config);
    expectFailure({"pull", "old.qx1"}, "firmware is out of date");
    EXPECT_FALSE(std::filesystem::exists(path("old.qx1")));
}

} // namespace
} // namespace ctltest
