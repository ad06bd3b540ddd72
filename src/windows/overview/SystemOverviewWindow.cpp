/*
 * Lays out the overview as a grid of blocks, one row per channel, and keeps their pointers by
 * column and channel. Build creates the header texts and lights, then the input and output blocks,
 * and registers the window with the output colour parameters. A colour change comes back through
 * ParamChanged, which hands the recolouring to the message thread. The blocks bind their own
 * parameters; the window supplies the shared draw parameters and the copy and paste commands.
 */
#include "windows/overview/SystemOverviewWindow.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/SkinImages.h"
#include "windows/base/WindowWidgets.h"
#include "windows/overview/SingleOutputRoutingPanel.h"
#include "windows/overview/SysOvvChEqPanel.h"
#include "windows/overview/SysOvvChanDelayPanel.h"
#include "windows/overview/SysOvvInputDelayPanel.h"
#include "windows/overview/SysOvvInputPanel.h"
#include "windows/overview/SysOvvMstrGEQPanel.h"
#include "windows/overview/SysOvvMstrPEQPanel.h"
#include "windows/overview/SysOvvOutputLevelsPanel.h"
#include "windows/overview/SysOvvOutputPanel.h"
#include "windows/overview/SysOvvXoverPanel.h"

namespace {
// Marks the registrations for output colours, so ParamChanged can tell them from notifications
// meant for SubWindow.
constexpr int32_t kColourKey = 1;
} // namespace

// The parameters and commands sit in a base class, not in members, because members are destroyed
// before any base. Blocks keep a reference to the parameters, so that base has to be declared
// ahead of SubWindow to outlive it.
SystemOverviewWindow::SystemOverviewWindow()
    : detail::OverviewHolder{std::make_unique<OverviewParams>(), std::make_unique<OverviewCommands>()},
      SubWindow(kTitle, "systemOverviewBg.png")
{
}

// Build registers this window with the colour parameters; the registrations are removed here so
// that none is left pointing to a destroyed window.
SystemOverviewWindow::~SystemOverviewWindow() { XParam::RemoveWatcherEverywhere(this); }

OverviewBlock* SystemOverviewWindow::InputBlock(int column, int input) const
{
    return column >= 0 && column < kInputColumns && input >= 0 && input < kInputs ? inputs[column][input] : nullptr;
}

// Column counts from 0 within the output section, while AddBlock counts across the whole grid:
// output column 0 is grid column kInputColumns. An index out of range gives null.
OverviewBlock* SystemOverviewWindow::OutputBlock(int column, int output) const
{
    return column >= 0 && column < kOutputColumns && output >= 0 && output < kOutputs ? outputs[column][output]
                                                                                      : nullptr;
}

// Row 0 is the first channel of either section, so input 0 and output 0 stand at the same height,
// in different columns.
void SystemOverviewWindow::AddBlock(OverviewBlock* block, int column, int row)
{
    block->setTopLeftPosition(kColumnX[column], kFirstRowY + kRowPitch * row);
    // A negative slot means the block has nothing to copy or paste, as with the input level block,
    // and it gets no commands.
    if (block->Slot() >= 0)
        block->SetCommands(commands->Copy(block->Slot(), block->Channel()),
                           commands->Paste(block->Slot(), block->Channel()));
    Background()->AddChildView(block);
}

void SystemOverviewWindow::Build()
{
    XView& bg = *Background();
    const juce::Colour text = qx::win::Colour("windowText", juce::Colours::white);
    programName = qx::win::AddText(bg, "ProgramName", {327, 6, 126, 17}, "medium", text, X_JUSTIFY_CENTER,
                                   GetPresetParam(qx::PresetId::programName));
    presetText = qx::win::AddText(bg, "CurrentPreset", {99, 6, 126, 17}, "medium", text, X_JUSTIFY_CENTER,
                                  qx::FindAppParam(qx::AppId::CurrentPreset));
    documentLight = qx::win::AddImageButton(bg, "DocumentDirty", "colorblocks\\green.png", "colorblocks\\red.png",
                                            qx::FindAppParam(qx::AppId::documentDirty), 544, 7);
    documentLight->setTooltip("Changes not saved to a file");
    unitLight = qx::win::AddImageButton(bg, "GlobalDirty", "colorblocks\\green.png", "colorblocks\\red.png",
                                        qx::FindAppParam(qx::AppId::GlobalDirty), 672, 7);
    unitLight->setTooltip("Changes not stored in the unit");
    // The unit light is tied to the connection state as well, with 1 as the value that shows it;
    // the document light has no such condition.
    unitLight->SetShowParam(qx::FindAppParam(qx::AppId::usbActive), 1);
    for (XButton* light : {documentLight, unitLight})
    {
        // The lights are buttons only for their two images, so they take neither clicks nor
        // keyboard focus.
        light->setInterceptsMouseClicks(false, false);
        light->setWantsKeyboardFocus(false);
    }

    for (int c = 0; c < kInputs; ++c)
    {
        inputs[0][c] = new SysOvvInputPanel(c);
        // Only blocks that draw EQ bands receive the shared parameters. They are passed by
        // reference, so they must exist before Build and outlast the blocks.
        inputs[1][c] = new SysOvvMstrPEQPanel(c, *local);
        inputs[2][c] = new SysOvvMstrGEQPanel(c, *local);
        inputs[3][c] = new SysOvvInputDelayPanel(c);
        for (int column = 0; column < kInputColumns; ++column)
            AddBlock(inputs[column][c], column, c);
    }
    for (int n = 0; n < kOutputs; ++n)
    {
        outputs[0][n] = new SingleOutputRoutingPanel(n);
        outputs[1][n] = new SysOvvXoverPanel(n);
        outputs[2][n] = new SysOvvChEqPanel(n, *local);
        outputs[3][n] = new SysOvvChanDelayPanel(n);
        outputs[4][n] = new SysOvvOutputLevelsPanel(n);
        outputs[5][n] = new SysOvvOutputPanel(n, *local);
        for (int column = 0; column < kOutputColumns; ++column)
            AddBlock(outputs[column][n], kInputColumns + column, n);
        // The colour ids are taken as consecutive, one per output: n = 2 reads ColorChan1 + 2. An
        // output without a colour parameter is skipped and still gets its blocks.
        if (XParam* colour = GetPresetParam(qx::PresetId::ColorChan1 + n))
        {
            colour->AddWatcher(this, kColourKey, false);
            colours.push_back(colour);
        }
    }

    // The text goes in the space under the two input rows: its top lies two row pitches plus 8
    // below 57, and its width is 4 * 77 - 4 = 304.
    compareText = new CompareModeText({9, 57 + 2 * kRowPitch + 8, 4 * 77 - 4, 30});
    if (XFont* medium = qx::win::Font("medium"))
        compareText->SetFont(medium);
    bg.AddChildView(compareText);
}

void SystemOverviewWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Both conditions must hold to stay here: a colour registration and a changed or edited value.
    // Anything else goes to the base class, including other codes for the colour parameters.
    if (key != kColourKey || (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED))
    {
        SubWindow::ParamChanged(code, param, key);
        return;
    }
    // The window may be destroyed before the queued call runs, so the call holds a safe pointer
    // and gives up if it has become null.
    juce::Component::SafePointer<SystemOverviewWindow> safe(this);
    // A parameter may change on the receive thread, while components may only be touched on the
    // message thread, hence the queued call. It recolours the blocks of all outputs, not just the
    // one that changed. Input blocks are left out, as their colours do not come from these
    // parameters.
    juce::MessageManager::callAsync([safe] {
        if (safe == nullptr)
            return;
        for (auto& column : safe->outputs)
            for (OverviewBlock* block : column)
                if (block != nullptr)
                    block->ApplyColour();
    });
}
