/*
 * Shows the delays of inputs A and B as two speaker sliders over a ruler, each with its own spin
 * boxes, plus an indicator of how the inputs are linked. Two flags, one for linked inputs and one
 * for linked delays, are merged by UpdateLinkState into a single display state, which decides
 * between the link and unlink buttons. The constructor sets up parameters and watches, and Build
 * creates the controls from them. A units change is answered by announcing all delay values again.
 */
#include "windows/delay/InputDelayWindow.h"

#include "gui/controls/XButton.h"
#include "gui/controls/XSlider.h"
#include "gui/XPict.h"
#include "params/XParam.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "runtime/XMessage.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/DelayUnitParams.h"
#include "windows/base/UnitSpinBoxes.h"
#include "windows/base/WindowWidgets.h"
#include "windows/delay/DelayLooks.h"
#include "windows/delay/DelayParamIds.h"
#include "windows/delay/DelayWindowParams.h"
#include "windows/delay/QX1DelayGraph.h"
#include "windows/delay/TemperatureControls.h"

using namespace qx::delaywin;

namespace {
constexpr int kRulerRight = 788;
// Comes to 169 from the ruler's left edge, which is x 314 of the background.
constexpr int kZeroX = 156 + kFrontMargin; // ruler coordinates
constexpr int kTrackLength = 597;
constexpr double kSpanMs = 900.0;
// The sliders start at 140 and 309, and the second ends at 363, within the ruler's bottom at 418.
constexpr int kSliderTop = 140, kSliderHeight = 54, kRowPitch = 169;
// Shared by the picture and both buttons, which take turns at this one spot.
constexpr int kLinkX = 240, kLinkY = 17;
// The name plates start at 126 and 295, 14 pixels above their sliders, and use the same row pitch.
constexpr int kPlateTop = 126;
const char* const kSpeakers[2] = {"InputDelay\\SpeakerOrange.png", "InputDelay\\SpeakerCyan.png"};
const char* const kNames[2] = {"Input A", "Input B"};
} // namespace

// The flags come from two places: the linked inputs flag is an application parameter, while the
// delay link flag and the display state belong to the group made here.
InputDelayWindow::InputDelayWindow()
    : SubWindow(kTitle, "InputDelay\\InputDelayBg.png"),
      params(std::make_unique<DelayWindowParams>(DelayWindowParams::Kind::Inputs))
{
    units = GetAppParam(qx::AppId::InDelayUnits);
    inputsLinkedFlag = GetAppParam(qx::AppId::inputChansLinked);
    linkFlag = params->FindParam(qx::DelayWindowId::delayLinkFlag);
    linkState = params->FindParam(qx::DelayWindowId::linkDisplayState);
    for (XParam* p : {units, inputsLinkedFlag, linkFlag})
        p->AddWatcher(this, 0, false);
    // The display state starts at 0 in the group, so flags that are already set must be merged in
    // before Build binds the buttons to it.
    UpdateLinkState();
}

// Units and the linked inputs flag do not belong to this window, so the watches on them have to be
// removed with it.
InputDelayWindow::~InputDelayWindow() { XParam::RemoveWatcherEverywhere(this); }

// Linked inputs outrank the delay link: with both flags at 1 the state is 2, with only the delay
// link 1, with neither 0.
void InputDelayWindow::UpdateLinkState()
{
    const double state = inputsLinkedFlag->GetValue() == 1.0 ? 2.0 : linkFlag->GetValue() != 0.0 ? 1.0 : 0.0;
    // The window does not watch linkState itself, so this write does not lead back into the merge.
    linkState->SetValueRaw(state, true);
}

void InputDelayWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        if (param == units)
        {
            // The boxes of the new unit show the values of their next notification.
            params->RenotifyAll();
            return;
        }
        // Either flag leads to a full recalculation, because the result depends on both. It only
        // writes a parameter, so unlike a direct change to a component it is not posted to the
        // message thread.
        if (param == inputsLinkedFlag || param == linkFlag)
        {
            UpdateLinkState();
            return;
        }
    }
    if (code == PN_DESTROYED && (param == units || param == inputsLinkedFlag || param == linkFlag))
    {
        (param == units ? units : param == linkFlag ? linkFlag : inputsLinkedFlag) = nullptr;
        return;
    }
    SubWindow::ParamChanged(code, param, key);
}

// Relies on the parameters fetched in the constructor. The ruler is added before the tracks and
// sliders so that they lie over it.
void InputDelayWindow::Build()
{
    XView& bg = *Background();
    const juce::Colour label = qx::win::Colour("windowLabel", juce::Colour(200, 200, 204));
    const juce::Colour text = qx::win::Colour("windowText", juce::Colours::white);

    qx::win::AddDropDown(bg, "UnitsDropDown", {kUnitsLeft, kUnitsTop, kUnitsWidth, kUnitsHeight},
                         "widget\\DropDown.png", "medium", label, units);
    TemperatureControls::Add(bg, 562);

    inputsLinked = qx::win::AddPicture(bg, "buttons\\inputsLinkedLit.png", kLinkX, kLinkY);
    // Follows the linked inputs flag itself, whereas the two buttons follow the merged state. At
    // state 2 neither button's value matches, which leaves the spot to this picture.
    inputsLinked->SetShowParam(inputsLinkedFlag, 1);
    XParam* linkWindow = GetAppParam(qx::AppId::WndLinkInputDelay);
    // Both buttons are bound to the same window parameter and differ only in pictures and in the
    // state they show for: 1 here, 0 for the unlink button.
    linkButton = qx::win::AddImageButton(bg, "DelayLink", "buttons\\InputDelayLinkDim.png",
                                         "buttons\\InputDelayLink.png", linkWindow, kLinkX, kLinkY);
    linkButton->SetShowParam(linkState, 1);
    linkButton->setTooltip("Input delay link");
    unlinkButton = qx::win::AddImageButton(bg, "DelayUnlink", "buttons\\InputDelayUnlinkdim.png",
                                           "buttons\\InputDelayUnlink.png", linkWindow, kLinkX, kLinkY);
    unlinkButton->SetShowParam(linkState, 0);
    unlinkButton->setTooltip("Input delay link");

    ruler = new QX1DelayGraph("DelayRuler", units, kZeroX, kTrackLength, kSpanMs);
    ruler->setBounds(kRulerLeft, kRulerTop, kRulerRight - kRulerLeft, kRulerBottom - kRulerTop);
    bg.AddChildView(ruler);

    for (int i = 0; i < 2; ++i)
    {
        const int y = kSliderTop + kRowPitch * i;
        qx::win::AddPicture(bg, "InputDelay\\SliderTrackSingle.png", kRulerLeft, y);
        auto* slider = new XSlider(i == 0 ? "DelaySliderA" : "DelaySliderB");
        XMessage m;
        m.AddString("imagename", kSpeakers[i]);
        m.AddBool("simplerender", true);
        slider->Configure(m);
        slider->setBounds(kRulerLeft, y, kRulerRight - kRulerLeft, kSliderHeight);
        // The real delay parameter of the input, so dragging changes the delay directly; the unit
        // values belong to the same channel object.
        XParam* delay = params->Channel(i)->Delay();
        slider->SetParam(delay);
        // Parameter steps per pixel of travel: 901 steps over 600 pixels would give 1.5. The
        // slider must have its picture and bounds before Travel() is read.
        if (delay != nullptr)
            slider->SetParamDelta(float(delay->GetNumSteps() - 1) /
                                  float(slider->Travel())); // the knob follows the pointer
        slider->setTooltip(kNames[i]);
        bg.AddChildView(slider);
        sliders[i] = slider;

        const int plate = kPlateTop + kRowPitch * i;
        // The names are fixed texts, so no parameter is passed here.
        qx::win::AddText(bg, "InputName", {18, plate + 5, 116, 20}, "dialogLabel", text, X_JUSTIFY_LEFT, nullptr,
                         kNames[i]);
        // The two looks differ only in font: small for ms, medium for the other units.
        spinBoxes[i] =
            new UnitSpinBoxes(i == 0 ? "DelayA" : "DelayB", *params->Channel(i), units, kLargeMsLook, kLargeUnitLook);
        spinBoxes[i]->setTopLeftPosition(14, plate + 44);
        bg.AddChildView(spinBoxes[i]);
    }

    bg.AddChildView(new CompareModeText({8, 60, 132, 24}));
    // Comes after both rows are bound, so that sliders and boxes get the current values.
    params->RenotifyAll();
}
