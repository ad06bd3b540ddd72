/*
 * Builds one band's strip entirely in the constructor: a track picture, a fader and a lamp, the
 * last two bound to parameters looked up by band in the given group. The panel handles no events
 * itself. The input index only goes into the control names, so the caller must pass the group that
 * belongs to that input.
 */
#include "windows/inputgeq/GEQFilterPanel.h"

#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XSlider.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"
#include "runtime/XMessage.h"
#include "windows/base/SkinImages.h"

using qx::win::Image;

namespace {
constexpr const char* kTrack = "eq\\eqFaderBg.png";
constexpr const char* kKnob = "eq\\eqfaderSlider.png";
constexpr const char* kLampOn = "eq\\eqLedYellow.png";
constexpr const char* kLampOff = "eq\\eqLedDim.png";
} // namespace

GEQFilterPanel::GEQFilterPanel(int inputIndex, int bandIndex, XParamGroup& group)
    : XView("GEQFilterPanel"), input(inputIndex), band(bandIndex)
{
    SetTransparent(true);
    setSize(kWidth, kHeight);
    const XString suffix = std::to_string(input);

    // The track lies centred behind the fader's travel.
    const int faderHeight = kHeight - kFaderTop;
    // Added before the fader so that it lies beneath it; without the image the strip simply has no
    // track. A track 200 high in the 214 of travel gets y = 12 + 7 = 19.
    if (XImage* track = Image(kTrack))
    {
        auto* pict = new XPict("FaderTrack");
        pict->AddImage(track);
        pict->SetTransparent(true);
        pict->setBounds(0, kFaderTop + (faderHeight - track->Height()) / 2, track->Width(), track->Height());
        pict->setInterceptsMouseClicks(false, false);
        AddChildView(pict);
    }

    fader = new XSlider("input" + suffix + "fader");
    {
        XMessage m;
        m.AddString("imagename", kKnob);
        fader->Configure(m);
    }
    fader->SetTransparent(true);
    fader->setBounds(0, kFaderTop, kWidth, faderHeight);
    fader->SetParam(group.FindParam(qx::InputGeqGainId(band)));
    AddChildView(fader);

    lamp = new XButton("input" + suffix + "bypass");
    {
        XMessage m;
        m.AddString("imagename", kLampOn);  // band active (bypass 0)
        m.AddString("imagename", kLampOff); // bypassed
        lamp->Configure(m);
    }
    const XImage* lampImage = Image(kLampOn);
    // The lamp takes its lit picture's size, or 11 x 9 without one. A picture higher than
    // kFaderTop (12) would reach into the fader's area.
    lamp->setBounds(4, 0, lampImage != nullptr ? lampImage->Width() : 11,
                    lampImage != nullptr ? lampImage->Height() : 9);
    lamp->SetParam(group.FindParam(qx::InputGeqSwitchId(band)));
    AddChildView(lamp);
}
