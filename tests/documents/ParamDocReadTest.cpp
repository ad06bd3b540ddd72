/*
 * Checks how a preset document is opened or started anew: which input is accepted, what is
 * ignored, and what a refused file must leave alone. Most tests write XML text to a scratch file
 * through Load, then look at the parameters, the document's path and modified state, and the calls
 * recorded by docHost. Tests first set values that differ from the expected result, so that a load
 * which does nothing cannot pass for a correct one.
 */
#include "PresetFixture.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include "TempFolder.h"

namespace {
// Wraps the groups in a declaration and a root element. The root can be replaced to make a file
// that is well formed but of another kind.
std::string Preset(const std::string& groups, const char* root = "Qorvex")
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + ">" + groups + "</" + root + ">\n";
}

/** Records the order of value notifications of the parameters it watches. */
class NotificationLog : public XHandler
{
public:
    void ParamChanged(int32_t code, XParam* p, int32_t) override
    {
        // Only value changes are kept, and repeats stay in the list, since the order is what the
        // test examines.
        if (code == PN_VALUE_CHANGED)
            order.push_back(p);
    }
    std::vector<XParam*> order;
};
} // namespace

class PresetRead : public PresetFixture
{
protected:
    // Each call overwrites the same scratch file, so a test can load many texts one after another
    // through one document.
    XStatus Load(const std::string& text)
    {
        TempFolder::Write(path, text);
        return doc->Open(path);
    }
    // This must stay ahead of path: members are initialised in declaration order, and path calls
    // dir.File.
    TempFolder dir;
    std::string path = dir.File("in.qx1");
};

TEST_F(PresetRead, FilesOfOtherToolsLoad)
{
    XParam* gain = Param("InputA\\Band3Gain");
    // Sets the two bits that the file's flags value lacks. 256 is 0x100, so after the load 0x40
    // and 0x80 must be gone and 0x100 present.
    gain->SetFlags(gain->GetFlags() | 0x40 | 0x80);
    Param("Output3\\label")->SetText("before", true);

    // Group tags match in either case, while the unknown group, the unknown pid 99999 and the
    // foreign element are passed over without failing the load. Had the Unknown group been applied
    // to InputA, the gain would read 9 instead of -4.5.
    const XStatus result = Load(Preset(
        "<inputa><param pid='14' flags='256' val='-4.5'/><param pid='99999' val='3'/><other pid='12'/></inputa>"
        "<Unknown><param pid='14' val='9'/></Unknown>"
        "<OUTPUT3><param pid='116' valstr='Mid'/><param pid='51' val='-12.25'/><param pid='10' val='1.0'/></OUTPUT3>"
        "<output4><param pid='51'/><param pid='116'/></output4>"));

    ASSERT_EQ(result, X_OK);
    EXPECT_EQ(gain->GetValue(), -4.5);
    EXPECT_EQ(gain->GetFlags(), 0x10000u | 0x100u) << "0x40 and 0x80 come from the file, region bits stay";
    EXPECT_EQ(XString(Param("Output3\\label")->GetValueText()), "Mid");
    EXPECT_EQ(Param("Output3\\outputGain")->GetValue(), -12.25);
    EXPECT_EQ(Param("Output3\\outputPolarity")->GetValue(), 1.0) << "a decimal in an integer attribute";
    EXPECT_EQ(Param("Output4\\outputGain")->GetValue(), 0.0) << "a missing value reads as 0";
    EXPECT_EQ(XString(Param("Output4\\label")->GetValueText()), "");
    EXPECT_EQ(Param("InputB\\Band3Gain")->GetValue(), 0.0);
}

TEST_F(PresetRead, FlagsOtherThanFrontPanelAndLinkBitsStayAsTheyWere)
{
    XParam* delay = Param("InputB\\delayTime");
    const uint32_t before = delay->GetFlags();
    // 16777217 is 0x1000001, that is bits 0 and 24. Neither may reach the parameter, although the
    // value beside them is still taken.
    ASSERT_EQ(Load(Preset("<InputB><param pid='96' flags='16777217' val='1.5'/></InputB>")), X_OK);
    EXPECT_EQ(delay->GetFlags(), before) << "neither the transient bit nor a region comes from a file";
    EXPECT_EQ(delay->GetValue(), 1.5);
}

TEST_F(PresetRead, LoadingRunsItsStepsAroundTheValues)
{
    XParam* linking = Param("QX1\\enableChannelLinking");
    XParam* listen = Param("global\\ListenMode");
    XParam* ab = Param("QX1\\ToolbarAB");
    // All three start opposite to what the load must leave: linking and listen go from 0 to 1, the
    // A/B switch from 1 to 0.
    linking->SetValueRaw(0, true);
    listen->SetValueRaw(0, true);
    ab->SetValueRaw(1, true);
    Param("InputA\\Band1Gain")->SetValue(2.0, true);
    ASSERT_TRUE(doc->IsModified());
    // The edit above has been reported to the host, so the list is emptied to show only what the
    // load itself reports.
    docHost.changed.clear();

    ASSERT_EQ(Load(Preset("<InputA><param pid='12' val='7'/></InputA>")), X_OK);

    EXPECT_EQ(linking->GetValue(), 1.0);
    EXPECT_EQ(listen->GetValue(), 1.0);
    EXPECT_EQ(ab->GetValue(), 0.0);
    EXPECT_EQ(Param("InputA\\Band1Gain")->GetValue(), 7.0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->IsLoading());
    EXPECT_EQ(Param("QX1\\documentDirty")->GetValue(), 0.0);
    EXPECT_EQ(docHost.calls, (std::vector<std::string>{"holdOff", "resume", "update 500"}));
    EXPECT_EQ(docHost.title, "Qorvex Editor - in.qx1");
    EXPECT_EQ(XString(Param("preset\\CurrentSessionName")->GetValueText()), "in.qx1");
    EXPECT_TRUE(docHost.changed.empty()) << "values read from the file are not edits";
}

TEST_F(PresetRead, EveryGroupNotifiesFromItsLastEntryToItsFirst)
{
    NotificationLog log;
    XParamGroup* group = inputs[1];
    for (const ParamRec& rec : group->GetEntries())
        rec.param->AddWatcher(&log, 0, false);

    // The group element is empty, so the notifications do not depend on the file naming any
    // parameter.
    ASSERT_EQ(Load(Preset("<InputB/>")), X_OK);

    // Parameters that watch others (the band switches watch their mask) re-notify in between,
    // so the sweep shows as the entries in reverse order within the tail of the log.
    auto next = log.order.begin();
    // Looks for the reversed entries as a subsequence. With entries 1, 2, 3 and a log of 1, 3, x,
    // 2, 1, the search stops at 3, then 2, then the last 1, and found is 3. Taking the earliest
    // match leaves the longest rest to search, so extra notifications in between do no harm.
    int found = 0;
    for (int i = group->GetParamCount() - 1; i >= 0; --i)
    {
        next = std::find(next, log.order.end(), group->GetParamAt(i));
        if (next == log.order.end())
            break;
        ++found;
    }
    EXPECT_EQ(found, group->GetParamCount());
    // The log is a local object while the parameters live on after this body, so no pointer to it
    // may remain registered.
    for (const ParamRec& rec : group->GetEntries())
        rec.param->RemoveWatcher(&log);
}

TEST_F(PresetRead, BadFilesChangeNothingAndFail)
{
    XParam* gain = Param("InputA\\Band3Gain");
    XParam* linking = Param("QX1\\enableChannelLinking");
    XParam* ab = Param("QX1\\ToolbarAB");
    // Gives the document a path and a title, which the failed loads below must not replace.
    ASSERT_EQ(doc->SaveAs(dir.File("current.qx1")), X_OK);
    ab->SetValueRaw(1, true); // swaps the memories, so before the edit below
    gain->SetValue(5.0, true);
    linking->SetValueRaw(0, true);
    // From here on a recorded call can only come from a load that should have failed before
    // touching the host.
    docHost.calls.clear();

    std::string deep;
    // A parser that descends by recursion could exhaust its stack on 100000 open elements; the
    // load has to return a failure instead.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    std::string garbage;
    // The bytes are the same on every run. 7919 is odd, so any 256 in a row hold each byte value
    // once, beginning 0, 239, 222.
    for (int i = 0; i < 5000; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    // Entity c unfolds to only 8 * 10 * 10 = 800 characters, so the file must be refused even
    // though its expansion is small.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE Qorvex [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<Qorvex><InputA><param pid='14' valstr='&c;' val='1'/></InputA></Qorvex>";
    // Kept as an array so that sizeof knows the full length. Building the string from a plain
    // pointer would stop at the NUL and test just the root's opening tag.
    static const char withNul[] = "<Qorvex>\0<InputA/></Qorvex>";
    struct Case
    {
        const char* what;
        std::string text;
    };
    // Where a case carries pid 14, its value would turn the gain from 5 into something else, so
    // the check after every load also catches a file applied in part before the error was found.
    const Case cases[] = {
        {"another root", Preset("<InputA><param pid='14' val='1'/></InputA>", "Presets")},
        {"malformed", "<Qorvex><InputA><param pid='14' val='1'></InputA>"},
        {"unclosed attribute", "<Qorvex><InputA><param pid='14 val='1'/></InputA></Qorvex>"},
        {"binary garbage", garbage},
        {"empty", ""},
        {"deep nesting", "<Qorvex>" + deep},
        {"entity expansion", laughs},
        {"invalid UTF-8", Preset("<InputA><param pid='116' valstr='\xff\xfe'/></InputA>")},
        {"embedded NUL", std::string(withNul, sizeof withNul - 1)},
        // Characters XML 1.0 forbids, raw or as references: the library would take them.
        {"reference to NUL", Preset("<InputA><param pid='116' valstr='a&#x0;b'/></InputA>")},
        {"reference to ESC", Preset("<InputA><param pid='116' valstr='&#27;[2J'/></InputA>")},
        {"reference to a surrogate", Preset("<InputA><param pid='116' valstr='&#xD800;'/></InputA>")},
        {"unfinished reference", Preset("<InputA><param pid='116' valstr='&#x41'/></InputA>")},
        {"raw ESC", Preset("<InputA><param pid='116' valstr='\x1b[2J'/></InputA>")},
        // The XML library loops forever on these two; they must never reach it.
        {"instruction before text", Preset("<InputA><?pi x?>text<param pid='14' val='1'/></InputA>")},
        {"'<' in an attribute", Preset("<InputA><param pid='14' val='<?x?>1'/></InputA>")},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Load(c.text), X_FAILURE) << c.what;
        EXPECT_EQ(gain->GetValue(), 5.0) << c.what;
    }
    EXPECT_EQ(doc->Open(dir.File("missing.qx1")), X_FAILURE);

    // Linking was switched off before the loop. A successful load turns it on, so the 0 shows that
    // a refused file does not get as far as that step.
    EXPECT_EQ(linking->GetValue(), 0.0) << "a failed load does not switch linking back on";
    EXPECT_EQ(ab->GetValue(), 1.0);
    EXPECT_TRUE(doc->IsModified()) << "unsaved edits stay unsaved";
    EXPECT_EQ(doc->GetPath(), dir.File("current.qx1"));
    EXPECT_EQ(docHost.title, "Qorvex Editor - current.qx1");
    EXPECT_TRUE(docHost.calls.empty());
}

TEST_F(PresetRead, ByteOrderMarkAndCommentsAreAccepted)
{
    // The three bytes are the UTF-8 byte order mark, placed ahead of the XML declaration.
    ASSERT_EQ(Load("\xEF\xBB\xBF" + Preset("<!-- made elsewhere --><InputA><param pid='14' val='2'/></InputA>")), X_OK);
    EXPECT_EQ(Param("InputA\\Band3Gain")->GetValue(), 2.0);
}

TEST_F(PresetRead, HugeFileIsRefusedBeforeItIsRead)
{
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Extends the empty file to 104857600 bytes without writing any data.
    ASSERT_EQ(ftruncate(fd, 100LL * 1024 * 1024), 0); // sparse: costs no disk
    close(fd);
    EXPECT_EQ(doc->Open(path), X_FAILURE);
}

TEST_F(PresetRead, NumbersThatAreNotNumbersReadAsZero)
{
    // The values start away from zero, so a row left untouched by the load would be noticed.
    Param("InputA\\Band3Gain")->SetValueRaw(5, true);
    Param("InputA\\Band4Gain")->SetValueRaw(5, true);
    Param("InputA\\Band3Type")->SetValueRaw(3, true);
    Param("InputA\\delayTime")->SetValueRaw(5, true);

    // Text, nan, an overflowing exponent and hexadecimal all count as 0, so '0x10' is not 16. The
    // bad flags and the bad pid do not make the load fail either.
    ASSERT_EQ(Load(Preset("<InputA><param pid='14' val='loud'/><param pid='15' val='nan'/>"
                          "<param pid='4' val='1e999999'/><param pid='96' val='0x10' flags='x'/>"
                          "<param pid='abc' val='3'/></InputA>")),
              X_OK);

    EXPECT_EQ(Param("InputA\\Band3Gain")->GetValue(), 0.0);
    EXPECT_EQ(Param("InputA\\Band4Gain")->GetValue(), 0.0);
    EXPECT_EQ(Param("InputA\\Band3Type")->GetValue(), 0.0);
    EXPECT_EQ(Param("InputA\\delayTime")->GetValue(), 0.0);
}

TEST_F(PresetRead, EditsMarkTheDocumentButMetersAndLoadingDoNot)
{
    // Neither a meter reading nor an output mute counts as an edit, even though the mute goes
    // through SetValue just as the gain below does.
    Param("InputA\\inputMeter")->SetValueRaw(-20, true);
    Param("Output1\\outputMute")->SetValue(1, true);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Param("QX1\\documentDirty")->GetValue(), 0.0);

    XParam* gain = Param("Output5\\band2Gain");
    gain->SetValue(-3, true);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Param("QX1\\documentDirty")->GetValue(), 1.0);
    ASSERT_FALSE(docHost.changed.empty());
    EXPECT_EQ(docHost.changed.back(), gain);
}

TEST_F(PresetRead, NewStartsAnUntitledDefaultPreset)
{
    ASSERT_EQ(doc->SaveAs(dir.File("old.qx1")), X_OK);
    // Kept to prove, after the failed Save below, that the earlier file is unchanged byte for
    // byte.
    const std::string oldFile = TempFolder::Read(dir.File("old.qx1"));
    XParam* gain = Param("Output2\\band1Gain");
    gain->SetValue(4, true);
    gain->SetFlags(gain->GetFlags() | 0x80);
    Param("preset\\programName")->SetText("Show", true);
    Param("preset\\CurrentConfig")->SetValueRaw(1, true);
    Param("QX1\\enableChannelLinking")->SetValueRaw(1, true);

    EXPECT_EQ(doc->New(""), X_OK);

    EXPECT_EQ(gain->GetValue(), 0.0);
    EXPECT_EQ(gain->GetFlags() & 0xC0u, 0u);
    EXPECT_EQ(XString(Param("preset\\programName")->GetValueText()), "");
    // The configuration falls back to 4, not 0, so New has to restore the parameter's own starting
    // value rather than clear it.
    EXPECT_EQ(Param("preset\\CurrentConfig")->GetValue(), 4.0);
    EXPECT_EQ(Param("QX1\\enableChannelLinking")->GetValue(), 1.0) << "linking is held off only during the reset";
    EXPECT_EQ(doc->GetPath(), "");
    EXPECT_FALSE(doc->IsModified());
    // New with an empty path also drops the old path, which leaves Save without a target.
    EXPECT_EQ(doc->Save(), X_FAILURE) << "the new preset cannot overwrite the previous file";
    EXPECT_EQ(TempFolder::Read(dir.File("old.qx1")), oldFile);
    EXPECT_EQ(docHost.calls.front(), "prepare");

    // With a path given, New takes it over at once and the title follows.
    ASSERT_EQ(doc->New(dir.File("fresh.qx1")), X_OK);
    EXPECT_EQ(doc->GetPath(), dir.File("fresh.qx1"));
    EXPECT_EQ(docHost.title, "Qorvex Editor - fresh.qx1");
}
