// qx1ctl against what a broken or hostile unit, device directory or preset file hands it: a
// stray CompareValue, odd preset answers, control characters and Latin-1 in the unit's texts,
// stale folders before the unit, a directory others can write to, forbidden characters in files.

#include "CtlFixture.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ctltest {
namespace {

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size())
    {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length. 0xC0 and 0xC1 could only start overlong forms,
        // bytes above 0xF4 would exceed the code range, and 0x80 to 0xBF are continuation bytes;
        // all of these give 0.
        size_t n = b < 0x80                 ? 1
                   : b >= 0xC2 && b <= 0xDF ? 2
                   : b >= 0xE0 && b <= 0xEF ? 3
                   : b >= 0xF0 && b <= 0xF4 ? 4
                                            : 0;
        // A sequence cut off by the end of the text is refused here, which also keeps s[i + k]
        // below within bounds.
        if (n == 0 || i + n > s.size())
            return false;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9 that gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        uint32_t c = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k)
        {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        // The smallest value that needs n bytes. E0 80 80 passes the lead byte test but decodes to
        // 0, below 0x800, and is refused as overlong.
        const uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : n == 4 ? 0x10000 : 0;
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

// No control character but the line ends.
bool HasRawControls(const std::string& s)
{
    // The loop variable must be unsigned: where char is signed, the bytes of a UTF-8 sequence
    // would be negative and count as below 0x20.
    for (unsigned char c : s)
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            return true;
    return false;
}

// Turns raw bytes into the hex digits in which the text faults take their values, so that NUL and
// control bytes can be part of them.
std::string Hex(const std::string& bytes)
{
    std::string out;
    // Two digits and the terminating NUL.
    char b[3];
    for (unsigned char c : bytes)
    {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// There is no SetUp here that starts a unit, because each test needs its own configuration, or has
// to fill the device directory before the unit appears in it.
class HostileInput : public CtlFixture
{
protected:
    // Copies the configuration's faults into an injector, applies one more by name and copies the
    // result back, so faults already set are kept. A name or value the injector refuses fails the
    // test with its message.
    qx::sim::SimConfig withFault(const std::string& name, const std::string& value)
    {
        qx::sim::SimConfig c = unitConfig();
        qx::sim::FaultInjector f;
        f.settings = c.faults;
        XString error;
        EXPECT_TRUE(f.apply(name, value, error)) << error;
        c.faults = f.settings;
        return c;
    }
};

TEST_F(HostileInput, StrayCompareValueDoesNotStopSet)
{
    startUnit(withFault("stray-compare", "300"));
    const CtlRun set = ctl({"set", "Output3\\outputGain", "-6"});
    EXPECT_EQ(set.code, 0) << set.err;
    // The optional is compared as it is, so a missing answer counts as a mismatch and is never
    // dereferenced.
    EXPECT_EQ(unitValue("Output3\\outputGain"), -6.0);
}

TEST_F(HostileInput, PresetListEndsAndNamesThePresetsThatDidNotAnswer)
{
    startUnit(withFault("preset-info-number", "7:81"));
    const CtlRun one = ctl({"presets"});
    // A gap in the list gives exit code 1, but the list is still printed in full: 80 lines, with
    // U07 marked and the presets around it named.
    EXPECT_EQ(one.code, 1);
    EXPECT_EQ(LineCount(one.out), 80u) << one.out;
    EXPECT_NE(one.out.find("U07  (no answer)"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("U02  Monitors"), std::string::npos) << one.out;
    EXPECT_EQ(one.err, "qx1ctl: the unit did not report these presets: U07\n");
    const CtlRun json = ctl({"--json", "presets"});
    EXPECT_EQ(json.code, 1);
    // In JSON an unanswered preset has a null name and answered false, which keeps it apart from a
    // preset that is really empty.
    EXPECT_NE(json.out.find("\"location\":\"U07\",\"name\":null,\"empty\":false,\"answered\":false"), std::string::npos)
        << json.out;

    startUnit(withFault("preset-info-number", "0")); // "not ready" to every request
    const CtlRun none = ctl({"presets"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(LineCount(none.out), 80u);
    EXPECT_NE(none.err.find("U01, U02"), std::string::npos) << none.err;
}

TEST_F(HostileInput, UnitTextsArePrintedAsUtf8WithControlCharactersEscaped)
{
    // The length 12 is needed because the text contains a NUL; without it the string would end
    // after four bytes. The literal is split before "1m" because the hex escape \x9b would
    // otherwise take in the digit 1 as well.
    qx::sim::SimConfig c = withFault("preset-name", "3:" + Hex(std::string("\x1b[2J\0Caf\xe9\x9b"
                                                                           "1m",
                                                                           12)));
    // The second fault starts from the settings that already hold the first, so both are active
    // when the unit starts.
    qx::sim::FaultInjector f;
    f.settings = c.faults;
    XString error;
    ASSERT_TRUE(f.apply("identity-state", Hex("\x1b]0;owned\x07\xe9"), error)) << error;
    c.faults = f.settings;
    startUnit(c);

    const CtlRun list = ctl({"presets"});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_TRUE(IsValidUtf8(list.out));
    EXPECT_FALSE(HasRawControls(list.out));
    // The Latin-1 byte E9 becomes the UTF-8 pair C3 A9, while ESC, NUL and 9B are spelled out as
    // visible \x escapes.
    EXPECT_NE(list.out.find("U03  \\x1b[2J\\x00Caf\xC3\xA9\\x9b"
                            "1m"),
              std::string::npos)
        << list.out;

    const CtlRun json = ctl({"--json", "presets"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_TRUE(IsValidUtf8(json.out));
    EXPECT_FALSE(HasRawControls(json.out));
    EXPECT_NE(json.out.find("\"name\":\"\\u001b[2J\\u0000Caf\xC3\xA9\\u009b"
                            "1m\""),
              std::string::npos)
        << json.out;

    const CtlRun id = ctl({"identify"});
    EXPECT_EQ(id.code, 0) << id.err;
    EXPECT_NE(id.out.find("(state \"\\x1b]0;owned\\x07\xC3\xA9\")"), std::string::npos) << id.out;
    EXPECT_FALSE(HasRawControls(id.out));
    const CtlRun idJson = ctl({"--json", "identify"});
    EXPECT_NE(idJson.out.find("\"identityState\":\"\\u001b]0;owned\\u0007\xC3\xA9\""), std::string::npos) << idJson.out;
}

TEST_F(HostileInput, FolderNamesArePrintedEscaped)
{
    qx::sim::SimConfig c = unitConfig();
    // The configured name becomes the unit's folder name, so the escape sequence and the lone E9
    // byte reach qx1ctl through the directory listing and not through the protocol.
    c.name = "u\x1b[2J\xe9";
    startUnit(c);
    for (const bool json : {false, true})
    {
        const CtlRun r = json ? ctl({"--json", "devices"}) : ctl({"devices"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(IsValidUtf8(r.out)) << r.out;
        EXPECT_FALSE(HasRawControls(r.out)) << r.out;
        EXPECT_NE(r.out.find(json ? "u\\u001b[2J\xC3\xA9" : "u\\x1b[2J\xC3\xA9"), std::string::npos) << r.out;
    }
}

TEST_F(HostileInput, StaleFoldersBeforeTheUnitDoNotHideIt)
{
    // The directory has to exist before the unit starts so that the stale folders are there first.
    // Mode 0700 matters too: a directory that others can write to is refused.
    ASSERT_EQ(::mkdir(deviceDir().c_str(), 0700), 0);
    for (int i = 0; i < 130; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d", i);
        ASSERT_EQ(::mkdir((deviceDir() + "/" + name).c_str(), 0700), 0);
    }
    startUnit(); // "unit" sorts after them
    const CtlRun id = ctl({"identify"});
    EXPECT_EQ(id.code, 0) << id.err;
    EXPECT_NE(id.out.find("unit:          " + deviceDir() + "/unit"), std::string::npos) << id.out;
    const CtlRun devices = ctl({"devices"});
    EXPECT_EQ(devices.code, 0);
    // Only the folder with a unit behind it is listed; the 130 empty ones are left out.
    EXPECT_EQ(LineCount(devices.out), 1u) << devices.out;
}

TEST_F(HostileInput, DeviceDirectoryOthersCanWriteToIsRefused)
{
    startUnit();
    // Writable by all, the same with the sticky bit, and writable by the group only. The sticky
    // bit does not excuse the directory.
    for (const mode_t mode : {mode_t(0777), mode_t(01777), mode_t(0770)})
    {
        ASSERT_EQ(::chmod(deviceDir().c_str(), mode), 0);
        for (const char* command : {"identify", "devices"})
        {
            const CtlRun r = ctl({command});
            EXPECT_EQ(r.code, 1) << command;
            EXPECT_NE(r.err.find(deviceDir()), std::string::npos) << r.err;
            // The message must contain the command that cures the problem, with the actual
            // directory in it.
            EXPECT_NE(r.err.find("chmod 700 " + deviceDir()), std::string::npos) << r.err;
        }
    }
    // With the mode put back the same unit answers again, so the refusals above came from the
    // permissions alone.
    ASSERT_EQ(::chmod(deviceDir().c_str(), 0700), 0);
    EXPECT_EQ(ctl({"identify"}).code, 0);
    // Only root can give a directory away, so this part is skipped for other users. The mode is
    // 0700 by now, which leaves ownership as the one reason to refuse.
    if (::geteuid() == 0)
    {
        ASSERT_EQ(::chown(deviceDir().c_str(), 65534, 65534), 0);
        const CtlRun r = ctl({"identify"});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("belongs to another user"), std::string::npos) << r.err;
    }
}

// Needs a valid preset file to spoil. Setup pulls a.qx1, stops the unit and keeps the text in
// `original`, and each spoiled b.qx1 is made from that text, so the cases do not affect each
// other.
class HostileFile : public CtlFixture
{
protected:
    void SetUp() override
    {
        CtlFixture::SetUp();
        startUnit();
        const CtlRun pulled = ctl({"pull", "a.qx1"});
        ASSERT_EQ(pulled.code, 0) << pulled.err;
        stopUnit();
        std::ifstream in(path("a.qx1"));
        std::stringstream s;
        s << in.rdbuf();
        original = s.str();
    }

    /** a.qx1 with the program name's text replaced by `valstr` (as written in the file). */
    void writeWithName(const std::string& valstr)
    {
        // The group captures everything up to the opening quote of valstr and is put back by $1;
        // [^>]* keeps the match inside one tag. `valstr` becomes part of a replacement pattern, so
        // it must not start with a digit, which would join the 1, or contain a dollar sign.
        const std::regex name("(name=\"programName\"[^>]*valstr=\")[^\"]*\"");
        const std::string text = std::regex_replace(original, name, "$1" + valstr + "\"");
        // Guards against a pattern that no longer matches: b.qx1 would then be a valid copy and
        // the tests would prove nothing.
        ASSERT_NE(text, original);
        std::ofstream(path("b.qx1")) << text;
    }

    std::string original;
};

TEST_F(HostileFile, CharacterReferencesXmlForbidsMakeTheFileUnreadable)
{
    // Control characters in hex and decimal, a surrogate, a noncharacter, a value beyond Unicode,
    // a reference without digits and one without its semicolon.
    for (const char* ref : {"&#x0;", "&#x1b;[2J", "&#27;", "&#xD800;", "&#xFFFE;", "&#x110000;", "&#;", "&#x1b"})
    {
        writeWithName(std::string("A") + ref + "B");
        for (const bool json : {false, true})
        {
            const CtlRun r = json ? ctl({"--json", "show", "b.qx1"}) : ctl({"show", "b.qx1"});
            EXPECT_EQ(r.code, 1) << ref << r.out;
            EXPECT_TRUE(IsValidUtf8(r.out)) << ref;
        }
    }
    // Characters XML allows are read, and control characters among them are shown escaped.
    writeWithName("Caf&#xe9;&#x9;&#x85;");
    const CtlRun text = ctl({"show", "b.qx1"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("Caf\xC3\xA9\\x09\\x85"), std::string::npos);
    EXPECT_FALSE(HasRawControls(text.out));
    const CtlRun json = ctl({"--json", "show", "b.qx1"});
    ASSERT_EQ(json.code, 0);
    EXPECT_TRUE(IsValidUtf8(json.out));
    EXPECT_NE(json.out.find("Caf\xC3\xA9\\t\\u0085"), std::string::npos);
}

TEST_F(HostileFile, TextsWithControlCharactersAreSavedReadably)
{
    const CtlRun set = ctl({"set", "--file", "a.qx1", "--output", "c.qx1", "preset\\programName", "A\x1b[2JB"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_FALSE(HasRawControls(set.out));
    const CtlRun show = ctl({"get", "--file", "c.qx1", "preset\\programName"});
    EXPECT_EQ(show.code, 0) << show.err;
    // XML 1.0 cannot hold ESC, not even as a character reference, so it is dropped on saving and
    // the printable rest is kept; otherwise c.qx1 could not be read back.
    EXPECT_EQ(show.out, "A[2JB\n");
}

} // namespace
} // namespace ctltest
