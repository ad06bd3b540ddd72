/*
 * Builds the column of controls for one output and binds each to a parameter, with all the work
 * done in the constructor. Most parameters come from the output's channel group through the local
 * helper P, while the colour is a preset parameter. The panel holds no values and watches nothing
 * itself: the fader and the gain field agree because they share one parameter, and the meters read
 * theirs directly. The stored pointers serve the accessors in the header.
 */
#include "windows/levels/OutputPanel.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/ColourSelector.h"
#include "windows/base/FocusSlider.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SpinBox.h"
#include "windows/base/SpinLook.h"
#include "windows/base/WindowWidgets.h"
#include "windows/front/XLEDMeter.h"
#include "windows/front/XQX1FrontPanelLEDMeter.h"

namespace {
// One threshold per segment, from the bottom up, matched by position with the labels below. The
// last two are both 0 because the top segment, labelled OL, is driven separately through
// SetAtOrAboveLight.
const float kOutputThresholds[8] = {-15, -12, -9, -6, -3, -1, 0, 0};
const char* const kOutputLabels = "-15,-12,-9,-6,-3,-1,0,OL";
// Also from the bottom up. At a reduction of -10 the segments for -30, -20, -15 and -12 are
// reached and drawn dark, and the four from -9 to -1 are lit.
const float kReductionThresholds[8] = {-30, -20, -15, -12, -9, -6, -3, -1};
const char* const kReductionLabels = "-30,-20,-15,-12,-9,-6,-3,-1";
constexpr int kLabelGap = 3;
constexpr uint8_t kLabelGrey = 200;

// Shared by the threshold and release boxes so that the two look alike. The strings are matched to
// the members of SpinLook by position, so their order matters.
const qx::win::SpinLook kLimiterLook = {"widget\\SpinnerTextField65.png",
                                        "widget\\SpinnerLarge.png",
                                        "widget\\SpinnerLargeUp.png",
                                        "widget\\SpinnerLargeDown.png",
                                        "small",
                                        "widgetBack",
                                        "widgetText"};

// The fader's well in the panel's background.
const juce::Rectangle<int> kFaderArea{7, 26, 40, 176};
} // namespace

OutputPanel::OutputPanel(int out) : XView("OutputPanel"), output(out)
{
    SetTransparent(true);
    setSize(kWidth, kHeight);
    ChannelOutput* group = GetOutputChannel(output);
    // Gives null when the output does not exist, so the panel is still laid out and the controls
    // receive a null parameter.
    auto P = [group](int32_t id) { return group != nullptr ? group->FindParam(id) : nullptr; };
    const juce::Colour text = qx::win::Colour("windowText", juce::Colours::white);
    const juce::Colour widgetText = qx::win::Colour("widgetText", juce::Colours::white);

    qx::win::AddPicture(*this, "output\\outputPanelBg.png", 0, 0);
    auto* colour = new ColourSelector("ColourSelector");
    colour->setBounds(4, 4, 14, 14);
    // Relies on the colour ids of the outputs being consecutive: output 2 uses ColorChan1 + 2.
    colour->SetParam(GetPresetParam(qx::PresetId::ColorChan1 + output));
    AddChildView(colour);
    qx::win::AddText(*this, "OutputName", {20, 0, 103, 22}, "dialogLabel", text, X_JUSTIFY_LEFT,
                     P(qx::OutputId::label));

    // Gain: the fader in its well, the value in a field below.
    XPict* track = qx::win::AddPicture(*this, "output\\outFaderTrackBig.png", kFaderArea.getX(), kFaderArea.getY());
    // Track and fader both take their bounds from kFaderArea, so the well is moved or resized in
    // that one place.
    track->setSize(kFaderArea.getWidth(), kFaderArea.getHeight());
    fader = new FocusSlider("GainFader", qx::win::Image("output\\faderSlider.png"),
                            qx::win::Image("output\\faderSlider_focus.png"));
    fader->setBounds(kFaderArea);
    fader->SetParam(P(qx::OutputId::outputGain));
    fader->setTooltip("Output gain");
    AddChildView(fader);
    qx::win::AddPicture(*this, "widget\\TextFieldShortFat.png", 14, 204);
    gainField = new XTextEditView("GainField");
    if (XFont* small = qx::win::Font("small"))
        gainField->SetFont(small);
    gainField->SetJustification(X_JUSTIFY_CENTER);
    gainField->SetEditJustification(juce::Justification::centred);
    // Only red, green and blue are taken from the skin's colour; the text is always fully opaque.
    gainField->SetTextColor({widgetText.getRed(), widgetText.getGreen(), widgetText.getBlue(), 255});
    gainField->SetEditColours(qx::win::Colour("widgetBack", juce::Colour(30, 31, 34)), widgetText,
                              juce::Colours::transparentBlack);
    gainField->SetIndents(1, 0);
    // The field has to be transparent for the picture placed at 14, 204 to show behind the text.
    // The field starts one pixel further in, at 15, 205.
    gainField->SetTransparent(true);
    gainField->setBounds(15, 205, 40, 18);
    // The same parameter as the fader's, so a gain set in either place is the one value both
    // display.
    gainField->SetParam(P(qx::OutputId::outputGain));
    AddChildView(gainField);

    // Output level: the top light is the clip light on the unit's own meter value.
    outputMeter =
        new XQX1FrontPanelLEDMeter({58, 65, 91, 199}, 8, qx::win::Image("block\\blockLedDim.png"),
                                   qx::win::Image("block\\blockLedGreen.png"), P(qx::OutputId::outputGuiMeter), 1);
    outputMeter->setName("OutputMeter");
    // Segments count from 0 at the bottom: 0 to 5 keep the green picture given to the constructor,
    // 6 (the 0 dB light) becomes yellow and 7 (OL) red.
    outputMeter->SetSegmentLitImage(qx::win::Image("block\\blockLedYellow.png"), 6);
    outputMeter->SetSegmentLitImage(qx::win::Image("block\\blockLedRed.png"), 7);
    outputMeter->SetThresholds(kOutputThresholds, 8);
    outputMeter->SetLabels(kOutputLabels);
    outputMeter->SetLabelColour(kLabelGrey, kLabelGrey, kLabelGrey);
    outputMeter->SetLabelGap(kLabelGap);
    // The bar follows outputGuiMeter, but this light follows outputMeter and comes on from 0.0
    // upwards. Its entry in the threshold table therefore does not decide when it lights.
    outputMeter->SetAtOrAboveLight(7, P(qx::OutputId::outputMeter), 0.0f);
    AddChildView(outputMeter);

    // Gain reduction: the segments a level reaches are drawn dark and the ones above it lit,
    // so the meter lights from the top down as the reduction grows.
    reductionMeter = new XLEDMeter({94, 65, 127, 199}, 8, qx::win::Image("block\\blockLedYellow.png"),
                                   qx::win::Image("block\\blockLedDim.png"), P(qx::OutputId::gainReduction), 1);
    reductionMeter->setName("GainReductionMeter");
    // The count must agree with the table's length and with the 8 segments given to the
    // constructor.
    reductionMeter->SetThresholds(kReductionThresholds, 8);
    reductionMeter->SetLabels(kReductionLabels);
    reductionMeter->SetLabelColour(kLabelGrey, kLabelGrey, kLabelGrey);
    reductionMeter->SetLabelGap(kLabelGap);
    reductionMeter->SetPeakHold(false); // a held "level" would be a dark gap in the lit top
    AddChildView(reductionMeter);

    mute = qx::win::AddImageButton(*this, "Mute", "output\\outButtonMute.png", "output\\outButtonMuteLit.png",
                                   P(qx::OutputId::outputMute), 70, 203);
    mute->setTooltip("Output mute");

    // Limiter.
    threshold = qx::win::AddSpinBox(*this, "Threshold", kLimiterLook, P(qx::OutputId::limitThreshold), 20, 283);
    // Bound to the parameter that OutputLevelsWindow::ShowThresholds notifies after a change of
    // units, which is how this box comes to show the new ones.
    threshold->setTooltip("Limiter threshold");
    // Only the amplifier's index is bound here; the panel does not adjust the threshold when
    // another amplifier is chosen.
    amplifier = qx::win::AddDropDown(*this, "Amplifier", {16, 328, 96, 26}, "widget\\DropDown96.png", "tiny",
                                     widgetText, P(qx::OutputId::OutChLimAmpIndex));
    amplifier->setTooltip("Amplifier the threshold is set for");
    release = qx::win::AddSpinBox(*this, "Release", kLimiterLook, P(qx::OutputId::limitRelease), 20, 368);
    release->setTooltip("Limiter release");
    bypass = qx::win::AddImageButton(*this, "LimiterBypass", "buttons\\bypassNarrowDim.png",
                                     "buttons\\bypassNarrowLit.png", P(qx::OutputId::limitBypass), 41, 403);
    bypass->setTooltip("Limiter bypass");
}
