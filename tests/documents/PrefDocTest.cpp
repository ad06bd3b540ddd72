/*
 * Checks how XPrefDoc picks the preference parameters out of a group, writes them as text, follows
 * their changes and reads them back. Most tests use a small table of their own, so the expected
 * file can be spelled out line by line; the last one runs the application's global table through a
 * save and a load. A document must collect its parameters before it can write, watch or read them,
 * and it needs a path before it can save.
 */
#include "documents/XPrefDoc.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "TempFolder.h"
#include "documents/PrefText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "PresetFixture.h"

namespace {
// Builds one table row. A name too long for the field is cut and still terminated.
ParamDesc Row(int32_t id, const char* name, int32_t type, double min, double max, double def, uint32_t flags)
{
    ParamDesc d;
    d.id = id;
    std::snprintf(d.name, sizeof d.name, "%s", name);
    d.type = type;
    d.min = min;
    d.max = max;
    d.def = def;
    d.steps = 11;
    d.flags = flags;
    return d;
}
} // namespace

/** A small group with one preference row of every written form, and rows that are no preference. */
class PrefDocFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Bit 0x20 marks a preference. Delay has 0x21 to show that the bit is tested rather than
        // the whole value, and Plain has no flags so that it must be left out. AddParams receives
        // no count, so the empty last row ends the table.
        table_ = {
            Row(1, "Temp", PT_NUMBER, -20, 60, 20, 0x20),
            Row(2, "Units", PT_INTEGER, 0, 5, 1, 0x20),
            Row(3, "Flip", PT_SWITCH, 0, 1, 1, 0x20),
            Row(4, "Owner", PT_TEXT, 0, 1, 0, 0x20),
            Row(5, "Plain", PT_NUMBER, 0, 1, 0, 0),
            Row(6, "Delay", PT_MILLISECONDS, 0, 100, 2.5, 0x21),
            ParamDesc{},
        };
        group_ = std::make_unique<XParamGroup>("prefGroup");
        group_->AddParams(table_.data(), "PrefTest");
        // The proxy carries the preference bit as well, so when it is left out that is because it
        // is a proxy and not for want of the flag.
        proxy_.SetFlags(0x20);
        group_->AddParam(&proxy_, 7, false);
    }

    // Paths start with the prefix given to AddParams, not with the group's own name.
    XParam* P(const char* name) { return FindParam("PrefTest\\%s", name); }

    XProxyParam proxy_; // declared first: the group refers to it until it is gone
    std::vector<ParamDesc> table_;
    std::unique_ptr<XParamGroup> group_;
};

TEST_F(PrefDocFixture, RendersSectionsAndLineFormsWithCrLf)
{
    XPrefDoc prefs;
    // Collecting the same group again must add no duplicates, and a null group must be harmless.
    prefs.CollectPreferences(group_.get());
    prefs.CollectPreferences(group_.get());
    prefs.CollectPreferences(nullptr);
    ASSERT_EQ(prefs.GetPreferenceParams().size(), 5u) << "collected once, proxy and plain rows left out";
    P("Owner")->SetText("Front of house", true);

    // Lines follow the table order. Numbers get six decimals, integers none, switches become true
    // or false, and text is quoted.
    EXPECT_EQ(prefs.RenderAll(), "[VERSION]=2\r\n"
                                 "[PARAMS]\r\n"
                                 "\"PrefTest\\Temp\"=20.000000\r\n"
                                 "\"PrefTest\\Units\"=1\r\n"
                                 "\"PrefTest\\Flip\"=true\r\n"
                                 "\"PrefTest\\Owner\"=\"Front of house\"\r\n"
                                 "\"PrefTest\\Delay\"=2.500000\r\n");

    // One node holds a value for each form, and kind alone decides which is written, so it is
    // filled once and reused. An unknown kind such as z gives an empty line.
    CustomPrefNode node;
    const std::pair<char, const char*> forms[] = {
        {'c', "\"n\"=-7\r\n"},       {'d', "\"n\"=\"hello\"\r\n"},
        {'m', "\"n\"=false\r\n"},    {'n', "\"n\"=1,2,3,4\r\n"},
        {'o', "\"n\"=5,-6\r\n"},     {'p', "\"n\"=r:10,g:20,b:30,a:255\r\n"},
        {'q', "\"n\"=0.500000\r\n"}, {'z', ""},
    };
    node.name = "n";
    node.intValue = -7;
    node.text = "hello";
    node.rect[0] = 1, node.rect[1] = 2, node.rect[2] = 3, node.rect[3] = 4;
    node.point[0] = 5, node.point[1] = -6;
    // The fourth component is not set, so the a:255 expected above is the node's own default.
    node.colour[0] = 10, node.colour[1] = 20, node.colour[2] = 30;
    node.floatValue = 0.5f;
    for (const auto& [kind, line] : forms)
    {
        node.kind = kind;
        EXPECT_EQ(qx::RenderCustomPrefLine(node), line) << kind;
    }

    // A parameter that lost its preference flag is skipped; the custom section follows PARAMS.
    P("Units")->SetFlags(0);
    node.kind = 'c';
    prefs.SetCustom(node);
    EXPECT_EQ(prefs.RenderAll(), "[VERSION]=2\r\n[PARAMS]\r\n"
                                 "\"PrefTest\\Temp\"=20.000000\r\n"
                                 "\"PrefTest\\Flip\"=true\r\n"
                                 "\"PrefTest\\Owner\"=\"Front of house\"\r\n"
                                 "\"PrefTest\\Delay\"=2.500000\r\n"
                                 "[OTHER]\r\n\"n\"=-7\r\n");
}

TEST_F(PrefDocFixture, ChangesMarkTheDocumentAndSavesFollowTheModifiedFlag)
{
    TempFolder dir;
    XPrefDoc prefs;
    int dirtyCalls = 0;
    prefs.SetDirtyCallback([&] { ++dirtyCalls; });
    prefs.CollectPreferences(group_.get());
    EXPECT_FALSE(prefs.IsModified()) << "collecting does not notify";

    EXPECT_EQ(prefs.SaveAll(), X_FAILURE) << "no path yet";
    EXPECT_EQ(prefs.SaveParams(true), X_FAILURE);

    // Plain was not collected, so its change must not reach the document.
    P("Plain")->SetValueRaw(0.5, true);
    EXPECT_FALSE(prefs.IsModified());
    P("Temp")->SetValue(25, true);
    EXPECT_TRUE(prefs.IsModified());
    EXPECT_EQ(dirtyCalls, 1);

    prefs.SetPath(dir.File("Brenvik/Qorvex Editor/prefs.txt"));
    ASSERT_EQ(prefs.SaveParams(false), X_OK) << "the folders are created";
    EXPECT_FALSE(prefs.IsModified());
    const std::string written = TempFolder::Read(prefs.GetPath());
    EXPECT_NE(written.find("\"PrefTest\\Temp\"=25.000000\r\n"), std::string::npos);

    // With the file gone, a needless write would bring it back. Reading an absent file gives an
    // empty string, which is what the check below relies on.
    std::remove(prefs.GetPath().c_str());
    EXPECT_EQ(prefs.SaveParams(false), X_OK);
    EXPECT_EQ(TempFolder::Read(prefs.GetPath()), "") << "nothing written while clean";

    // A failed write keeps the flag so the next flush tries again.
    P("Temp")->SetValue(26, true);
    // The trailing slash leaves no file name, so the write fails even though missing folders are
    // created.
    prefs.SetPath(dir.File("not/a/folder/of/ours") + "/");
    EXPECT_EQ(prefs.SaveParams(false), X_FAILURE);
    EXPECT_TRUE(prefs.IsModified());
}

TEST_F(PrefDocFixture, ReadingSkipsWhatItCannotUse)
{
    TempFolder dir;
    XPrefDoc prefs;
    prefs.CollectPreferences(group_.get());
    prefs.SetPath(dir.File("prefs.txt"));
    // Usable and unusable lines are mixed to show that a bad line is skipped without ending the
    // read. The first name differs in case and still matches Temp. The Owner line ends in a bare
    // line feed and has quotes inside its text, of which just the outer pair is removed.
    TempFolder::Write(prefs.GetPath(), "[VERSION]=2\r\n"
                                       "[PARAMS]\r\n"
                                       "\"prefTEST\\temp\"=31.500000\r\n"
                                       "\"PrefTest\\Units\"=three\r\n"
                                       "\"PrefTest\\Flip\"=false\r\n"
                                       "garbage line\r\n"
                                       "\"PrefTest\\Plain\"=0.75\r\n"
                                       "\"PrefTest\\Delay\"=nan\r\n"
                                       "\"PrefTest\\Owner\"=\"FOH \"desk\"\"\n"
                                       "\"=\r\n"
                                       "[OTHER]\r\n"
                                       "\"window\"=10,20,300,400\r\n"
                                       "\"colour\"=r:1,g:2,b:3,a:4\r\n"
                                       "\"bad colour\"=r:1,g:2,b:999,a:4\r\n"
                                       "\"ratio\"=0.250000\r\n");
    ASSERT_EQ(prefs.ReadFile(), X_OK);

    EXPECT_EQ(P("Temp")->GetValue(), 31.5);
    // The word three is not a number, so the default of 1 stays; nan is refused for Delay in the
    // same way.
    EXPECT_EQ(P("Units")->GetValue(), 1.0);
    EXPECT_EQ(P("Flip")->GetValue(), 0.0);
    EXPECT_EQ(P("Plain")->GetValue(), 0.0) << "only preference parameters are read";
    EXPECT_EQ(P("Delay")->GetValue(), 2.5);
    EXPECT_EQ(XString(P("Owner")->GetValueText()), "FOH \"desk\"");
    // Reading changes parameters the document watches, yet it must not count as a user's change,
    // or each start would lead to a needless save.
    EXPECT_FALSE(prefs.IsModified());
    ASSERT_NE(prefs.FindCustom("window"), nullptr);
    // The file names no kind; it is worked out from the form of the value: four numbers give n,
    // the r, g, b, a form gives p and a decimal fraction gives q.
    EXPECT_EQ(prefs.FindCustom("window")->kind, 'n');
    EXPECT_EQ(prefs.FindCustom("window")->rect[3], 400);
    EXPECT_EQ(prefs.FindCustom("colour")->kind, 'p');
    // A component of 999 is too large for a colour, and the whole entry is dropped rather than
    // clamped.
    EXPECT_EQ(prefs.FindCustom("bad colour"), nullptr);
    EXPECT_EQ(prefs.FindCustom("ratio")->kind, 'q');

    prefs.SetPath(dir.File("absent.txt"));
    EXPECT_EQ(prefs.ReadFile(), X_FAILURE);
}

// The settings the user chose come back at the next start, through the real global table:
// saved, put back to their defaults as a fresh start has them, then read.
TEST(PrefDocGlobals, UserSettingsSurviveARestart)
{
    TempFolder dir;
    // DefaultPath reads this variable, so the test stays out of the user's real settings. The path
    // is kept in a string, and the variable can be removed before the file is written.
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    const XString path = XPrefDoc::DefaultPath();
    EXPECT_EQ(path, dir.Path() + "/Brenvik/Qorvex Editor/prefs.txt");
    unsetenv("XDG_CONFIG_HOME");

    ParamWorld& world = ParamWorld::Get();
    // The tree is shared by the whole test program, so it is restored before, between and after
    // the two runs.
    world.Restore();
    // Each value has to differ from its parameter's default, otherwise it would pass without being
    // read from the file.
    const std::pair<const char*, double> chosen[] = {
        {"global\\Temp", 27.5},         {"global\\TempUnits", 1},     {"global\\InDelayUnits", 2},
        {"global\\XOverDelayUnits", 4}, {"global\\OutDelayUnits", 5}, {"global\\ThresholdUnits", 1},
        {"global\\InputMode", 1},       {"QX1\\keepSnapshots", 0},
    };
    {
        // The block ends this document before the values are restored, as the end of a run would,
        // so it does not see the restore as a change.
        XPrefDoc prefs;
        prefs.CollectPreferences(&world.tree->Globals().App());
        prefs.SetPath(path);
        for (const auto& [name, value] : chosen)
            FindParam("%s", name)->SetValue(value, true);
        EXPECT_TRUE(prefs.IsModified());
        ASSERT_EQ(prefs.SaveAll(), X_OK);
    }
    world.Restore();
    {
        XPrefDoc prefs;
        prefs.CollectPreferences(&world.tree->Globals().App());
        // Matches the eight entries of chosen. A preference added to the global table needs an
        // entry there and a higher count here.
        EXPECT_EQ(prefs.GetPreferenceParams().size(), 8u);
        prefs.SetPath(path);
        ASSERT_EQ(prefs.ReadFile(), X_OK);
        for (const auto& [name, value] : chosen)
            EXPECT_EQ(FindParam("%s", name)->GetValue(), value) << name;
    }
    world.Restore();
}
