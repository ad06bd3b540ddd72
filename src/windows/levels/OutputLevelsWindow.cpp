/*
 * Lays out one panel per output and a drop-down for the limiter threshold units. The window
 * watches the units parameter itself: when it changes, the threshold parameters are notified
 * although their values stay the same, so that their texts are formed again. That pass is posted
 * to the message loop and runs after the current notification has returned.
 */
#include "windows/levels/OutputLevelsWindow.h"

#include "gui/XPict.h"
#include "gui/controls/XComboBox.h"
#include "params/XParam.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/SkinImages.h"
#include "windows/base/WindowWidgets.h"
#include "windows/levels/OutputPanel.h"

namespace {
constexpr int kPanelLeft = 11, kPanelTop = 11, kPanelPitch = 130;
} // namespace

OutputLevelsWindow::OutputLevelsWindow() : SubWindow(kTitle, "outputLevelsbg.png")
{
    units = GetAppParam(qx::AppId::ThresholdUnits);
    if (units != nullptr)
        units->AddWatcher(this, 0, false);
}

// Ends the watch made in the constructor, which would otherwise leave the parameter holding a
// dangling pointer.
OutputLevelsWindow::~OutputLevelsWindow() { XParam::RemoveWatcherEverywhere(this); }

void OutputLevelsWindow::ShowThresholds()
{
    // Outputs or thresholds that do not exist are skipped.
    for (int i = 0; i < kOutputs; ++i)
        if (ChannelOutput* out = GetOutputChannel(i))
            if (XParam* t = out->FindParam(qx::OutputId::limitThreshold))
                t->Notify(PN_VALUE_CHANGED);
}

void OutputLevelsWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && param == units)
    {
        // Forget the pointer when the parameter goes away, since Build hands it to the drop-down.
        if (code == PN_DESTROYED)
            units = nullptr;
        else if ((code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED) && IsBuilt())
        {
            // The window may be deleted before the posted call runs; the safe pointer is then null
            // and nothing happens.
            juce::Component::SafePointer<OutputLevelsWindow> safe(this);
            juce::MessageManager::callAsync([safe] {
                if (safe != nullptr)
                    safe->ShowThresholds();
            });
        }
        return;
    }
    SubWindow::ParamChanged(code, param, key);
}

void OutputLevelsWindow::Build()
{
    XView& bg = *Background();
    for (int i = 0; i < kOutputs; ++i)
    {
        panels[i] = new OutputPanel(i);
        // Output 2 starts at 11 + 130 x 2 = 271; the pitch leaves 3 pixels between panels 127
        // wide.
        panels[i]->setTopLeftPosition(kPanelLeft + kPanelPitch * i, kPanelTop);
        bg.AddChildView(panels[i]);
    }
    unitsDropDown = qx::win::AddDropDown(bg, "ThresholdUnits", {662, 460, 129, 27}, "widget\\DropDown.png", "medium",
                                         qx::win::Colour("widgetText", juce::Colours::white), units);
    unitsDropDown->setTooltip("Units of the limiter thresholds");
    auto* compare = new CompareModeText({20, 460, 400, 27});
    if (XFont* medium = qx::win::Font("medium"))
        compare->SetFont(medium);
    bg.AddChildView(compare);
}
