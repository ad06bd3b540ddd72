// The recall dialog while the unit's current preset is locked, used as a person would: the lock
// set with a click in the presets window, the dialog opened with Ctrl+R, another preset chosen
// with its "+" button, and the recall read back from the simulated unit.
#include "EditorSession.h"

#include "app/QX1App.h"
#include "app/XMainWindow.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XSpinner.h"
#include "gui/dialogs/XDialog.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "windows/frontpanel/ListBoxButtonComponent.h"
#include "windows/presets/PWModel.h"
#include "windows/presets/PresetsWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace editortest;

XParam* P(const char* path)
{
    XParam* p = ::FindParam("%s", path);
    EXPECT_NE(p, nullptr) << path;
    return p;
}

int Number(const char* path) { return int(std::lround(P(path)->GetValue())); }

class RecallDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearDialogs();
        AnswerDialogs(nullptr);
        ASSERT_EQ(UnitCommand("recall U01").rfind("ok", 0), 0u);
        ASSERT_TRUE(PumpUntil([] { return Number("QX1_ZEBL\\CurrentPreset") == 1 && UnitIsIdle(); }, 8000));
        presets = dynamic_cast<PresetsWindow*>(OpenWindow("presetsWndCmd"));
        ASSERT_NE(presets, nullptr);
        ASSERT_TRUE(
            PumpUntil([this] { return presets->Model().CellText(1, PWModel::kNameColumn) == "Monitors"; }, 10000))
            << "the unit's preset list is read";
    }
    void TearDown() override
    {
        AnswerDialogsWith(nullptr);
        AnswerDialogs(nullptr);
        // U01 unlocked again for the tests that follow.
        if (presets == nullptr || OpenWindow("presetsWndCmd") == nullptr)
            return;
        if (ListBoxButtonComponent* lock = LockedSwitch(0); lock != nullptr && lock->State())
        {
            ClickOn(*lock);
            EXPECT_TRUE(PumpUntil([this] { return !LockedSwitch(0)->State(); }));
        }
        presets->ShowWindow(false);
    }
    ListBoxButtonComponent* LockedSwitch(int row) const
    {
        return dynamic_cast<ListBoxButtonComponent*>(presets->Table().getCellComponent(PWModel::kLockedColumn, row));
    }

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
        if (dialog.Title() != "Recall Preset...")
            return dialog.Title() == "Store Preset..." ? X_DIALOG_NO : X_DIALOG_OK;
        asked = true;
        auto* spinner = dynamic_cast<XSpinner*>(dialog.Content()->FindView("PresetSpinner"));
        if (spinner == nullptr)
            return X_DIALOG_CANCEL;
        juce::Component& main = *App().Window();
        main.addAndMakeVisible(dialog);
        dialog.setTopLeftPosition(40, 120);
        chooserEnabled = spinner->AcceptsInput();
        ClickOn(*spinner->UpButton());
        chosen = Number("QX1\\recallMemLocation");
        main.removeChildComponent(&dialog);
        return X_DIALOG_OK;
    });
    App().Window()->Content().grabKeyboardFocus();
    PressKey(juce::KeyPress('r', juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_TRUE(PumpUntil([&] { return asked; }, 4000)) << "Ctrl+R shows the recall dialog";
    EXPECT_TRUE(chooserEnabled) << "the chooser stays usable under the preset lock";
    EXPECT_EQ(chosen, 2) << "\"+\" chose U02";
    EXPECT_TRUE(PumpUntil([] { return UnitValue("QX1_ZEBL\\CurrentPreset") == 2.0; }, 8000)) << "the unit recalled U02";
    EXPECT_TRUE(PumpUntil([] { return Number("QX1_ZEBL\\CurrentPreset") == 2 && UnitIsIdle(); }, 8000));
    EXPECT_EQ(P("QX1\\currentPresetLockMode")->GetValue(), 0.0) << "U02 is not locked";
}
} // namespace
