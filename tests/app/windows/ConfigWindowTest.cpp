// The configuration window used as a person would (F2, clicks, typing, menus) in the whole
// editor, with what reaches the simulated unit read back from the unit itself.
#include "EditorSession.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "windows/config/ConfigDropDown.h"
#include "windows/config/ConfigLights.h"
#include "windows/config/ConfigLightsPanel.h"
#include "windows/config/ConfigWindow.h"
#include "windows/config/ConfigurationPanel.h"
#include "windows/config/DestinationPanel.h"
#include "windows/config/EditModeButton.h"
#include "windows/config/ProgramPanel.h"
#include "windows/config/RoutingPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
using namespace editortest;

// Packs four characters into one 32-bit number with the first in the lowest byte, so "Main" gives
// 0x6E69614D. The array-reference parameter takes just literals of exactly four characters plus
// the terminator. The cast to uint8_t keeps a char above 127 from spreading its sign into the
// higher bytes.
uint32_t Word(const char (&four)[5])
{
    return uint32_t(uint8_t(four[0])) | uint32_t(uint8_t(four[1])) << 8 | uint32_t(uint8_t(four[2])) << 16 |
           uint32_t(uint8_t(four[3])) << 24;
}

XParam* P(const char* path)
{
    // The path goes in as an argument to "%s", so its own characters are not read as a format.
    XParam* p = ::FindParam("%s", path);
    // ASSERT_NE cannot be used in a function that returns a value. A missing parameter is
    // therefore reported here but still returned as null, and a caller that dereferences it at
    // once crashes right after the message.
    EXPECT_NE(p, nullptr) << path;
    return p;
}

// The editor and the unit live on from test to test, so a configuration, edit mode or name left by
// one test is what the next one finds. Tests that depend on a particular state choose it first.
class ConfigWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearDialogs();
        AnswerDialogs(nullptr);
        // The key is sent just when the window is hidden; if an earlier test left it open,
        // OpenWindow returns it as it is. A null or a window of another type gives null from the
        // cast, and the assertion then keeps the test body from running.
        window = dynamic_cast<ConfigWindow*>(OpenWindow("configWndCmd", juce::KeyPress(juce::KeyPress::F2Key)));
        ASSERT_NE(window, nullptr) << "F2 shows the configuration window";
    }
    // The rule is global, so a Cancel left behind would refuse the questions of later tests.
    void TearDown() override { AnswerDialogs(nullptr); }

    /** Chooses a configuration in the drop-down, answering its question with answer. */
    void ChooseConfiguration(int config, XDialogResult answer = X_DIALOG_OK)
    {
        AnswerDialogs([answer](const XString&) { return answer; });
        ClearDialogs();
        const int before = Config();
        // A failed assertion in a helper leaves just the helper and the test carries on, so
        // callers check Config() or EditMode() themselves where it matters.
        ASSERT_TRUE(ChooseFromMenu(*window->Configuration()->Configuration(), config));
        // A refused choice, or choosing the configuration already set, leaves the value alone, and
        // the long wait is skipped.
        if (Config() != before)
            WaitForUnitState();
    }
    /** A new configuration asks the unit for its whole state 1.5 s later; edits made while that
        is read are not sent, so the tests wait for it. */
    static void WaitForUnitState()
    {
        // The fixed pause has to come first. Until the delayed read begins the link still looks
        // idle, so polling at once would succeed too early and the next edits would be lost.
        Pump(1600);
        ASSERT_TRUE(PumpUntil([] { return UnitIsIdle(); }, 8000));
    }
    // Parameter values are doubles; rounding avoids cutting a value just below a whole number down
    // to the one beneath.
    static int Config() { return int(std::lround(P("preset\\CurrentConfig")->GetValue())); }
    static int EditMode() { return int(std::lround(P("QX1_ZEBL\\globalEditMode")->GetValue())); }
    /** The lit lamps of output k as letters S, L, M, H. */
    std::string LitLamps(int k) const
    {
        // Letters are added in lamp order, so lamps 1 and 2 lit give "LM" and never "ML". An
        // output with no lamp lit gives an empty string.
        std::string lit;
        for (int b = 0; b < 4; ++b)
            if (window->LightsPanel()->Lamp(k, b)->IsLit())
                lit += "SLMH"[b];
        return lit;
    }

    ConfigWindow* window = nullptr;
};

TEST_F(ConfigWindowTest, OpensWholeWithItsWindowStateAndEverySection)
{
    EXPECT_EQ(P("QX1\\WndConfig")->GetValue(), 1.0);
    ASSERT_NE(window->Program(), nullptr);
    // getBounds is relative to the parent, so it is compared with the parent's own local area.
    EXPECT_TRUE(window->getParentComponent()->getLocalBounds().contains(window->getBounds()))
        << "inside the main window";
    for (int k = 0; k < 6; ++k)
    {
        // These bounds are relative to each control's own parent. Comparing rows across the panels
        // therefore relies on the parents having the same vertical origin; one pixel of difference
        // is allowed for rounding.
        const auto row = window->Routing()->Source(k)->getBounds();
        EXPECT_TRUE(window->Background()->getLocalBounds().contains(row)) << "routing row " << k;
        EXPECT_NEAR(window->Destination()->NameField(k)->getBounds().getCentreY(), row.getCentreY(), 1)
            << "names line up with the routing";
        EXPECT_NEAR(window->LightsPanel()->Lamp(k, 0)->getBounds().getCentreY(), row.getCentreY(), 1);
    }
    EXPECT_FALSE(window->CompareModeText()->isVisible()) << "live settings: no \"Compare Mode\"";
    SavePicture(*window, "ConfigWindow");
}

// The name is spread over five words of four bytes. "Main Hall Left Stac" splits into "Main", "
// Hal", "l Le", "ft S" and "tac", which leaves the twentieth byte zero and nineteen characters for
// text.
TEST_F(ConfigWindowTest, ProgramNameIsStoredAsNineteenCharactersAndReadsBackWithoutPadding)
{
    XTextEditView* name = window->Program()->TextField(ProgramPanel::ProgramName);
    TypeInto(*name, "Main Hall Left Stack 2025");
    EXPECT_STREQ(P("preset\\programName")->GetValueText(), "Main Hall Left Stac");
    EXPECT_TRUE(PumpUntil([name] { return name->Text() == "Main Hall Left Stac"; })) << name->Text();
    EXPECT_TRUE(UnitHolds("preset\\PresetName1", Word("Main")));
    EXPECT_TRUE(UnitHolds("preset\\PresetName4", Word("ft S")));
    // The mask clears the highest byte, which holds the fourth character, so the blank in "tac "
    // turns into the zero byte.
    EXPECT_TRUE(UnitHolds("preset\\PresetName5", Word("tac ") & 0xFFFFFF)) << "three characters and a zero byte";

    // A short name after a long one shows that the rest of the old text is overwritten with blanks
    // and does not linger in the later words.
    TypeInto(*name, "abc");
    EXPECT_STREQ(P("preset\\programName")->GetValueText(), "abc");
    EXPECT_TRUE(UnitHolds("preset\\PresetName1", Word("abc ")));
    EXPECT_TRUE(UnitHolds("preset\\PresetName2", Word("    "))) << "padded with blanks on the unit";
    EXPECT_TRUE(UnitHolds("preset\\PresetName5", Word("    ") & 0xFFFFFF));

    // The unit's numbers come back as the text, without the padding (shown once the field is
    // no longer being typed in).
    ClickOn(*window->Program()->TextField(ProgramPanel::Author));
    // Just the first two words are written. The other three still hold the blanks left by "abc",
    // so the whole reads "Stage" followed by padding, which must be trimmed.
    UnitCommand("set preset\\PresetName1 " + std::to_string(Word("Stag")));
    UnitCommand("set preset\\PresetName2 " + std::to_string(Word("e   ")));
    ASSERT_TRUE(PumpUntil([] { return XString(P("preset\\programName")->GetValueText()) == "Stage"; }));
    EXPECT_TRUE(PumpUntil([name] { return name->Text() == "Stage"; }));
}

// These fields are cut to their words without a zero byte at the end: the author fills one word
// with four letters and the date two words with eight. "2025-12-31" thus keeps "2025" and "-12-"
// and loses the last two digits, while "B2" is padded with two blanks.
TEST_F(ConfigWindowTest, AuthorKeepsFourLettersAndRevisionAndDateReachTheUnit)
{
    TypeInto(*window->Program()->TextField(ProgramPanel::Author), "Benjamin");
    EXPECT_STREQ(P("preset\\authorStr")->GetValueText(), "Benj");
    EXPECT_TRUE(UnitHolds("preset\\author", Word("Benj")));

    TypeInto(*window->Program()->TextField(ProgramPanel::Revision), "B2");
    EXPECT_TRUE(UnitHolds("preset\\revision", Word("B2  ")));

    TypeInto(*window->Program()->TextField(ProgramPanel::Date), "2025-12-31");
    EXPECT_STREQ(P("preset\\programDateStr")->GetValueText(), "2025-12-");
    EXPECT_TRUE(UnitHolds("preset\\programDate1", Word("2025")));
    EXPECT_TRUE(UnitHolds("preset\\programDate2", Word("-12-")));
}

TEST_F(ConfigWindowTest, TextsTheUnitCannotShowAreStoredReplacedAndReadBackTheSame)
{
    XTextEditView* name = window->Program()->TextField(ProgramPanel::ProgramName);
    // The accented letter takes two UTF-8 bytes and the currency sign three, yet each becomes a
    // single question mark, so replacement goes by character and not by byte. The literal is split
    // before the 5 because a hex escape would otherwise take that digit as part of its number.
    TypeInto(*name, juce::String::fromUTF8("Caf\xC3\xA9 \xE2\x82\xAC"
                                           "5"));
    EXPECT_STREQ(P("preset\\programName")->GetValueText(), "Caf? ?5");
    EXPECT_TRUE(PumpUntil([name] { return name->Text() == "Caf? ?5"; })) << "the field shows what the unit holds";
    EXPECT_TRUE(UnitHolds("preset\\PresetName1", Word("Caf?")));
    EXPECT_TRUE(UnitHolds("preset\\PresetName2", Word(" ?5 ")));

    // Zero bytes and unprintable bytes from the unit give clean texts.
    UnitCommand("set preset\\author " + std::to_string(0x07410041u));
    // Read from the lowest byte, 0x07410041 is 'A', zero, 'A', 7. The zero shows as a blank and
    // the 7 as a question mark, giving "A A?".
    EXPECT_TRUE(PumpUntil([] { return XString(P("preset\\authorStr")->GetValueText()) == "A A?"; }));
    UnitCommand("set preset\\revision 0");
    // Four zero bytes would all show as blanks, which are trimmed like padding, so the text is
    // empty.
    EXPECT_TRUE(PumpUntil([] { return XString(P("preset\\revisionStr")->GetValueText()).empty(); }));
}

TEST_F(ConfigWindowTest, EveryConfigurationLightsItsLampsAndFreeConfigurationEnablesTheRouting)
{
    // The first index is the configuration's number, the second the output counted from 0. Row 4
    // is the free configuration, where no lamp is lit.
    const char* expected[7][6] = {
        {"L", "H", "", "L", "H", ""},   {"S", "LM", "H", "S", "LM", "H"}, {"S", "L", "M", "H", "", ""},
        {"S", "L", "LM", "M", "H", ""}, {"", "", "", "", "", ""},         {"S", "LM", "MH", "", "LM", "MH"},
        {"S", "L", "M", "H", "M", "H"},
    };
    // The loop starts with 1 and ends with 4, and no two neighbours are equal. Starting from 4
    // makes each step a real change, with its question and its wait for the unit.
    if (Config() != 4)
        ChooseConfiguration(4);
    for (int config : {1, 0, 2, 3, 5, 6, 4})
    {
        SCOPED_TRACE("configuration " + std::to_string(config));
        ChooseConfiguration(config);
        ASSERT_EQ(Config(), config);
        // ChooseConfiguration empties the list just before it opens the menu, so the one title
        // counted here belongs to this step.
        ASSERT_EQ(DialogsShown().size(), 1u);
        EXPECT_EQ(DialogsShown()[0], "configuration change");
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(PumpUntil([&] { return LitLamps(k) == expected[config][k]; }, 1000))
                << "output " << k + 1 << " shows " << LitLamps(k);
        EXPECT_TRUE(UnitHolds("preset\\CurrentConfig", config));
        // The free configuration switches to Full-Edit (1) and the others to Standard-Edit (0).
        // The lit button and the six routing covers must agree with that.
        const int mode = config == 4 ? 1 : 0;
        EXPECT_EQ(EditMode(), mode);
        EXPECT_TRUE(UnitHolds("QX1_ZEBL\\globalEditMode", mode));
        EXPECT_EQ(window->Configuration()->FullEdit()->IsLit(), mode == 1);
        EXPECT_EQ(window->Configuration()->StandardEdit()->IsLit(), mode == 0);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(window->Routing()->Cover(k)->isVisible(), mode == 0) << "routing cover " << k;
    }
}

TEST_F(ConfigWindowTest, ANoToTheQuestionKeepsTheConfiguration)
{
    ChooseConfiguration(4);
    // The value stays 4 after the refusal, so the helper does not wait, and the title it recorded
    // is still there to be counted.
    ChooseConfiguration(2, X_DIALOG_CANCEL);
    EXPECT_EQ(DialogsShown().size(), 1u);
    EXPECT_EQ(Config(), 4);
    EXPECT_EQ(EditMode(), 1);
    EXPECT_TRUE(UnitHolds("preset\\CurrentConfig", 4));
}

TEST_F(ConfigWindowTest, ARoutingChangeInFullEditReachesTheUnitAndTheCoverBlocksItInStandardEdit)
{
    ChooseConfiguration(4);
    ASSERT_EQ(EditMode(), 1);
    // Rows count from 0 and outputs from 1, so row 1 is "Output2".
    XComboBox* out2 = window->Routing()->Source(1);
    ASSERT_TRUE(ChooseFromMenu(*out2, 1));
    EXPECT_STREQ(P("Output2\\source")->GetValueText(), "Input B");
    EXPECT_TRUE(UnitHolds("Output2\\source", 1));
    // Choosing two different inputs in turn means at least one choice is a change, whatever source
    // the output had at the start.
    ASSERT_TRUE(ChooseFromMenu(*out2, 2));
    EXPECT_TRUE(UnitHolds("Output2\\source", 2));

    ChooseConfiguration(2);
    ASSERT_EQ(EditMode(), 0);
    // Read after the configuration change, because that change may itself set the routing.
    const double source = P("Output2\\source")->GetValue();
    // The click goes to the window at the cover's centre and lands on whatever lies on top there.
    // If the cover were hidden, the drop-down beneath could open its menu, which would show up as
    // a modal component.
    ClickOn(*window->Routing()->Cover(1));
    Pump(100);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "no menu opens under the cover";
    EXPECT_EQ(P("Output2\\source")->GetValue(), source);
}

TEST_F(ConfigWindowTest, StandardEditAsksAndCopiesTheFirstChannelOfEveryLinkPair)
{
    // Configuration 1 links output 1 with 4 and output 2 with 5. The gains below are set on output
    // 1 and its partner.
    ChooseConfiguration(1);
    // Drops the title recorded by the configuration change, so the list shows just what the
    // Full-Edit click causes.
    ClearDialogs();
    ClickOn(*window->Configuration()->FullEdit());
    ASSERT_EQ(EditMode(), 1);
    EXPECT_TRUE(DialogsShown().empty()) << "Full-Edit asks nothing";
    EXPECT_TRUE(UnitHolds("QX1_ZEBL\\globalEditMode", 1));

    // Unlinked now: a gain of output 1 stays there.
    P("Output1\\outputGain")->SetValue(-6.0, true);
    // The two gains must differ, or neither the missing link now nor the copy later could be seen.
    P("Output4\\outputGain")->SetValue(-20.0, true);
    ASSERT_EQ(P("Output4\\outputGain")->GetValue(), -20.0);

    AnswerDialogs([](const XString&) { return X_DIALOG_CANCEL; });
    ClickOn(*window->Configuration()->StandardEdit());
    ASSERT_EQ(DialogsShown().size(), 1u);
    EXPECT_EQ(DialogsShown()[0], "edit mode change");
    EXPECT_EQ(EditMode(), 1) << "No keeps Full-Edit";
    EXPECT_EQ(P("Output4\\outputGain")->GetValue(), -20.0);

    // Goes back to the default answer, OK. The earlier title is cleared as well, or the count
    // below would be two.
    AnswerDialogs(nullptr);
    ClearDialogs();
    ClickOn(*window->Configuration()->StandardEdit());
    ASSERT_EQ(DialogsShown().size(), 1u);
    EXPECT_EQ(EditMode(), 0);
    EXPECT_EQ(P("Output4\\outputGain")->GetValue(), -6.0) << "output 1 copied to its partner";
    EXPECT_TRUE(UnitHolds("Output4\\outputGain", -6.0));
    EXPECT_TRUE(UnitHolds("QX1_ZEBL\\globalEditMode", 0));

    // A programmatic change to Standard-Edit copies nothing.
    ClearDialogs();
    // Sets the parameter directly instead of clicking the button. Output 1 is still at -6, so a
    // copy would show as -6 on output 4 in place of the -30 set here.
    P("QX1_ZEBL\\globalEditMode")->SetValue(1.0, true);
    P("Output4\\outputGain")->SetValue(-30.0, true);
    P("QX1_ZEBL\\globalEditMode")->SetValue(0.0, true);
    EXPECT_TRUE(DialogsShown().empty());
    EXPECT_EQ(P("Output4\\outputGain")->GetValue(), -30.0);
}

TEST_F(ConfigWindowTest, ANameTypedForALinkedOutputGoesToItsPartner)
{
    ChooseConfiguration(1);
    // The parameter holds the partner's number counted from 1: output 2 points to 5. In the
    // zero-based name fields these are 1 and 4.
    ASSERT_EQ(P("Output2\\linkedChannel")->GetValue(), 5.0);
    TypeInto(*window->Destination()->NameField(1), "Low Mid");
    EXPECT_STREQ(P("Output2\\label")->GetValueText(), "Low Mid");
    EXPECT_STREQ(P("Output5\\label")->GetValueText(), "Low Mid");
    // A name typed for the second of a pair stays there. Copying in both directions would replace
    // "Low Mid" on output 2.
    TypeInto(*window->Destination()->NameField(4), "Right LM");
    EXPECT_STREQ(P("Output2\\label")->GetValueText(), "Low Mid") << "the later output copies nothing back";

    // Colour blocks follow the configuration's colours: outputs 1 and 4 share red in configuration 1.
    for (int k : {0, 3})
        EXPECT_TRUE(window->Destination()->ColourBlock(k, 0)->isVisible()) << k;
    // The first index is the output and the second the colour: output 3 shows colour 2 and not
    // colour 0, the one outputs 1 and 4 share.
    EXPECT_TRUE(window->Destination()->ColourBlock(2, 2)->isVisible());
    EXPECT_FALSE(window->Destination()->ColourBlock(2, 0)->isVisible());
}

TEST_F(ConfigWindowTest, InputSourceAndUnitMemory)
{
    // Choosing 1 and then 0 makes at least one of the two a change, and leaves the source at 0 for
    // later tests.
    ASSERT_TRUE(ChooseFromMenu(*window->Configuration()->InputSource(), 1));
    EXPECT_TRUE(UnitHolds("global\\InputMode", 1));
    ASSERT_TRUE(ChooseFromMenu(*window->Configuration()->InputSource(), 0));
    EXPECT_TRUE(UnitHolds("global\\InputMode", 0));

    // The recall comes from the unit's side, so the text has to travel back to the editor; that
    // gets more than the default time.
    UnitCommand("recall F02");
    EXPECT_TRUE(PumpUntil([this] { return window->Program()->UnitMemory()->Text() == "F02"; }, 6000))
        << window->Program()->UnitMemory()->Text();
}

TEST_F(ConfigWindowTest, ZClosingClearsTheWindowState)
{
    // SetUp has made sure the window is open, so the same key that opens it now closes it. A test
    // that follows gets it back through OpenWindow.
    PressKey(juce::KeyPress(juce::KeyPress::F2Key));
    EXPECT_TRUE(PumpUntil([this] { return !window->isVisible(); }));
    EXPECT_EQ(P("QX1\\WndConfig")->GetValue(), 0.0);
}
} // namespace
