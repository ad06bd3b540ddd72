/*
 * Shows one output's colour, name, input source, delay and bypass in a compact panel. Name, delay
 * and bypass are bound straight to their parameters, whereas the colour block and the source
 * picture are chosen by Update from a parameter value turned into an image index. The panel
 * watches colour, source and configuration, and any change among them posts Update to the GUI
 * thread. A value without a matching picture hides that picture.
 */
#include "windows/delay/DelayPanel.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "params/XParam.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/DelayUnitParams.h"
#include "windows/base/SkinImages.h"
#include "windows/base/UnitSpinBoxes.h"
#include "windows/base/WindowWidgets.h"

#include <cmath>

namespace {
// The order is the colour value 0 to 5; images are added in this order and later picked by index.
const char* const kColourBlocks[6] = {"colorblocks\\red.png",     "colorblocks\\yellow.png", "colorblocks\\blue.png",
                                      "colorblocks\\magenta.png", "colorblocks\\green.png",  "colorblocks\\purple.png"};
// Indexed by the source value: 0 is A, 1 is B, 2 is both.
const char* const kAssignments[3] = {"OutputDelay\\DelayInputAssignA.png", "OutputDelay\\DelayInputAssignB.png",
                                     "OutputDelay\\DelayInputAssignAB.png"};
const qx::win::SpinLook kLook = {"widget\\SpinnerTextFieldExtraSmall.png",
                                 "widget\\SpinnerSmall.png",
                                 "widget\\SpinnerSmallUp.png",
                                 "widget\\SpinnerSmallDown.png",
                                 "tiny",
                                 "widgetBack",
                                 "widgetText"};

/** 0 ... count - 1 of a parameter's value, -1 outside. */
int32_t IndexOf(XParam* p, int32_t count)
{
    if (p == nullptr)
        return -1;
    const double v = p->GetValue();
    // Must come before the cast below, because NaN and infinity have no integer value.
    if (!std::isfinite(v))
        return -1;
    // Truncating comes before the range test, so with a count of 6 a value of 5.9 gives 5 and 6.0
    // gives -1, while -0.4 becomes zero and counts as index 0.
    const double whole = std::trunc(v);
    return whole >= 0 && whole < count ? int32_t(whole) : -1;
}
} // namespace

// A missing output group leaves source null, which Update shows as no assignment picture.
DelayPanel::DelayPanel(int out, DelayUnitParams& delay, XParam* units) : XView("DelayPanel"), output(out)
{
    SetTransparent(true);
    setSize(kWidth, kHeight);
    ChannelOutput* group = GetOutputChannel(output);
    colour = GetPresetParam(qx::PresetId::ColorChan1 + output);
    config = GetPresetParam(qx::PresetId::CurrentConfig);
    source = group != nullptr ? group->FindParam(qx::OutputId::source) : nullptr;

    colourBlock = new XPict("ColourBlock");
    for (const char* name : kColourBlocks)
        colourBlock->AddImage(qx::win::Image(name));
    colourBlock->setBounds(6, 5, 16, 16);
    // The picture is display only; mouse clicks pass through it to whatever lies beneath.
    colourBlock->setInterceptsMouseClicks(false, false);
    AddChildView(colourBlock);

    qx::win::AddText(*this, "OutputName", {26, 3, 56, 20}, "dialogLabel",
                     qx::win::Colour("windowText", juce::Colours::white), X_JUSTIFY_LEFT,
                     group != nullptr ? group->FindParam(qx::OutputId::label) : nullptr);

    assignment = new XPict("InputAssignment");
    for (const char* name : kAssignments)
        assignment->AddImage(qx::win::Image(name));
    assignment->setBounds(84, 4, 48, 18);
    assignment->setInterceptsMouseClicks(false, false);
    AddChildView(assignment);

    spinBoxes = new UnitSpinBoxes("OutputDelay", delay, units, kLook, kLook);
    spinBoxes->setTopLeftPosition(2, 29);
    AddChildView(spinBoxes);

    bypass = qx::win::AddImageButton(*this, "DelayBypass", "buttons\\bypassDim.png", "buttons\\bypassLit.png",
                                     group != nullptr ? group->FindParam(qx::OutputId::delayBypass) : nullptr, 74, 30);
    bypass->setTooltip("Delay bypass");

    // Any of the three may be null and is then skipped. Registration follows the creation of both
    // pictures, which Update needs.
    for (XParam* p : {colour, config, source})
        if (p != nullptr)
            p->AddWatcher(this, 0, false);
    // Shows the present values, since a watch only reports later changes.
    Update();
}

// Ends the watches on parameters that may live longer than the panel.
DelayPanel::~DelayPanel() { XParam::RemoveWatcherEverywhere(this); }

// Reads both values afresh, so several queued calls simply end at the latest state. The
// configuration is not read here; its change is only a reason to look again.
void DelayPanel::Update()
{
    const int32_t c = IndexOf(colour, 6);
    // The index stays valid even for -1: image 0 is selected, but the next line hides the block.
    colourBlock->SetImageIndex(std::max(0, c));
    colourBlock->setVisible(c >= 0);
    const int32_t s = IndexOf(source, 3);
    assignment->SetImageIndex(std::max(0, s));
    assignment->setVisible(s >= 0);
}

void DelayPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && (param == colour || param == source || param == config))
    {
        // The conditional selects the member itself, not a copy, so exactly the pointer to the
        // dying parameter is cleared. IndexOf then returns -1 for it.
        if (code == PN_DESTROYED)
            (param == colour ? colour : param == source ? source : config) = nullptr;
        else if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
        {
            // Any thread: the pictures change on the GUI thread.
            juce::Component::SafePointer<DelayPanel> safe(this);
            juce::MessageManager::callAsync([safe] {
                if (safe != nullptr)
                    safe->Update();
            });
        }
        // These parameters are dealt with here for every code, so XView does not hear of them.
        return;
    }
    XView::ParamChanged(code, param, key);
}
