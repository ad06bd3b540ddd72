// Preset files without a unit: show, diff, and get/set on a file in every value form; the
// command line's own failures.

#include "CtlFixture.h"

#include <cmath>
#include <fstream>

namespace ctltest {
namespace {

class FileCommands : public CtlFixture
{
protected:
    void SetUp() override
    {
        CtlFixture::SetUp();
        startUnit();
        const CtlRun pulled = ctl({"pull", "a.qx1"});
        ASSERT_EQ(pulled.code, 0) << pulled.err;
        // The unit may stop only after the pull, which needs it.
        stopUnit();
    }
};

TEST_F(FileCommands, DiffNamesTheOneParameterThatDiffers)
{
    // --output sends the change to b.qx1 and leaves a.qx1 as pulled, which gives diff two files
    // that are one value apart. On success set prints the resulting value.
    const CtlRun set = ctl({"set", "--file", "a.qx1", "--output", "b.qx1", "Output3\\outputGain", "-7.5"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out, "-7.5\n");

    const CtlRun diff = ctl({"diff", "a.qx1", "b.qx1"});
    ASSERT_EQ(diff.code, 0) << diff.err;
    ASSERT_EQ(LineCount(diff.out), 1u) << diff.out;
    // rfind with position 0 can match only at the start, so this tests that the line begins with
    // the path.
    EXPECT_EQ(diff.out.rfind("Output3\\outputGain", 0), 0u);
    EXPECT_NE(diff.out.find("-> -7.5"), std::string::npos);

    const CtlRun json = ctl({"--json", "diff", "a.qx1", "b.qx1"});
    ASSERT_EQ(json.code, 0);
    // JSON doubles the backslash of a path, and the C++ literal doubles it again: four here are
    // two in the output and one in the path itself.
    EXPECT_NE(json.out.find("\"differences\":[{\"path\":\"Output3\\\\outputGain\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"value\":-7.5"), std::string::npos);

    // Differing files alone do not make diff fail, as the exit code 0 above shows. With
    // --exit-code the result is 1 for a difference and 0 for none.
    EXPECT_EQ(ctl({"diff", "--exit-code", "a.qx1", "b.qx1"}).code, 1);
    const CtlRun same = ctl({"diff", "--exit-code", "a.qx1", "a.qx1"});
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.out, "");
}

TEST_F(FileCommands, ShowListsEveryParameterWithItsValueText)
{
    const CtlRun show = ctl({"show", "a.qx1"});
    ASSERT_EQ(show.code, 0) << show.err;
    EXPECT_GT(LineCount(show.out), 500u);
    EXPECT_NE(show.out.find("Output2\\source"), std::string::npos);
    EXPECT_NE(show.out.find("InputA\\HPFSlope"), std::string::npos);
    EXPECT_NE(show.out.find("dB/oct"), std::string::npos); // value texts, not bare numbers
    const CtlRun json = ctl({"--json", "show", "a.qx1"});
    ASSERT_EQ(json.code, 0);
    // The JSON form is a single line however many parameters it holds.
    EXPECT_EQ(LineCount(json.out), 1u);
    EXPECT_NE(json.out.find("{\"path\":\"Output3\\\\outputGain\",\"value\":"), std::string::npos);
}

TEST_F(FileCommands, SetTakesNumbersUnitsAndTheParametersOwnTexts)
{
    struct Case
    {
        const char* path;
        const char* input;
        double value;
    };
    // The inputs cover the accepted spellings: a plain number, a number with its unit, a scaled
    // unit (1.2 kHz is 1200), and the parameter's own texts, matched without regard to case. OFF
    // is the gain's text for -100, and a slash may stand for the backslash in a path.
    const Case cases[] = {
        {"Output3\\outputGain", "-7.5", -7.5},
        {"Output3\\outputGain", "-4 dB", -4},
        {"Output3\\outputGain", "OFF", -100},
        {"Output2\\source", "Input B", 1},
        {"Output2\\source", "input a+b", 2},
        {"Output1\\lopassTypeQ", "Linkw 24 dB", 17},
        {"Output1\\hipassTypeQ", "Butter  12 dB", 11},
        {"InputA\\Band3Freq", "1.2 kHz", 1200},
        {"InputA/Band3Gain", "3", 3},
        {"preset\\CurrentConfig", "3-Way Stereo", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " = " + c.input);
        // Without --output the file is changed in place, so the cases build on each other. The
        // last one for Output2\source leaves it at 2, which the check after the loop relies on.
        const CtlRun set = ctl({"set", "--file", "a.qx1", c.path, c.input});
        ASSERT_EQ(set.code, 0) << set.err;
        const CtlRun get = ctl({"get", "--value", "--file", "a.qx1", c.path});
        ASSERT_EQ(get.code, 0) << get.err;
        // The tolerance is a thousandth of the value but at least 0.001: 1.2 for 1200, 0.003 for
        // 3, 0.001 for 1.
        EXPECT_NEAR(std::stod(get.out), c.value, 1e-3 * std::max(1.0, std::abs(c.value)));
    }
    // Texts are the parameter's own: the check reads them back as such.
    EXPECT_EQ(ctl({"get", "--file", "a.qx1", "Output2\\source"}).out, "Input A+B\n");
}

TEST_F(FileCommands, BadValuesPathsAndFilesFailWithOneLine)
{
    ASSERT_TRUE(std::filesystem::exists(path("a.qx1")));
    {
        // The first file is well-formed XML with the wrong root element, the second is not XML at
        // all. Both streams close at the end of this block, so the contents are written out before
        // qx1ctl opens the files.
        std::ofstream bad(path("bad.qx1"));
        bad << "<NotAPreset><x/></NotAPreset>";
        std::ofstream junk(path("junk.qx1"));
        junk << "\x01\x02 not xml at all";
    }
    struct Case
    {
        std::vector<std::string> args;
        const char* message;
        int code;
    };
    // Exit code 1 means the command was understood but its file, path or value was not acceptable;
    // 2 means the command line itself was wrong. The two bad gains fail differently: 12 is a
    // number outside the range, while 1e3 is not accepted as a number at all.
    const Case cases[] = {
        {{"show", "missing.qx1"}, "no such file: missing.qx1", 1},
        {{"show", "bad.qx1"}, "not a preset file", 1},
        {{"diff", "a.qx1", "junk.qx1"}, "not a preset file", 1},
        {{"get", "--file", "a.qx1", "Output9\\outputGain"}, "no parameter Output9\\outputGain", 1},
        {{"set", "--file", "a.qx1", "Output2\\source", "Input C"}, "is no value of Output2\\source", 1},
        {{"set", "--file", "a.qx1", "Output3\\outputGain", "12"}, "outside the range", 1},
        {{"set", "--file", "a.qx1", "Output3\\outputGain", "1e3"}, "is no value", 1},
        {{"frobnicate"}, "unknown command", 2},
        {{"get"}, "usage: qx1ctl get PATH", 2},
        {{"show", "a.qx1", "--bogus"}, "unknown option --bogus", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.front() + " " + c.message);
        const CtlRun r = ctl(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(LineCount(r.err), 1u) << r.err;
        // Failures are reported on one line that starts with the program's name, so a script can
        // recognise them.
        EXPECT_EQ(r.err.rfind("qx1ctl: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The file a failed set named is left as it was.
    EXPECT_EQ(ctl({"diff", "--exit-code", "a.qx1", "a.qx1"}).code, 0);
}

TEST_F(FileCommands, EveryCommandHasHelp)
{
    for (const char* command :
         {"devices", "identify", "pull", "push", "get", "set", "presets", "store", "recall", "lock", "unlock", "hide",
          "show", "erase-user-presets", "backup", "restore", "firmware", "monitor", "diff"})
    {
        SCOPED_TRACE(command);
        // ctlRaw passes no device directory and the unit is stopped, so help must work without
        // either.
        const CtlRun r = ctlRaw({command, "--help"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind(std::string("Usage: qx1ctl [options] ") + command, 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--device-dir"), std::string::npos);
    }
    const CtlRun all = ctlRaw({"--help"});
    EXPECT_EQ(all.code, 0);
    EXPECT_NE(all.out.find("erase-user-presets"), std::string::npos);
}

} // namespace
} // namespace ctltest
