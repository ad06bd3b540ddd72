/*
 * Checks what the preset document writes to disk and what it keeps when a write fails. The tests
 * edit parameters of the shared tree, save or render them through doc, then judge the result by
 * loading it back, parsing the XML or handing the file to outside tools. The fixture restores the
 * tree and clears the modified flag before each test, so a test can count on defaults for whatever
 * it does not set. The two failure tests first save a good file, because they need earlier
 * contents to compare with.
 */
#include "PresetFixture.h"

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <juce_core/juce_core.h>
#include <map>

#include "TempFolder.h"
#include "documents/SafeXmlParse.h"

namespace {
constexpr int X_OK_ACCESS = 1; // access() mode "executable"; the macro's name is taken by our result code

// A value away from the default that the parameter can hold, for every kind of row.
double OtherValue(XParam& p, int salt)
{
    const double min = p.GetMin();
    const double max = p.GetMax();
    // A switch has just two states, so the one that is not the default is taken and salt plays no
    // part.
    if (p.GetType() == PT_SWITCH)
        return p.GetDefault() != 0.0 ? 0.0 : 1.0;
    // The factor runs from 0.23 to 0.72, which keeps the value inside the range while neighbouring
    // rows differ. With a range of -15 to 15 and salt 7 it is 0.30, giving -6.
    double v = min + (max - min) * (0.23 + 0.01 * (salt % 50));
    if (p.GetType() == PT_INTEGER)
        v = std::trunc(v);
    // Truncation can land on the default: range 0 to 5, default 1 and salt 1 give 1.2, then 1,
    // which is moved on to 2. An integer already at the maximum steps down instead, and other
    // types move halfway towards the maximum.
    if (v == p.GetDefault())
        v = p.GetType() == PT_INTEGER ? (v < max ? v + 1 : v - 1) : (v + max) / 2;
    return v;
}

// What a parameter held just before the save, to compare with after the file is opened again.
struct Saved
{
    double value;
    XString text;
    uint32_t flags;
};
} // namespace

using PresetWrite = PresetFixture;

TEST_F(PresetWrite, RoundTripOfAllNineGroupsRestoresEveryValueAndFlag)
{
    TempFolder dir;
    const auto path = dir.File("Stage Left.qx1");

    std::map<XParam*, Saved> expected;
    int salt = 0;
    for (XParamGroup* g : SavedGroups())
        for (const ParamRec& rec : g->GetEntries())
        {
            XParam* p = rec.param;
            // Transient rows are not written to the file, and the session name ends up as the
            // file's own name, which is checked separately at the end.
            if ((p->GetFlags() & PF_TRANSIENT) != 0 || p == Param("preset\\CurrentSessionName"))
                continue;
            // The text holds the characters XML must escape, and the number makes each one
            // distinct, so a value loaded into the wrong row shows up.
            if (p->GetType() == PT_TEXT)
                p->SetText(("text " + std::to_string(++salt) + " <&\"'>").c_str(), true);
            else
                p->SetValueRaw(OtherValue(*p, ++salt), true);
            // Every seventh parameter also gets flag bits: salt 7 adds 0x140 and salt 14 adds
            // 0xC0. All three bits lie in the mask 0x1C0 that ParamWorld::Restore clears, so they
            // do not leak into the next test.
            if (salt % 7 == 0)
                p->SetFlags(p->GetFlags() | 0x40 | (salt % 2 ? 0x100u : 0x80u));
        }
    // Recorded in a second pass, once all edits are done: parameters watch each other, so a later
    // edit may still move a value set earlier.
    for (XParamGroup* g : SavedGroups())
        for (const ParamRec& rec : g->GetEntries())
            expected[rec.param] = {rec.param->GetValue(), rec.param->GetValueText(), rec.param->GetFlags()};

    ASSERT_EQ(doc->SaveAs(path), X_OK);
    // Without the reset the edited values would still be in memory, and an Open that loaded
    // nothing would pass.
    doc->Reset();
    ASSERT_EQ(doc->Open(path), X_OK);

    int compared = 0;
    for (auto& [p, saved] : expected)
    {
        if ((p->GetFlags() & PF_TRANSIENT) != 0 || p == Param("preset\\CurrentSessionName"))
            continue;
        ++compared;
        // Text must match exactly. Numbers pass through decimal text, so they get a tolerance of
        // 1e-7, scaled up for magnitudes above 1: a value of 2000 may be off by 0.0002.
        if (p->GetType() == PT_TEXT)
            EXPECT_EQ(XString(p->GetValueText()), saved.text) << p->GetPath();
        else
            EXPECT_NEAR(p->GetValue(), saved.value, 1e-7 * std::max(1.0, std::fabs(saved.value))) << p->GetPath();
        EXPECT_EQ(p->GetFlags(), saved.flags) << p->GetPath();
    }
    // Guards against a loop that compares little or nothing: two inputs and six outputs must yield
    // more than 540 parameters.
    EXPECT_GT(compared, 2 * 120 + 6 * 50);
    EXPECT_EQ(XString(Param("preset\\CurrentSessionName")->GetValueText()), "Stage Left.qx1");
}

TEST_F(PresetWrite, ElementsCarryTheAttributesInOrderAndForm)
{
    Param("InputA\\Band3Gain")->SetValueRaw(-4.5, true);
    Param("Output2\\label")->SetText("Hi L", true);
    Param("Output2\\hipassTypeQ")->SetValueRaw(16, true);

    const XString xml = doc->RenderXml();
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    auto root = qx::ParseXmlSafely(xml.data(), xml.size());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "Qorvex");

    std::vector<juce::String> tags;
    for (auto* g : root->getChildIterator())
        tags.push_back(g->getTagName());
    EXPECT_EQ(tags, (std::vector<juce::String>{"InputA", "InputB", "Output1", "Output2", "Output3", "Output4",
                                               "Output5", "Output6", "preset"}));

    // Gathers the attributes in file order from all elements of that name in the group. A missing
    // element gives an empty list and a duplicate doubles it, so both fail the comparisons below.
    auto attributes = [&](const char* group, const char* name) {
        std::vector<std::pair<juce::String, juce::String>> out;
        for (auto* e : root->getChildByName(group)->getChildIterator())
            if (e->getStringAttribute("name") == name)
                for (int i = 0; i < e->getNumAttributes(); ++i)
                    out.emplace_back(e->getAttributeName(i), e->getAttributeValue(i));
        return out;
    };
    using A = std::vector<std::pair<juce::String, juce::String>>;
    EXPECT_EQ(
        attributes("InputA", "Band3Gain"),
        (A{{"name", "Band3Gain"}, {"pid", "14"}, {"flags", "65536"}, {"val", "-4.5"}, {"min", "-15"}, {"max", "15"}}));
    // This row and Band1Q are not set by the test: parameters still at their default are written
    // too.
    EXPECT_EQ(attributes("InputA", "HPFType"),
              (A{{"name", "HPFType"}, {"pid", "1"}, {"flags", "65536"}, {"val", "4"}, {"min", "4"}, {"max", "4"}}));
    EXPECT_EQ(
        attributes("InputA", "Band1Q"),
        (A{{"name", "Band1Q"}, {"pid", "32"}, {"flags", "65536"}, {"val", "0.7"}, {"min", "0.4"}, {"max", "20"}}));
    // A text row carries valstr in place of val, min and max.
    EXPECT_EQ(attributes("Output2", "label"),
              (A{{"name", "label"}, {"pid", "116"}, {"flags", "0"}, {"valstr", "Hi L"}}));
    EXPECT_EQ(attributes("Output2", "hipassTypeQ")[3], (std::pair<juce::String, juce::String>{"val", "16"}));

    // Transient rows (meters, mutes, gain reduction) are never written.
    for (const char* name : {"inputMeter", "outputMeter", "outputGuiMeter", "outputMute", "gainReduction"})
        for (auto* g : root->getChildIterator())
            EXPECT_TRUE(attributes(g->getTagName().toRawUTF8(), name).empty()) << name;
}

TEST_F(PresetWrite, StandardXmlToolsReadTheFile)
{
    TempFolder dir;
    const auto path = dir.File("tools.qx1");
    Param("Output1\\label")->SetText("Sub & \"Low\" <L>", true);
    ASSERT_EQ(doc->SaveAs(path), X_OK);

    // A tool that is not installed is passed over, so the test does not depend on the machine.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0)
        EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
    // The system's interpreter when there is one: version-manager shims take seconds to start.
    const std::string python = access("/usr/bin/python3", X_OK_ACCESS) == 0 ? "/usr/bin/python3" : "python3";
    if (std::system(("command -v " + python + " >/dev/null 2>&1").c_str()) == 0)
    {
        // A failed assert ends the interpreter with a non-zero status, which the test sees through
        // system(). The parser undoes the escaping, so valstr must equal the label as it was set.
        const std::string script = "import sys, xml.etree.ElementTree as E\n"
                                   "r = E.parse(sys.argv[1]).getroot()\n"
                                   "assert r.tag == 'Qorvex' and len(r) == 9\n"
                                   "p = [e for e in r.find('Output1') if e.get('name') == 'label'][0]\n"
                                   "assert p.get('valstr') == 'Sub & \"Low\" <L>', p.get('valstr')\n"
                                   "assert list(p.keys()) == ['name', 'pid', 'flags', 'valstr'], list(p.keys())\n";
        TempFolder::Write(dir.File("check.py"), script);
        EXPECT_EQ(std::system((python + " '" + dir.File("check.py") + "' '" + path + "'").c_str()), 0);
    }
}

TEST_F(PresetWrite, SavingCleansTheDocumentAndNamesIt)
{
    TempFolder dir;
    Param("InputB\\Band2Gain")->SetValue(3.0, true);
    ASSERT_TRUE(doc->IsModified());

    // An empty path is refused, and the document must still count as modified afterwards.
    EXPECT_EQ(doc->SaveAs(""), X_FAILURE);
    EXPECT_TRUE(doc->IsModified());

    ASSERT_EQ(doc->SaveAs(dir.File("Club.qx1")), X_OK);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Param("QX1\\documentDirty")->GetValue(), 0.0);
    EXPECT_EQ(docHost.title, "Qorvex Editor - Club.qx1");
    EXPECT_EQ(doc->GetPath(), dir.File("Club.qx1"));

    // WriteFile copies the setting elsewhere without renaming the document.
    Param("InputB\\Band2Gain")->SetValue(4.0, true);
    ASSERT_EQ(doc->WriteFile(dir.File("Copy.qx1")), X_OK);
    EXPECT_EQ(doc->GetPath(), dir.File("Club.qx1"));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(PresetWrite, UnwritableTargetKeepsThePreviousFileAndTheModifiedState)
{
    TempFolder dir;
    const auto path = dir.File("Show.qx1");
    ASSERT_EQ(doc->SaveAs(path), X_OK);
    const std::string before = TempFolder::Read(path);

    Param("InputA\\Band5Gain")->SetValue(6.0, true);
    ASSERT_TRUE(doc->IsModified());
    // Saving a preset does not create missing folders, so this path fails.
    EXPECT_EQ(doc->SaveAs(dir.File("no/such/folder/Show.qx1")), X_FAILURE);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Param("QX1\\documentDirty")->GetValue(), 1.0);

    // Read-only folder: the save runs in a child that has no write access to it.
    chmod(dir.Path().c_str(), 0555);
    // Forked so that giving up rights affects the child alone and the parent can still restore the
    // folder.
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Root is not held back by the folder's mode, so the child drops it. The group goes first,
        // because after setuid the process may no longer change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        // The exit status carries the result, as a failed expectation in the child would not reach
        // the parent. _exit skips destructors and exit handlers, leaving the folder and the test
        // program's state to the parent.
        _exit(doc->SaveAs(path) == X_FAILURE && doc->IsModified() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Done after the child has ended, since write access given back earlier would let its save
    // succeed.
    chmod(dir.Path().c_str(), 0700);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(TempFolder::Read(path), before);
}

TEST_F(PresetWrite, ASaveAsThatFailsLeavesTheDocumentItsOwnFile)
{
    TempFolder dir;
    const auto path = dir.File("Show.qx1");
    ASSERT_EQ(doc->SaveAs(path), X_OK);
    const std::string before = TempFolder::Read(path);
    Param("InputA\\Band5Gain")->SetValue(6.0, true);
    EXPECT_EQ(doc->SaveAs(dir.File("no/such/folder/Show.qx1")), X_FAILURE);
    EXPECT_EQ(doc->GetPath(), path);
    EXPECT_EQ(docHost.title, "Qorvex Editor - Show.qx1");
    // Save then writes the file the title names, not the one that failed.
    ASSERT_EQ(doc->Save(), X_OK);
    // The changed gain makes the new contents differ, which proves that Save wrote to the old
    // path.
    EXPECT_NE(TempFolder::Read(path), before);
    EXPECT_FALSE(doc->IsModified());
}
