// The system overview used as a person would in the whole editor (F3, clicks, the blocks'
// context menus, Ctrl+C / Ctrl+V), with what reaches the simulated unit read back from the unit.
#include "EditorSession.h"

#include "app/QX1App.h"
#include "app/WindowSet.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "runtime/commands/XCommandManager.h"
#include "windows/outputeq/ChannelEqWindow.h"
#include "windows/outputeq/ChannelPanel.h"
#include "windows/overview/OverviewBlock.h"
#include "windows/overview/SystemOverviewWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace editortest;
using qx::BandField;
using qx::OutputBandId;

// Looks a parameter up by its path. FindParam takes a format, so the path goes in through "%s" and
// a percent sign in it stays plain text. A missing path marks the test failed but null is still
// returned, so callers that dereference the result need a path that exists.
XParam* P(const char* path)
{
    XParam* p = ::FindParam("%s", path);
    EXPECT_NE(p, nullptr) << path;
    return p;
}

// Parameter paths count outputs from 1, while OutputBlock() and Channel() count from 0: Path(3,
// "band2Gain") gives "Output3\band2Gain", which belongs to the block OutputBlock(2, 2).
std::string Path(int output, const char* name) { return "Output" + std::to_string(output) + "\\" + name; }

class SystemOverviewWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearDialogs();
        AnswerDialogs(nullptr);
        // The clipboard is not part of the fixture object, so it is emptied before and after each
        // test; otherwise a block copied by one test could satisfy the wait of the next.
        qx::ClipboardClear();
        window = dynamic_cast<SystemOverviewWindow*>(OpenWindow("sysOvrWndCmd", juce::KeyPress(juce::KeyPress::F3Key)));
        ASSERT_NE(window, nullptr) << "F3 shows the system overview";
        // Waits for the link to go quiet, so that traffic caused by opening the window is not
        // mixed with what the test itself sends.
        ASSERT_TRUE(PumpUntil([] { return UnitIsIdle(); }, 8000));
    }
    void TearDown() override { qx::ClipboardClear(); }

    /** Right-clicks the block and picks item index (0 copy, 1 paste) with the keyboard. */
    bool ChooseFromBlockMenu(OverviewBlock& block, int index)
    {
        juce::Component* top = block.getTopLevelComponent();
        // The event is fed to the top-level component's peer, so the block's centre is translated
        // into that component's coordinates first.
        const auto pos = top->getLocalPoint(&block, block.getLocalBounds().getCentre()).toFloat();
        // Two events make the click: the first has the right button down, the second has no button
        // and so releases it.
        for (auto mods : {juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), juce::ModifierKeys()})
            top->getPeer()->handleMouseEvent(
                juce::MouseInputSource::InputSourceType::mouse, pos, mods, juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        juce::Component* menu = nullptr;
        // The menu shows up as the modal component some time after the click, so messages are
        // pumped until there is one. Without a menu within a second the helper returns false and
        // no key is sent.
        if (!PumpUntil([&] { return (menu = juce::Component::getCurrentlyModalComponent()) != nullptr; }, 1000))
            return false;
        // A key press can close and delete the menu, so it is held by a pointer that turns null
        // when that happens and is tested before each use.
        juce::Component::SafePointer<juce::Component> safe(menu);
        // A fresh menu has nothing highlighted, so index + 1 presses are needed: one for copy
        // (index 0), two for paste (index 1).
        for (int i = 0; i <= index && safe != nullptr; ++i)
            safe->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        if (safe != nullptr)
            safe->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // The result tells whether the menu closed, not whether the command did its work; callers
        // check that on the clipboard, the parameters or the unit.
        const bool closed = PumpUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 1000);
        Pump(50);
        return closed;
    }

    SystemOverviewWindow* window = nullptr;
};

TEST_F(SystemOverviewWindowTest, CommandsOfEveryBlockAreRegisteredByName)
{
    XCommandManager& commands = App().Commands();
    struct Named
    {
        const char* name;
        const char* label;
        const char* group;
    };
    // One sample from each of four groups. The number at the end of a name counts from 0, so
    // PasteChannel5 is the sixth output and PastePEQ1 the second input.
    for (const Named& n : {Named{"CopyChanEQ3", "Copy Output EQ block", "OutputEQCopyPaste"},
                           Named{"PasteChannel5", "Paste Output channel", "OutputChannelCopyPaste"},
                           Named{"PastePEQ1", "Paste Input PEQ block", "InputPEQCopyPaste"},
                           Named{"CopyInputDelay0", "Copy Input Delay block", "InputDelayCopyPaste"}})
    {
        XCommand* c = commands.FindCommand(n.name);
        ASSERT_NE(c, nullptr) << n.name;
        EXPECT_EQ(c->Label(), n.label);
        EXPECT_EQ(c->Context(), n.group);
    }
    // With inputs numbered from 0, index 2 would be a third input and must not be registered.
    EXPECT_EQ(commands.FindCommand("CopyPEQ2"), nullptr) << "there are two inputs";
}

TEST_F(SystemOverviewWindowTest, ClickOnOutputEqBlockOfOutput4OpensTheOutputEqWindowOnOutput4)
{
    auto* eq = dynamic_cast<ChannelEqWindow*>(App().Windows().FindByCommand("chEqWndCmd"));
    ASSERT_NE(eq, nullptr);
    eq->setVisible(false); // the click must open it
    Pump(30);
    // The first argument picks the kind of block (2 is the output EQ, 4 the limiter) and the
    // second the output from 0, so (2, 3) is output 4.
    ClickOn(*window->OutputBlock(2, 3));
    ASSERT_TRUE(PumpUntil([&] { return eq->isVisible(); }, 2000));
    // The window's visibility is mirrored in a parameter, which must follow the click as well.
    EXPECT_EQ(P("QX1\\WndChanEQ")->GetValue(), 1.0);
    // The panel may be created after the window shows, so the null check is part of the wait.
    ASSERT_TRUE(PumpUntil([&] { return eq->Channel(3) != nullptr && eq->Channel(3)->isVisible(); }, 1000));
    // The other five of the six panels must be hidden, which proves that the window switched to
    // output 4 rather than showing them all.
    for (int n : {0, 1, 2, 4, 5})
        EXPECT_FALSE(eq->Channel(n)->isVisible()) << n;
    eq->setVisible(false);
    Pump(30);
}

TEST_F(SystemOverviewWindowTest, OutputEqOfOutput1PastedOntoOutput3ReachesTheUnitAndNothingElse)
{
    // Output 1's EQ as the unit has it, and output 3 and its neighbours as they are.
    UnitCommand("set Output1\\band2Gain 6");
    UnitCommand("set Output1\\band4Freq 2500");
    UnitCommand("set Output1\\band1Q 3");
    // The values were set on the unit, behind the editor's back. Copying before they have arrived
    // would put the old EQ on the clipboard.
    ASSERT_TRUE(PumpUntil([] { return P("Output1\\band2Gain")->GetValue() == 6.0; }, 4000))
        << "the unit's change reaches the editor";
    ASSERT_TRUE(PumpUntil([] { return P("Output1\\band4Freq")->GetValue() == 2500.0; }, 4000));
    // Linked outputs follow output 1's change on their own: the neighbours are read once that
    // has settled.
    Pump(300);
    ASSERT_TRUE(PumpUntil([] { return UnitIsIdle(); }, 8000));
    // Gain and high-pass of output 3 lie outside the EQ block, so they are noted now and must be
    // unchanged after the paste.
    const double otherGain = P("Output3\\outputGain")->GetValue();
    const double otherHipass = P("Output3\\hipassFreq")->GetValue();
    // Read from the unit and not from the editor, because a stray write to output 4 has to be
    // caught where it would land.
    const auto neighbour = UnitValue(Path(4, "band2Gain"));

    ASSERT_TRUE(ChooseFromBlockMenu(*window->OutputBlock(2, 0), 0));
    // The clipboard entry names its source output from 1: the block with index 0 gives 1. Waiting
    // for it makes sure the paste finds something.
    EXPECT_TRUE(PumpUntil([] { return qx::ClipboardEntry(qx::kSlotOutputEq) == 1; }, 1000));
    ASSERT_TRUE(ChooseFromBlockMenu(*window->OutputBlock(2, 2), 1));

    // The editor's own parameter is checked first, then the unit, so a failure shows whether the
    // paste or the sending went wrong.
    EXPECT_TRUE(PumpUntil([] { return P("Output3\\band2Gain")->GetValue() == 6.0; }, 1000));
    EXPECT_TRUE(UnitHolds(Path(3, "band2Gain"), 6.0));
    EXPECT_TRUE(UnitHolds(Path(3, "band4Freq"), 2500.0));
    EXPECT_TRUE(UnitHolds(Path(3, "band1Q"), 3.0));
    EXPECT_EQ(P("Output3\\outputGain")->GetValue(), otherGain);
    EXPECT_EQ(P("Output3\\hipassFreq")->GetValue(), otherHipass);
    EXPECT_EQ(UnitValue(Path(4, "band2Gain")), neighbour) << "the other outputs keep theirs on the unit";
    // indexOf gives -1 when the text is absent, so anything else means the status line names both
    // source and target.
    EXPECT_NE(juce::String(P("QX1\\Status")->GetValueText()).indexOf("Output 1 to Output 3"), -1);
    Pump(150);
    SavePicture(*window, "system-overview");
}

TEST_F(SystemOverviewWindowTest, CtrlCAndCtrlVCopyTheLimiterOnTheUnit)
{
    UnitCommand("set Output5\\limitRelease 120");
    ASSERT_TRUE(PumpUntil([] { return P("Output5\\limitRelease")->GetValue() == 120.0; }, 4000));
    // Kind 4 is the limiter; outputs 4 and 5 counted from 0 are Output5 and Output6 in the
    // parameter paths.
    OverviewBlock& from = *window->OutputBlock(4, 4);
    OverviewBlock& to = *window->OutputBlock(4, 5);
    // Focused as the Tab key leaves it (a click would also open the levels window, which takes
    // the focus).
    from.grabKeyboardFocus();
    ASSERT_TRUE(from.hasKeyboardFocus(false));
    PressKey(juce::KeyPress('c', juce::ModifierKeys::ctrlModifier, 0));
    // The command runs through the application's queue.
    EXPECT_TRUE(PumpUntil([] { return qx::ClipboardEntry(qx::kSlotLimiter) == 5; }, 1000));
    // Paste comes after the wait above because SetUp emptied the clipboard; pressing Ctrl+V before
    // the queued copy has run would find nothing to paste.
    to.grabKeyboardFocus();
    PressKey(juce::KeyPress('v', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE(UnitHolds(Path(6, "limitRelease"), 120.0));
}
} // namespace
