// What stays usable while the unit's current preset is locked, used as a person would: the lock
// set with a click in the presets window; the recall dialog opened with Ctrl+R, another preset
// chosen with its "+" button and the recall read back from the simulated unit; the store dialog
// (Ctrl+T) storing into another preset; and the front-panel access window's switch (F12) that
// unlocks the current preset.
#include "EditorSession.h"

#include "app/QX1App.h"
#include "app/XMainWindow.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XSpinner.h"
#include "gui/dialogs/XDialog.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "windows/frontpanel/FrontPanelWindow.h"
#include "windows/frontpanel/ListBoxButtonComponent.h"
#include "windows/presets/PWModel.h"
#include "windows/presets/PresetsWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
using namespace editortest;

// Passing the path as an argument to "%s" keeps its characters from being read as format
// directives. gtest's fatal ASSERT macros work only in functions returning void, hence EXPECT_NE
// in a function that returns a pointer.
XParam* P(const char* path)
{
    XParam* p = ::FindParam("%s", path);
    EXPECT_NE(p, nullptr) << path;
    return p;
}

// Rounding, not truncating, means a value held as 1.9999 reads as 2 and not as 1.
int Number(const char* path) { return int(std::lround(P(path)->GetValue())); }

// Each test starts with U01 current, the link idle and the preset list read. The editor and the
// unit are shared by the whole program, so whatever a test locks or leaves open carries over to
// the next one.
class RecallDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearDialogs();
        AnswerDialogs(nullptr);
        // rfind with position 0 looks at the start of the reply only, so this is a "begins with
        // ok" check: a match gives 0, anything else npos.
        ASSERT_EQ(UnitCommand("recall U01").rfind("ok", 0), 0u);
        // This waits for the editor's own copy of the value, not the unit's. Without the idle
        // check the test could start while the editor is still reading the recalled preset.
        ASSERT_TRUE(PumpUntil([] { return Number("QX1_ZEBL\\CurrentPreset") == 1 && UnitIsIdle(); }, 8000));
        presets = dynamic_cast<PresetsWindow*>(OpenWindow("presetsWndCmd"));
        ASSERT_NE(presets, nullptr);
        // Rows count from 0, so row 1 is U02. Its name appearing shows that the list has arrived
        // at least that far.
        ASSERT_TRUE(
            PumpUntil([this] { return presets->Model().CellText(1, PWModel::kNameColumn) == "Monitors"; }, 10000))
            << "the unit's preset list is read";
    }
    void TearDown() override
    {
        // The rules capture locals of the test body by reference. They have to go before anything
        // below runs the event loop, also when a failed ASSERT ended the test early.
        AnswerDialogsWith(nullptr);
        AnswerDialogs(nullptr);
        // U01 unlocked again for the tests that follow.
        if (presets == nullptr || OpenWindow("presetsWndCmd") == nullptr)
            return;
        // The click toggles, so it is made only when the switch shows a lock; on an unlocked U01
        // it would set one.
        if (ListBoxButtonComponent* lock = LockedSwitch(0); lock != nullptr && lock->State())
        {
            ClickOn(*lock);
            // The switch is looked up afresh on each poll because a table may replace its cell
            // components when it refreshes.
            EXPECT_TRUE(PumpUntil([this] { return !LockedSwitch(0)->State(); }));
        }
        presets->ShowWindow(false);
    }
    /** Locks preset n, the current one, with a click in the presets window (and puts the
        window away again); unlock undoes it. */
    void SetLock(int n, bool lock)
    {
        ASSERT_NE(OpenWindow("presetsWndCmd"), nullptr);
        ListBoxButtonComponent* button = LockedSwitch(n - 1);
        ASSERT_NE(button, nullptr);
        // A click only flips the state, so the switch must show the opposite of what is wanted
        // beforehand.
        ASSERT_NE(button->State(), lock);
        ClickOn(*button);
        ASSERT_TRUE(PumpUntil([&] { return P("QX1\\currentPresetLockMode")->GetValue() == (lock ? 1.0 : 0.0); }))
            << "the current preset's lock";
        // The editor's parameter is checked first, then the unit's own record. A lock shows as 4
        // in the flags, and the comparison is exact, so any other flag on the preset fails it too.
        ASSERT_TRUE(PumpUntil([&] { return UnitFlags(n) == (lock ? 4 : 0); })) << UnitCommand("presets");
        presets->ShowWindow(false);
    }
    /** The flags the unit holds for preset n, -1 when it does not say. */
    static int UnitFlags(int n)
    {
        // The flags are taken from the unit's text listing: for n = 4 the search finds "U04 " and
        // then the first "| flags " behind it. When the preset is not found, the second search
        // starts at npos and finds nothing either.
        const XString list = UnitCommand("presets");
        char code[8];
        std::snprintf(code, sizeof code, "U%02d ", n);
        const size_t line = list.find(code);
        const size_t flags = list.find("| flags ", line);
        if (line == XString::npos || flags == XString::npos)
            return -1;
        // 8 is the length of "| flags ", so the pointer stands on the number; atoi stops at the
        // first character that is not a digit.
        return std::atoi(list.c_str() + flags + 8);
    }
    // Rows count from 0, so preset n is row n - 1. The result is null when the table holds no
    // component for that cell, as for a row out of view, or one of another type.
    ListBoxButtonComponent* LockedSwitch(int row) const
    {
        return dynamic_cast<ListBoxButtonComponent*>(presets->Table().getCellComponent(PWModel::kLockedColumn, row));
    }

    // Stays null when SetUp fails before finding the window, which TearDown checks. The fixture
    // only shows and hides the window and does not delete it.
    PresetsWindow* presets = nullptr;
};

TEST_F(RecallDialogTest, WithTheCurrentPresetLockedAnotherPresetIsChosenAndRecalled)
{
    ListBoxButtonComponent* lock = LockedSwitch(0);
    ASSERT_NE(lock, nullptr);
    ASSERT_FALSE(lock->State());
    ClickOn(*lock);
    ASSERT_TRUE(PumpUntil([] { return P("QX1\\currentPresetLockMode")->GetValue() == 1.0; }))
        << "U01, the current preset, is locked";
    presets->ShowWindow(false);

    // The dialog is built as the command shows it; it is put on screen for the clicks.
    bool asked = false;
    bool chooserEnabled = false;
    int chosen = 0;
    AnswerDialogsWith([&](XDialog& dialog) -> XDialogResult {
        // Other dialogs may come up on the way to the recall: an offer to store is declined, so no
        // preset is overwritten, and the rest are accepted.
        if (dialog.Title() != "Recall Preset...")
            return dialog.Title() == "Store Preset..." ? X_DIALOG_NO : X_DIALOG_OK;
        asked = true;
        // With no spinner found, asked is already true, so the test fails at once on
        // chooserEnabled and chosen instead of waiting for the time-out.
        auto* spinner = dynamic_cast<XSpinner*>(dialog.Content()->FindView("PresetSpinner"));
        if (spinner == nullptr)
            return X_DIALOG_CANCEL;
        // ClickOn goes through the peer of the component's window. The dialog has none while it is
        // not shown, so it borrows the main window's by becoming its child.
        juce::Component& main = *App().Window();
        main.addAndMakeVisible(dialog);
        dialog.setTopLeftPosition(40, 120);
        chooserEnabled = spinner->AcceptsInput();
        ClickOn(*spinner->UpButton());
        chosen = Number("QX1\\recallMemLocation");
        // addAndMakeVisible takes no ownership, so the dialog is detached again before it goes
        // back to the code that handed it over.
        main.removeChildComponent(&dialog);
        return X_DIALOG_OK;
    });
    // The presets window has been in use until now, and PressKey delivers to the focused component
    // of the main window.
    App().Window()->Content().grabKeyboardFocus();
    PressKey(juce::KeyPress('r', juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_TRUE(PumpUntil([&] { return asked; }, 4000)) << "Ctrl+R shows the recall dialog";
    EXPECT_TRUE(chooserEnabled) << "the chooser stays usable under the preset lock";
    EXPECT_EQ(chosen, 2) << "\"+\" chose U02";
    // An empty optional compares unequal to 2.0, so a value the unit does not report just keeps
    // the wait going.
    EXPECT_TRUE(PumpUntil([] { return UnitValue("QX1_ZEBL\\CurrentPreset") == 2.0; }, 8000)) << "the unit recalled U02";
    EXPECT_TRUE(PumpUntil([] { return Number("QX1_ZEBL\\CurrentPreset") == 2 && UnitIsIdle(); }, 8000));
    // The parameter describes whichever preset is current, so it is read only after the wait
    // above; earlier it could still show U01's lock.
    EXPECT_EQ(P("QX1\\currentPresetLockMode")->GetValue(), 0.0) << "U02 is not locked";
}

// The unit's flags for U01 go 4, 0, 4, 0 over the three clicks. Every click toggles, so each
// change is awaited before the next click is made.
TEST_F(RecallDialogTest, TheFrontPanelAccessWindowUnlocksTheLockedCurrentPreset)
{
    SetLock(1, true);
    auto* access = dynamic_cast<FrontPanelWindow*>(OpenWindow("frontPanelWndCmd"));
    ASSERT_NE(access, nullptr);
    XToggleSwitch* locked = access->LockedButton();
    ASSERT_NE(locked, nullptr);
    // The parameter pointer is tested first because the switch may not be bound to one yet when
    // the window has just opened.
    ASSERT_TRUE(PumpUntil([&] { return locked->Param() != nullptr && locked->Param()->GetValue() == 1.0; }))
        << "the switch shows the unit's lock";
    EXPECT_TRUE(locked->AcceptsInput()) << "the way out of the lock stays usable";
    EXPECT_EQ(locked->getTooltip(), "Lock the current preset on the unit") << "and does not call itself locked";
    EXPECT_TRUE(access->HiddenButton()->AcceptsInput());
    EXPECT_EQ(access->HiddenButton()->getTooltip(), "Show or hide the current preset on the unit");
    ClickOn(*locked);
    EXPECT_TRUE(PumpUntil([] { return UnitFlags(1) == 0; })) << UnitCommand("presets");
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\currentPresetLockMode")->GetValue() == 0.0; }));

    // Locked again from the window itself, the switch still answers the next click.
    ClickOn(*locked);
    ASSERT_TRUE(PumpUntil([] { return UnitFlags(1) == 4; })) << UnitCommand("presets");
    ASSERT_TRUE(PumpUntil([] { return P("QX1\\currentPresetLockMode")->GetValue() == 1.0; }));
    EXPECT_TRUE(locked->AcceptsInput()) << "also when locked from this window";
    ClickOn(*locked);
    EXPECT_TRUE(PumpUntil([] { return UnitFlags(1) == 0; })) << UnitCommand("presets");
    access->ShowWindow(false);
}

// TearDown only unlocks U01, so this test has to release U04 itself at its end.
TEST_F(RecallDialogTest, WithTheCurrentPresetLockedAnotherPresetIsChosenAndStored)
{
    // U04, the last of the unit's presets, is locked; "+" chooses U05, an empty one.
    ASSERT_EQ(UnitCommand("recall U04").rfind("ok", 0), 0u);
    ASSERT_TRUE(PumpUntil([] { return Number("QX1_ZEBL\\CurrentPreset") == 4 && UnitIsIdle(); }, 8000));
    SetLock(4, true);
    bool asked = false;
    bool chooserEnabled = false;
    int chosen = 0;
    AnswerDialogsWith([&](XDialog& dialog) -> XDialogResult {
        if (dialog.Title() != "Store Preset...")
            return X_DIALOG_OK;
        asked = true;
        auto* spinner = dynamic_cast<XSpinner*>(dialog.Content()->FindView("PresetSpinner"));
        if (spinner == nullptr)
            return X_DIALOG_CANCEL;
        juce::Component& main = *App().Window();
        main.addAndMakeVisible(dialog);
        dialog.setTopLeftPosition(40, 120);
        chooserEnabled = spinner->AcceptsInput();
        ClickOn(*spinner->UpButton());
        chosen = Number("QX1\\storeMemLocation");
        main.removeChildComponent(&dialog);
        return X_DIALOG_OK;
    });
    App().Window()->Content().grabKeyboardFocus();
    PressKey(juce::KeyPress('t', juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_TRUE(PumpUntil([&] { return asked; }, 4000)) << "Ctrl+T shows the store dialog";
    EXPECT_TRUE(chooserEnabled) << "the chooser stays usable under the preset lock";
    EXPECT_EQ(chosen, 5) << "\"+\" chose U05";
    EXPECT_TRUE(PumpUntil([] { return UnitValue("QX1_ZEBL\\CurrentPreset") == 5.0; }, 8000))
        << "the unit stored into U05 and made it current";
    // U05 was empty; finding U04's name there shows that the stored preset took its name along.
    EXPECT_NE(UnitCommand("presets").find("U05 Rehearsal"), XString::npos) << UnitCommand("presets");
    EXPECT_EQ(UnitFlags(4), 4) << "U04 stays locked";
    EXPECT_TRUE(PumpUntil([] { return Number("QX1_ZEBL\\CurrentPreset") == 5 && UnitIsIdle(); }, 8000));

    // Back on the locked U04, storing into it is refused before the overwrite question, so
    // nothing is sent.
    ASSERT_EQ(UnitCommand("recall U04").rfind("ok", 0), 0u);
    ASSERT_TRUE(PumpUntil([] { return Number("QX1_ZEBL\\CurrentPreset") == 4 && UnitIsIdle(); }, 8000));
    ASSERT_EQ(P("QX1\\currentPresetLockMode")->GetValue(), 1.0);
    XList<XString> said;
    bool storeAsked = false;
    ClearDialogs();
    AnswerDialogsWith([&](XDialog& dialog) -> XDialogResult {
        // The store dialog is recognised by its spinner. Here it is accepted with the location
        // untouched, so the store is aimed at the locked U04 itself.
        if (dialog.Content()->FindView("PresetSpinner") != nullptr)
            storeAsked = true;
        else if (auto* message = dynamic_cast<XOKDialog*>(&dialog))
            said.push_back(message->Text());
        return X_DIALOG_OK;
    });
    App().Window()->Content().grabKeyboardFocus();
    PressKey(juce::KeyPress('t', juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_TRUE(PumpUntil([&] { return storeAsked && !said.empty(); }, 4000));
    // Comparing with a one-item list also fails when a second message was shown.
    EXPECT_EQ(said, XList<XString>{"Current Preset is Locked"});
    // A store that must not happen gives nothing to wait for, so this leaves time for one to show
    // up before the unit is checked.
    Pump(300);
    EXPECT_EQ(Number("QX1\\storeMemLocation"), 4);
    EXPECT_NE(UnitCommand("presets").find("U04 Rehearsal |"), XString::npos) << UnitCommand("presets");
    EXPECT_EQ(UnitFlags(4), 4);

    AnswerDialogsWith(nullptr);
    // SetLock waits on the current preset's lock parameter, so U04 has to be current for the
    // unlock below.
    ASSERT_EQ(UnitCommand("recall U04").rfind("ok", 0), 0u);
    ASSERT_TRUE(PumpUntil([] { return Number("QX1_ZEBL\\CurrentPreset") == 4 && UnitIsIdle(); }, 8000));
    SetLock(4, false);
}
} // namespace
