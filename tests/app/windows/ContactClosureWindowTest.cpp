// The contact closure window used as a person would, in the whole editor, with the contacts
// switched and the master/slave settings changed from the simulated unit's control channel.
#include "EditorSession.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "windows/contact/ContactClosureWindow.h"
#include "windows/contact/ContactRow.h"
#include "windows/contact/ContactStates.h"
#include "windows/contact/MasterSlavePanel.h"
#include "windows/contact/RemotePortPanel.h"
#include "windows/contact/SlaveChannels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
using namespace editortest;

// The path goes in as the argument of a "%s" format, so nothing in the path itself is read as
// formatting.
XParam* P(const char* path)
{
    XParam* p = ::FindParam("%s", path);
    EXPECT_NE(p, nullptr) << path;
    return p;
}

// The editor and the simulated unit outlive each test here, so a setting changed on the unit stays
// for the next one. That is why the tests that switch contacts or change the master/slave mode set
// them back to 0 at their end.
class ContactClosureWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearDialogs();
        // With an empty rule the dialog hook answers OK. A rule given through AnswerDialogsWith
        // would still be asked first.
        AnswerDialogs(nullptr);
        window = dynamic_cast<ContactClosureWindow*>(OpenWindow("contactClosureWndCmd"));
        // OpenWindow gives null when the window did not become visible. A fatal failure in SetUp
        // keeps the test body from running, so the tests use the window without checking it.
        ASSERT_NE(window, nullptr);
    }
    /** "OPEN"/"CLOSED" of the eight rows, joined with commas. */
    std::string States() const
    {
        std::string s;
        for (int i = 0; i < 8; ++i)
            s += (i ? "," : "") + window->Row(i)->StateText()->Text();
        return s;
    }
    /** The ticked slave channel boxes as a bit mask. */
    uint32_t Ticked() const
    {
        // Box i stands for bit i: boxes 0 and 3 lit give 1 + 8 = 9.
        uint32_t mask = 0;
        for (int i = 0; i < 8; ++i)
            if (window->MasterSlave()->ChannelBox(i)->IsLit())
                mask |= 1u << i;
        return mask;
    }

    ContactClosureWindow* window = nullptr;
};

TEST_F(ContactClosureWindowTest, ContactsSwitchedOnTheUnitShowOpenAndClosed)
{
    SavePicture(*window, "ContactClosureWindow");
    // 5 is binary 101, so bits 0 and 2 are set and the first and third rows read OPEN. A set bit
    // means OPEN, a clear one CLOSED.
    ASSERT_EQ(UnitCommand("contacts 5"), "ok");
    EXPECT_TRUE(PumpUntil([this] { return States() == "OPEN,CLOSED,OPEN,CLOSED,CLOSED,CLOSED,CLOSED,CLOSED"; }))
        << States();
    EXPECT_TRUE(window->Row(0)->Lamp()->IsLit());
    EXPECT_FALSE(window->Row(1)->Lamp()->IsLit());

    // 128 is bit 7 alone, the eighth row. Rows one and three must go back to CLOSED in the same
    // step.
    ASSERT_EQ(UnitCommand("contacts 128"), "ok");
    EXPECT_TRUE(PumpUntil([this] { return States() == "CLOSED,CLOSED,CLOSED,CLOSED,CLOSED,CLOSED,CLOSED,OPEN"; }))
        << States();
    ASSERT_EQ(UnitCommand("contacts 0"), "ok");
    // "CLOSED" does not contain "OPEN", so finding no "OPEN" in the joined text means that all
    // eight rows are closed.
    EXPECT_TRUE(PumpUntil([this] { return States().find("OPEN") == std::string::npos; })) << States();
}

TEST_F(ContactClosureWindowTest, TheRemotePortButtonsSetTheUnit)
{
    ClickOn(*window->RemotePort()->Rs232());
    // UnitHolds turns the editor's loop until the simulator reports the value, so the lamps are
    // looked at only after the change has made its way to the unit.
    EXPECT_TRUE(UnitHolds("QX1_ZEBL\\RS232OrContacts", 1));
    EXPECT_TRUE(window->RemotePort()->Rs232()->IsLit());
    EXPECT_FALSE(window->RemotePort()->Contacts()->IsLit());
    ClickOn(*window->RemotePort()->Contacts());
    EXPECT_TRUE(UnitHolds("QX1_ZEBL\\RS232OrContacts", 0));
    EXPECT_TRUE(window->RemotePort()->Contacts()->IsLit());
}

TEST_F(ContactClosureWindowTest, AContactsPresetIsChosenFromTheUnitsPresets)
{
    XComboBox* preset = window->Row(2)->Preset();
    // The menu of 81 presets opens over the pointer, and the item it highlights first depends on
    // where it lands; the choice goes the way the menu's own result goes.
    ASSERT_EQ(preset->Choices().size(), 81u);
    // The index of the choice is also the value stored: 80 is the last of the 81 entries, and the
    // unit then holds 80.
    ASSERT_TRUE(preset->Choose(80));
    EXPECT_TRUE(UnitHolds("QX1_ZEBL\\Contact3Preset", 80));
    EXPECT_EQ(juce::String(P("QX1_ZEBL\\Contact3Preset")->GetValueText()).substring(0, 3), "F60");
    // With the contacts in use, closing contact 3 on the unit recalls that preset.
    ASSERT_EQ(UnitCommand("contacts 4"), "ok");
    // 4 is bit 2, the third contact, which matches Row(2) and Contact3Preset above. The recall
    // starts on the unit and has to travel back to the editor.
    EXPECT_TRUE(PumpUntil([] { return P("QX1_ZEBL\\CurrentPreset")->GetValue() == 80.0; }, 6000));
    UnitCommand("contacts 0");
}

TEST_F(ContactClosureWindowTest, MasterModeCoversTheSlaveChannelsAndShowsTheModeOnly)
{
    // The test relies on mode 0 and does not set it, so a test that leaves the unit in mode 1
    // would make this one stop here.
    ASSERT_EQ(P("QX1_ZEBL\\MasterSlaveMode")->GetValue(), 0.0);
    EXPECT_FALSE(window->MasterSlave()->Mode()->isEnabled()) << "the mode is shown, not chosen";
    EXPECT_EQ(window->MasterSlave()->Mode()->TextPart()->getName(), "comboText");
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(window->MasterSlave()->Overlay(i)->isVisible()) << i;
    // The click is delivered by position through the window's peer, so it lands on whatever lies
    // on top there. Overlay 3 covers the box that belongs to slavedChanOut2.
    ClickOn(*window->MasterSlave()->Overlay(3));
    Pump(100);
    EXPECT_EQ(P("QX1_slave\\slavedChanOut2")->GetValue(), 0.0) << "a covered box does not tick";
    EXPECT_EQ(UnitValue("QX1_ZEBL\\MSChanConfig"), 0.0);
}

TEST_F(ContactClosureWindowTest, TheMasterSlaveModeTakesNeitherClickNorWheel)
{
    ASSERT_EQ(UnitCommand("set QX1_ZEBL\\MasterSlaveMode 1").rfind("ok", 0), 0u);
    ASSERT_TRUE(PumpUntil([] { return P("QX1_ZEBL\\MasterSlaveMode")->GetValue() == 1.0; }));
    XComboBox* mode = window->MasterSlave()->Mode();
    auto* text = dynamic_cast<XText*>(mode->TextPart());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(PumpUntil([text] { return text->Text() == "Slave"; })) << text->Text();

    ClickOn(*mode->DropButton());
    Pump(100);
    // The result is kept and the menu dismissed before the check, so that a menu that did open is
    // not left modal for the steps after it.
    const bool menuOpened = juce::Component::getCurrentlyModalComponent() != nullptr;
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_FALSE(menuOpened) << "the drop-down opens no menu";
    for (float notch : {1.0f, -1.0f, -1.0f})
        WheelOn(*mode->TextPart(), notch);
    ClickOn(*mode->TextPart());
    Pump(300); // three idle passes: a change would have gone out
    EXPECT_EQ(P("QX1_ZEBL\\MasterSlaveMode")->GetValue(), 1.0);
    EXPECT_EQ(UnitValue("QX1_ZEBL\\MasterSlaveMode"), 1.0) << "nothing was written to the unit";

    ASSERT_EQ(UnitCommand("set QX1_ZEBL\\MasterSlaveMode 0").rfind("ok", 0), 0u);
    EXPECT_TRUE(PumpUntil([] { return P("QX1_ZEBL\\MasterSlaveMode")->GetValue() == 0.0; }));
}

TEST_F(ContactClosureWindowTest, TickingASlaveChannelSetsItsBitAndTheUnitsMaskTicksTheBoxes)
{
    UnitCommand("set QX1_ZEBL\\MasterSlaveMode 1");
    // The hidden overlay shows that the editor has heard of the new mode. A click sent earlier
    // would land on the overlay and tick nothing.
    ASSERT_TRUE(PumpUntil([this] { return !window->MasterSlave()->Overlay(0)->isVisible(); }));

    ClickOn(*window->MasterSlave()->ChannelBox(3)); // output 2
    EXPECT_EQ(P("QX1_slave\\slavedChanOut2")->GetValue(), 1.0);
    EXPECT_TRUE(UnitHolds("QX1_ZEBL\\MSChanConfig", 8)) << "bit 3";
    ClickOn(*window->MasterSlave()->ChannelBox(0)); // input A
    // The second tick adds bit 0 to the bit already set: 8 + 1 = 9.
    EXPECT_TRUE(UnitHolds("QX1_ZEBL\\MSChanConfig", 9));
    ClickOn(*window->MasterSlave()->ChannelBox(3));
    EXPECT_TRUE(UnitHolds("QX1_ZEBL\\MSChanConfig", 1)) << "untick clears the bit";

    // Now the other direction, from the unit's mask to the boxes. 3 is bits 0 and 1; box 0 is
    // still ticked from above, so box 1 is the one that has to change.
    UnitCommand("set QX1_ZEBL\\MSChanConfig 3");
    EXPECT_TRUE(PumpUntil([this] { return Ticked() == 3u; })) << "inputs A and B only, got " << Ticked();
    EXPECT_EQ(P("QX1_slave\\slavedChanInB")->GetValue(), 1.0);
    EXPECT_EQ(P("QX1_slave\\slavedChanOut1")->GetValue(), 0.0);

    // Mask and mode go back to 0, and the wait makes sure the editor has followed before the next
    // test looks at the overlays.
    UnitCommand("set QX1_ZEBL\\MSChanConfig 0");
    UnitCommand("set QX1_ZEBL\\MasterSlaveMode 0");
    EXPECT_TRUE(PumpUntil([this] { return window->MasterSlave()->Overlay(0)->isVisible() && Ticked() == 0; }));
}
} // namespace
