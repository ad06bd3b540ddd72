// The fault options that make the simulated unit send what a broken one would: a stray
// CompareValue, odd preset numbers, hostile names and identity texts; and the unit's own name
// kept free of control characters.

#include "SimOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qx::sim::SimOptions;

bool Parse(std::vector<const char*> args, SimOptions& out, XString& error)
{
    // The parser takes arguments as main receives them, with the program name first.
    args.insert(args.begin(), "qx1-sim");
    return qx::sim::parseOptions(int(args.size()), args.data(), out, error);
}

// Options and control commands work on the same settings: the parsed values are copied into an
// injector, listed by describe, and then switched off one at a time by apply.
TEST(SimHostileFaults, OptionsAndControlCommandsSetThem)
{
    SimOptions o;
    XString error;
    ASSERT_TRUE(Parse({"--stray-compare", "300", "--preset-info-number", "7:81", "--preset-name", "3:1b5b324a00e9",
                       "--identity-state", "1b07"},
                      o, error))
        << error;
    const qx::sim::FaultSettings& f = o.config.faults;
    EXPECT_EQ(f.strayCompareWireId, 300);
    EXPECT_EQ(f.presetInfoFor, 7);
    EXPECT_EQ(f.presetInfoNumber, 81);
    EXPECT_EQ(f.presetNameFor, 3);
    // The length is given because the name contains a zero byte; without it the text would end
    // after four of its six bytes.
    EXPECT_EQ(f.presetName, XString("\x1b[2J\0\xe9", 6));
    EXPECT_TRUE(f.identityStateSet);
    EXPECT_EQ(f.identityState, "\x1b\x07");

    qx::sim::FaultInjector faults;
    faults.settings = f;
    const XString listed = faults.describe();
    for (const char* name : {"stray-compare 300", "preset-info-number 7:81", "preset-name 3", "identity-state"})
        EXPECT_NE(listed.find(name), XString::npos) << listed;
    for (const char* name : {"stray-compare", "preset-info-number", "preset-name", "identity-state"})
        EXPECT_TRUE(faults.apply(name, "off", error)) << name;
    EXPECT_EQ(faults.describe(), "no faults\n");
    // A number without a colon leaves presetInfoFor at 0, yet that 0 may not be written out: "0:5"
    // is among the refused values below.
    EXPECT_TRUE(faults.apply("preset-info-number", "0", error));
    EXPECT_EQ(faults.settings.presetInfoFor, 0);
    EXPECT_EQ(faults.settings.presetInfoNumber, 0);

    struct Bad
    {
        const char* name;
        const char* value;
    };
    // 70000 does not fit in 16 bits and 256 does not fit in a byte. "3:1" and "abc" have an odd
    // number of hexadecimal digits, "zz" has none, and "12" lacks the preset before a colon.
    for (const Bad& b : {Bad{"stray-compare", "-1"}, Bad{"stray-compare", "70000"}, Bad{"preset-info-number", "256"},
                         Bad{"preset-info-number", "0:5"}, Bad{"preset-name", "3:1"}, Bad{"preset-name", "3:zz"},
                         Bad{"preset-name", "12"}, Bad{"identity-state", "abc"}})
        EXPECT_FALSE(faults.apply(b.name, b.value, error)) << b.name << " " << b.value;
}

// The name becomes a folder below the device directory, so a slash, ".." or an empty name would
// lead to a different place.
TEST(SimHostileFaults, NameWithControlCharactersOrSlashesIsRefused)
{
    for (const char* name : {"a\x1b[2Jb", "a/b", "", "..", "tab\there", "del\x7f"})
    {
        SimOptions o;
        XString error;
        EXPECT_FALSE(Parse({"--name", name}, o, error)) << name;
        EXPECT_NE(error.find("--name"), XString::npos);
    }
    SimOptions o;
    XString error;
    // Bytes above 0x7f are accepted, so a name with an accented letter in UTF-8 passes.
    EXPECT_TRUE(Parse({"--name", "unit-\xC3\xA9"}, o, error)) << error;
}

} // namespace
