/*
 * Lays out one output's crossover controls and hands each the parameter it edits, looked up in
 * that output's group. Most values then pass between control and parameter without further code
 * here; the gain fader and gain field meet only through the parameter they share. Polarity takes
 * its own path: the panel watches that parameter, a change posts a callback to the message thread,
 * and the callback reads the value again and swaps the drop-down's picture. The watch is set up
 * last, once the controls exist, and is removed in the destructor.
 */
#include "windows/crossover/XOverPanel.h"

#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XSlider.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "runtime/XMessage.h"
#include "windows/base/ColourSelector.h"
#include "windows/base/DelayUnitParams.h"
#include "windows/base/FocusSlider.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SpinBox.h"
#include "windows/base/SpinLook.h"
#include "windows/base/UnitSpinBoxes.h"
#include "windows/base/WindowWidgets.h"

#include <cmath>

namespace {
// Compared with the polarity value after rounding; any other value, or no parameter, shows the
// normal picture.
constexpr int kPolarityInverted = 1;
const char* const kPolarityImage = "widget\\DropDownLong.png";
const char* const kPolarityInvertedImage = "widget\\DropDownLongInverted.png";

const qx::win::SpinLook kFreqLook = {"widget\\SpinnerTextFieldShort.png",
                                     "widget\\SpinnerSmall.png",
                                     "widget\\SpinnerSmallUp.png",
                                     "widget\\SpinnerSmallDown.png",
                                     "small",
                                     "widgetBack",
                                     "widgetText"};
const qx::win::SpinLook kDelayLook = {"widget\\SpinnerMediumTextField.png",
                                      "widget\\SpinnerSmall.png",
                                      "widget\\SpinnerSmallUp.png",
                                      "widget\\SpinnerSmallDown.png",
                                      "medium",
                                      "widgetBack",
                                      "widgetText"};

// The filter sections right of the fader: picture, type drop-down, frequency spin box.
constexpr int kSectionX = 40;
// Sections span x 40 to 128, one pixel short of the panel's width of 129, so a wider section or a
// larger kSectionX needs a wider panel.
constexpr int kSectionWidth = 88;
// Each section hangs on its top: label at the top, drop-down 18 below, spin box 42 below. That
// gives 27, 45 and 69 for the high-pass and 118, 136 and 160 for the low-pass.
constexpr int kHighTop = 27;
constexpr int kLowTop = 118;
} // namespace

XOverPanel::XOverPanel(int out, DelayUnitParams& delay, XParam* units) : XView("XOverPanel"), output(out)
{
    SetTransparent(true);
    setSize(kWidth, kHeight);
    ChannelOutput* group = GetOutputChannel(output);
    // Gives null when the output has no group, so the group is not dereferenced then; the controls
    // are still created, but with a null parameter.
    auto P = [group](int32_t id) { return group != nullptr ? group->FindParam(id) : nullptr; };
    const juce::Colour text = qx::win::Colour("windowText", juce::Colours::white);
    const juce::Colour widgetText = qx::win::Colour("widgetText", juce::Colours::white);

    colour = new ColourSelector("ColourSelector");
    colour->setBounds(2, 3, 16, 16);
    // The colour ids are used as a consecutive run starting at ColorChan1, so the 0-based output
    // is the offset: output 2 takes the third id.
    colour->SetParam(GetPresetParam(qx::PresetId::ColorChan1 + output));
    AddChildView(colour);
    qx::win::AddText(*this, "OutputName", {21, 0, 108, 22}, "dialogLabel", text, X_JUSTIFY_LEFT,
                     P(qx::OutputId::label));

    // Gain: fader on its track, the value in a field below.
    qx::win::AddPicture(*this, "xover\\FaderTrack.png", 4, 34);
    fader = new FocusSlider("GainFader", qx::win::Image("xover\\faderSlider.png"),
                            qx::win::Image("xover\\faderSlider_focus.png"));
    fader->setBounds(4, 34, 34, 158);
    fader->SetParam(P(qx::OutputId::outputGain));
    fader->setTooltip("Output gain");
    AddChildView(fader);
    qx::win::AddPicture(*this, "widget\\TextFieldShort.png", 5, 196);
    gainField = new XTextEditView("GainField");
    if (XFont* tiny = qx::win::Font("tiny"))
        gainField->SetFont(tiny);
    gainField->SetJustification(X_JUSTIFY_CENTER);
    gainField->SetEditJustification(juce::Justification::centred);
    gainField->SetTextColor({widgetText.getRed(), widgetText.getGreen(), widgetText.getBlue(), 255});
    gainField->SetEditColours(qx::win::Colour("widgetBack", juce::Colour(30, 31, 34)), widgetText,
                              juce::Colours::transparentBlack);
    gainField->SetIndents(1, 0);
    gainField->SetTransparent(true);
    gainField->setBounds(6, 197, 31, 13);
    // The same parameter as the fader's, which is how the two show one gain without knowing each
    // other.
    gainField->SetParam(P(qx::OutputId::outputGain));
    AddChildView(gainField);

    // High-pass and low-pass sections.
    qx::win::AddPicture(*this, "xover\\hipassLabel.png", kSectionX, kHighTop);
    highType = qx::win::AddDropDown(*this, "HighPassType", {kSectionX, kHighTop + 18, kSectionWidth, 18},
                                    "widget\\DropDownSmall.png", "tiny", widgetText, P(qx::OutputId::hipassTypeQ));
    highFreq =
        qx::win::AddSpinBox(*this, "HighPassFreq", kFreqLook, P(qx::OutputId::hipassFreq), kSectionX, kHighTop + 42);

    qx::win::AddPicture(*this, "xover\\lopassLabel.png", kSectionX, kLowTop);
    lowType = qx::win::AddDropDown(*this, "LowPassType", {kSectionX, kLowTop + 18, kSectionWidth, 18},
                                   "widget\\DropDownSmall.png", "tiny", widgetText, P(qx::OutputId::lopassTypeQ));
    lowFreq =
        qx::win::AddSpinBox(*this, "LowPassFreq", kFreqLook, P(qx::OutputId::lopassFreq), kSectionX, kLowTop + 42);

    // Polarity: the drop-down turns red while inverted.
    polarityParam = P(qx::OutputId::outputPolarity);
    // The pointer is kept because UpdatePolarity reconfigures this drop-down later; it starts with
    // the normal picture, matching the initial false of inverted.
    polarity =
        qx::win::AddDropDown(*this, "Polarity", {6, 236, 122, 18}, kPolarityImage, "medium", widgetText, polarityParam);

    // Crossover delay in the chosen unit, and its bypass.
    bypass = qx::win::AddImageButton(*this, "DelayBypass", "buttons\\bypassDim.png", "buttons\\bypassLit.png",
                                     P(qx::OutputId::xoverDelayBypass), 66, 252);
    bypass->setTooltip("Crossover delay bypass");
    delayBoxes = new UnitSpinBoxes("XOverDelay", delay, units, kDelayLook, kDelayLook);
    delayBoxes->setTopLeftPosition(6, 271);
    AddChildView(delayBoxes);

    mute = qx::win::AddImageButton(*this, "Mute", "buttons\\buttonMute.png", "buttons\\buttonMuteLit.png",
                                   P(qx::OutputId::outputMute), 33, 338);
    mute->setTooltip("Output mute");

    // Watched by the panel itself, in addition to the drop-down's own binding, because the picture
    // depends on the value.
    if (polarityParam != nullptr)
        polarityParam->AddWatcher(this, 0, false);
    // Takes in a value that was already inverted before the watch began. At value 0 the inverted
    // member already agrees, so a visible drop-down keeps the picture it was built with.
    UpdatePolarity();
}

// The parameters can outlive the panel, so every watch must go before the object does; otherwise a
// later change would call into freed memory.
XOverPanel::~XOverPanel() { XParam::RemoveWatcherEverywhere(this); }

// Touches components, so it belongs on the message thread. It reads the current value instead of
// being given one, which makes extra or late calls harmless.
void XOverPanel::UpdatePolarity()
{
    const bool now = polarityParam != nullptr && std::lround(polarityParam->GetValue()) == kPolarityInverted;
    // Avoids reconfiguring and repainting when the state is already shown. If two changes are
    // queued and the value ends at 1, the first callback switches the picture and the second
    // normally stops here.
    if (now == inverted && polarity->isVisible())
        return;
    inverted = now;
    // The message repeats font, text colour and justification along with the new picture, with the
    // same values the drop-down was built for.
    XMessage m;
    m.AddString("imagename", inverted ? kPolarityInvertedImage : kPolarityImage);
    if (XFont* f = qx::win::Font("medium"))
        m.AddPointer("font", f);
    const juce::Colour widgetText = qx::win::Colour("widgetText", juce::Colours::white);
    m.AddRGB("textcolor", {widgetText.getRed(), widgetText.getGreen(), widgetText.getBlue(), 255});
    m.AddString("textjustify", "left");
    polarity->Configure(m);
    // Alpha 0 makes the drop button's foreground colour fully transparent. It is set after
    // Configure each time the picture changes.
    polarity->DropButton()->SetForeColor({0, 0, 0, 0});
    polarity->repaint();
}

// Handles the polarity parameter completely and passes notifications for any other parameter to
// XView.
void XOverPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && param == polarityParam)
    {
        // Once cleared, a callback that is still queued finds null and treats the polarity as not
        // inverted instead of reading a destroyed parameter.
        if (code == PN_DESTROYED)
            polarityParam = nullptr;
        else if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
        {
            // The notification may come from another thread, and the panel may be deleted before
            // the callback runs. The safe pointer then reads null and the update is dropped.
            juce::Component::SafePointer<XOverPanel> safe(this);
            juce::MessageManager::callAsync([safe] {
                if (safe != nullptr)
                    safe->UpdatePolarity();
            });
        }
        return;
    }
    XView::ParamChanged(code, param, key);
}
