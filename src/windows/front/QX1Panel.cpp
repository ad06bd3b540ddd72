/*
 * Assembles the picture of the unit's front from images and controls at fixed pixel positions.
 * Channel builds one output strip and binds its controls to that output's parameters; the panel
 * sets six strips side by side and adds the input meters, the USB light and the display view it
 * was given. Nothing here passes values on after construction, because each control follows the
 * parameter it was bound to. Background pictures are added before the controls that lie on them.
 */
#include "windows/front/QX1Panel.h"

#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XSlider.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "runtime/XMessage.h"
#include "windows/base/SkinImages.h"
#include "windows/front/DisplayPicture.h"
#include "windows/front/XLEDMeter.h"
#include "windows/front/XQX1FrontPanelLEDMeter.h"

using qx::win::Image;
using qx::win::OutputParam;

namespace {
// Thresholds and labels pair up by position, so both lists need the same eight entries in the same
// order. The numbers differ on purpose from the printed ones: the segment labelled -30 has the
// threshold -52, the one labelled Clip has -1.
const float kInputThresholds[8] = {-52, -42, -34, -28, -22, -19, -16, -1};
const char* const kInputLabels = "-30,-20,-12,-6,0,+3,+6,Clip";
// The first six thresholds equal their labels. Segments 6 and 7, Lim and Clip, are given
// conditions of their own in the Channel constructor.
const float kOutputThresholds[8] = {-15, -12, -9, -6, -3, -1, 0, 0};
const char* const kOutputLabels = "-15,-12,-9,-6,-3,-1,Lim,Clip";

// Takes its size from the image and becomes 0 x 0 if the image is missing. Callers place other
// controls by the returned picture's bounds. Mouse clicks pass through it.
XPict* Picture(XView& parent, const char* image, int x, int y)
{
    auto* pict = new XPict("Picture", Image(image));
    pict->SetTransparent(true);
    const XImage* img = pict->ImageAt(0);
    pict->setBounds(x, y, img != nullptr ? img->Width() : 0, img != nullptr ? img->Height() : 0);
    pict->setInterceptsMouseClicks(false, false);
    parent.AddChildView(pict);
    return pict;
}

XLEDMeter* InputMeter(XView& parent, const XRect& frame, int32_t input, int32_t side)
{
    auto* meter = new XLEDMeter(frame, 8, Image("Device\\deviceLedDim.png"), Image("Device\\deviceLedGreen.png"),
                                qx::win::InputParam(input, qx::InputId::inputMeter), side);
    meter->setName(input == 0 ? "inputMeterA" : "inputMeterB");
    // Segments are counted from 0, so 6 and 7 are the last two; the others keep the green image
    // from the constructor.
    meter->SetSegmentLitImage(Image("Device\\deviceLedYellow.png"), 6);
    meter->SetSegmentLitImage(Image("Device\\deviceLedRed.png"), 7);
    meter->SetThresholds(kInputThresholds, 8);
    meter->SetLabels(kInputLabels);
    parent.AddChildView(meter);
    return meter;
}
} // namespace

QX1Panel::Channel::Channel(int32_t out) : XView("OutputStrip"), output(out)
{
    SetTransparent(true);
    setSize(kWidth, kHeight);
    // OutputParam is called with outputs counted from 1, so strip 0 binds to output 1. InputParam
    // above gets its input unshifted, as 0 or 1.
    const int n = output + 1;

    XPict* nameBg = Picture(*this, "Device\\deviceLableBg.png", 2, 0);
    name = new XText("OutputName");
    name->SetTransparent(true);
    name->SetTextColor({255, 255, 255, 255});
    name->SetJustification(X_JUSTIFY_CENTER);
    name->setBounds(nameBg->getBounds().reduced(2));
    name->SetParam(OutputParam(n, qx::OutputId::label));
    AddChildView(name);

    Picture(*this, "Device\\deviceFaderBg.png", 44, 24);
    fader = new XSlider("OutputFader");
    {
        XMessage m;
        m.AddString("imagename", "Device\\deviceFaderSlider.png");
        m.AddBool("simplerender", true);
        fader->Configure(m);
    }
    fader->SetTransparent(true);
    fader->setBounds(44, 24, 34, 87);
    // The gain field below is bound to the same parameter, which is what keeps fader and field in
    // agreement; neither knows of the other.
    fader->SetParam(OutputParam(n, qx::OutputId::outputGain));
    AddChildView(fader);

    meter = new XQX1FrontPanelLEDMeter({6, 27, 38, 111}, 8, Image("Device\\deviceLedSmallDim.png"),
                                       Image("Device\\deviceLedSmallGreen.png"),
                                       OutputParam(n, qx::OutputId::outputGuiMeter), 1);
    meter->setName("OutputMeter");
    meter->SetSegmentLitImage(Image("Device\\deviceLedSmallYellowLit.png"), 6);
    meter->SetSegmentLitImage(Image("Device\\deviceLedSmallRedLit.png"), 7);
    meter->SetThresholds(kOutputThresholds, 8);
    meter->SetLabels(kOutputLabels);
    // The limiter light depends on gain reduction being below 0 and the clip light on outputMeter
    // being at or above 0, while the bar itself follows outputGuiMeter.
    meter->SetBelowLight(6, OutputParam(n, qx::OutputId::gainReduction), 0.0f);
    meter->SetAtOrAboveLight(7, OutputParam(n, qx::OutputId::outputMeter), 0.0f);
    AddChildView(meter);

    XPict* fieldBg = Picture(*this, "Device\\deviceFieldBg.png", 41, 116);
    gainField = new XTextEditView("OutputGainField");
    if (XFont* small = qx::win::Font("small"))
        gainField->SetFont(small);
    gainField->SetJustification(X_JUSTIFY_CENTER);
    gainField->SetEditJustification(juce::Justification::centred);
    gainField->SetEditColours(qx::gui::KeyColour("widgetBack", juce::Colour(30, 31, 34)),
                              qx::gui::KeyColour("widgetText", juce::Colours::white), juce::Colours::transparentBlack);
    gainField->SetIndents(1, 0);
    gainField->setBounds(fieldBg->getBounds().reduced(2));
    gainField->SetParam(OutputParam(n, qx::OutputId::outputGain));
    AddChildView(gainField);

    mute = new XButton("OutputMute");
    {
        // The key is added twice to hand over two pictures, the plain one first and the lit one
        // second.
        XMessage m;
        m.AddString("imagename", "Device\\deviceButtonMute.png");
        m.AddString("imagename", "Device\\deviceButtonMuteLit.png");
        mute->Configure(m);
    }
    const XImage* muteImage = Image("Device\\deviceButtonMute.png");
    // Placed relative to the field's background at (41, 116), which gives (2, 117). Without the
    // image the button keeps a usable size of 36 x 16.
    mute->setBounds(fieldBg->getX() - 39, fieldBg->getY() + 1, muteImage ? muteImage->Width() : 36,
                    muteImage ? muteImage->Height() : 16);
    mute->SetParam(OutputParam(n, qx::OutputId::outputMute));
    AddChildView(mute);
}

QX1Panel::QX1Panel(DisplayPicture* displayView) : XView("QX1Panel"), display(displayView)
{
    SetTransparent(true);
    XPict* bg = Picture(*this, "qx1DeviceBg.png", 0, 0);
    // The minimum width is exactly what the strips need, 494 + 6 * 85 = 1004, so they fit even if
    // the background image is missing.
    setSize(std::max(bg->getWidth(), 1004), std::max(bg->getHeight(), 150));

    if (display != nullptr)
    {
        // 326 x 76 pixels: the height is twice the display's 38 rows, the width about 1.7 times
        // its 192 columns.
        display->setBounds(149, 50, 475 - 149, 126 - 50);
        addAndMakeVisible(display);
    }
    // The leading :: is needed because the member function InputMeter hides the helper of the same
    // name.
    inputA = ::InputMeter(*this, {60, 28, 94, 142}, 0, 1);
    inputB = ::InputMeter(*this, {96, 28, 130, 142}, 1, 0);
    for (int k = 0; k < kOutputCount; ++k)
    {
        strips[k] = new Channel(k);
        strips[k]->setTopLeftPosition(494 + Channel::kWidth * k, 3);
        AddChildView(strips[k]);
    }
    usb = Picture(*this, "Device\\usb2.png", 10, 80);
    // Ties the light's visibility to usbActive having the value 1.
    usb->SetShowParam(qx::FindAppParam(qx::AppId::usbActive), 1);
}

QX1Panel::~QX1Panel()
{
    // The view belongs to the caller, so it is detached before the base class is torn down. The
    // pointer is never cleared, so the display view has to outlive the panel.
    if (display != nullptr)
        removeChildComponent(display);
}

QX1Panel::Channel* QX1Panel::OutputStrip(int32_t out) const
{
    // Gives null for an index outside 0 to 5, whereas InputMeter treats any value but 0 as input
    // B.
    return out >= 0 && out < kOutputCount ? strips[out] : nullptr;
}
