// import-eq and export-eq: measurement-program equaliser texts into preset files and the
// simulated unit, and back out.

#include "CtlFixture.h"

#include <cmath>
#include <fstream>

namespace ctltest {
namespace {

// Runs import-eq and export-eq as separate processes and checks the outcome through qx1ctl's own
// get and diff, or by asking the simulated unit. Setup leaves two possible targets: a running unit
// and a.qx1, a preset file pulled from it. Imports meant to succeed on a file write to another
// name, so a.qx1 stays the baseline for later comparisons. The equaliser texts are written into
// the fixture's folder, where the commands find them by bare name.
class EqCommands : public CtlFixture
{
protected:
    void SetUp() override
    {
        CtlFixture::SetUp();
        startUnit();
        // The pull is checked with a fatal assertion because GoogleTest skips the test body when
        // SetUp fails fatally, so no test goes on without a.qx1.
        const CtlRun pulled = ctl({"pull", "a.qx1"});
        ASSERT_EQ(pulled.code, 0) << pulled.err;
    }

    // Binary mode keeps the bytes as given, including the CR LF ends of kRewExport. The stream
    // closes on return, so the text is on disk before ctl starts the process that reads it.
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream out(path(name), std::ios::binary);
        out << text;
    }

    // get --value prints a bare number that std::stod can parse. After a failed get the result is
    // NAN, because stod throws on text without a number; NAN equals nothing and is near nothing,
    // so the caller's check fails as well.
    double fileValue(const std::string& file, const std::string& param)
    {
        const CtlRun get = ctl({"get", "--value", "--file", file, param});
        EXPECT_EQ(get.code, 0) << get.err;
        return get.code == 0 ? std::stod(get.out) : NAN;
    }
};

const char* kRewExport = "Filter Settings file\r\n\r\nRoom EQ V5.20.13\r\nDated: 14-Dec-2026 10:00:00\r\n\r\n"
                         "Notes:sub and mains\r\n\r\nEqualiser: Generic\r\nAverage 1\r\n"
                         "Filter  1: ON  PK       Fc    63,0 Hz  Gain  -5,0 dB  Q  4,00\r\n"
                         "Filter  2: ON  HS 12dB  Fc  6000   Hz  Gain  -2,0 dB\r\n"
                         "Filter  3: OFF None\r\n"
                         "Filter  4: ON  NO       Fc    60,0 Hz  Q 30,0\r\n";

TEST_F(EqCommands, ImportIntoAPresetFileSetsTheBandsAndBypassesTheRest)
{
    write("rew.txt", kRewExport);
    const CtlRun run = ctl({"import-eq", "rew.txt", "--channel", "Output3", "--file", "a.qx1", "--output", "b.qx1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("band 1  PEQ"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("band 2  HISLV 12 dB/oct"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("not imported: line 13 NO: the unit has no notch filter"), std::string::npos) << run.out;

    // Band types are compared as the numbers kept in the file: 2 for the PEQ band and 1 for the
    // HISLV band reported above.
    EXPECT_EQ(fileValue("b.qx1", "Output3\\band1Type"), 2);
    // The stored frequency may differ a little from the one asked for, so 62 to 64 Hz passes,
    // while the gain must be exact.
    EXPECT_NEAR(fileValue("b.qx1", "Output3\\band1Freq"), 63, 1);
    EXPECT_EQ(fileValue("b.qx1", "Output3\\band1Gain"), -5);
    EXPECT_NEAR(fileValue("b.qx1", "Output3\\band1Q"), 4, 1e-6);
    EXPECT_EQ(fileValue("b.qx1", "Output3\\band2Type"), 1);
    // The OFF line and the notch line take no band, so only bands 1 and 2 are in use and 3 to 5
    // must end up bypassed.
    for (const char* off : {"Output3\\Band3Bypass", "Output3\\Band4Bypass", "Output3\\Band5Bypass"})
        EXPECT_EQ(fileValue("b.qx1", off), 1) << off;
    EXPECT_EQ(fileValue("b.qx1", "Output3\\Band1Bypass"), 0);
    // Other channels are untouched.
    const CtlRun diff = ctl({"diff", "a.qx1", "b.qx1"});
    // diff prints the path of each differing parameter, so a changed Output2 value would show up
    // with this prefix.
    EXPECT_EQ(diff.out.find("Output2\\"), std::string::npos) << diff.out;

    // The channel is given in lower case and must come back in its proper spelling, InputA.
    const CtlRun json =
        ctl({"--json", "import-eq", "rew.txt", "--channel", "inputa", "--file", "a.qx1", "--output", "c.qx1"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_NE(json.out.find("\"channel\":\"InputA\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"maxDeviationDb\":"), std::string::npos);
    EXPECT_NE(json.out.find("\"reason\":\"the unit has no notch filter\""), std::string::npos);
}

TEST_F(EqCommands, ImportReachesTheUnitOnlyWithYesAndExportReadsItBack)
{
    write("apo.txt",
          "Preamp: -3 dB\nFilter: ON PK Fc 1000 Hz Gain -6 dB Q 2\nFilter: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.71\n");
    // Without --file the import goes to the connected unit, and that is what makes --yes
    // necessary.
    const CtlRun refused = ctl({"import-eq", "apo.txt", "--channel", "Output2"});
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find("needs --yes"), std::string::npos) << refused.err;

    const CtlRun run = ctl({"--yes", "import-eq", "apo.txt", "--channel", "Output2"});
    ASSERT_EQ(run.code, 0) << run.err;
    // These values come from the simulated unit's own control answers, so they show what arrived
    // there and not what qx1ctl believes it sent.
    EXPECT_NEAR(*unitValue("Output2\\band1Freq"), 1000, 15);
    EXPECT_EQ(*unitValue("Output2\\band1Gain"), -6);
    EXPECT_EQ(*unitValue("Output2\\band2Type"), 0);
    EXPECT_EQ(*unitValue("Output2\\Band5Bypass"), 1);

    const CtlRun exported = ctl({"export-eq", "--channel", "Output2", "out.txt"});
    ASSERT_EQ(exported.code, 0) << exported.err;
    std::ifstream in(path("out.txt"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Export writes a line for unused bands too: band 5, bypassed by the import, appears as OFF.
    EXPECT_NE(text.find("Filter 1: ON PK Fc"), std::string::npos) << text;
    EXPECT_NE(text.find("Gain -6.00 dB Q 2.0000"), std::string::npos) << text;
    EXPECT_NE(text.find("Filter 5: OFF"), std::string::npos) << text;

    // What was exported imports as the same bands.
    const CtlRun again = ctl({"import-eq", "out.txt", "--channel", "Output2", "--file", "a.qx1", "--output", "d.qx1"});
    ASSERT_EQ(again.code, 0) << again.err;
    // Equality is exact here, unlike the 15 Hz allowed after the first import: the exported
    // frequency is one the unit already holds, so importing it again must not shift it.
    EXPECT_EQ(fileValue("d.qx1", "Output2\\band1Freq"), *unitValue("Output2\\band1Freq"));
    EXPECT_EQ(fileValue("d.qx1", "Output2\\band2Freq"), *unitValue("Output2\\band2Freq"));
    EXPECT_EQ(fileValue("d.qx1", "Output2\\band2Gain"), 5.5);
}

TEST_F(EqCommands, FilesThatAreNoEqualiserTextChangeNothing)
{
    write("empty.txt", "");
    write("letter.txt", "Dear all,\nsee you at the gig.\n");
    // The first line is valid on purpose. One unreadable number must reject the whole text, not
    // just its own line.
    write("broken.txt", "Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 2\nFilter 2: ON PK Fc lots Hz Gain 1 dB Q 1\n");
    // This text parses, but its only filter is a notch, so nothing is left to import and the
    // command has to fail instead of writing an unchanged copy.
    write("nothing.txt", "Filter 1: ON NO Fc 60 Hz Q 30\n");
    write("big.txt", std::string(2 * 1024 * 1024, '#'));
    struct Case
    {
        const char* file;
        const char* message;
    } cases[] = {{"empty.txt", "empty.txt: line 1: no filter lines"},
                 {"letter.txt", "no filter lines"},
                 {"broken.txt", "broken.txt: line 2: cannot read the number \"lots\""},
                 {"nothing.txt", "nothing in nothing.txt fits Output 1 (line 1: the unit has no notch filter)"},
                 {"big.txt", "larger than 1 MB"},
                 {"missing.txt", "cannot open"}};
    for (const Case& c : cases)
    {
        // All cases name the same output, so the existence check below also relies on no earlier
        // case having written x.qx1.
        const CtlRun run = ctl({"import-eq", c.file, "--channel", "Output1", "--file", "a.qx1", "--output", "x.qx1"});
        EXPECT_NE(run.code, 0) << c.file;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.file << ": " << run.err;
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(path("x.qx1")));
    }
    // letter.txt would be refused as well, yet the message has to name the channel.
    const CtlRun badChannel = ctl({"import-eq", "letter.txt", "--channel", "Output7", "--file", "a.qx1"});
    EXPECT_NE(badChannel.err.find("no channel \"Output7\""), std::string::npos) << badChannel.err;
}

} // namespace
} // namespace ctltest
