/*
 * Builds the parametric EQ window and turns parameter changes into updates of its two graphs.
 * Build binds the graphs and band panels to the inputs' parameters and the window's own, registers
 * the watches and computes the derived values; WatchedChanged then picks the method to rerun from
 * the notification's key. Band type and slope pass through qx::peq::ApplyTypeRules, which is given
 * the window's draw type and pass-slope parameters, and the graphs take their draw types from
 * there. Flattening happens in one go, as a single edit step after a question.
 */
#include "windows/inputpeq/InputPEQWindow.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/history/EditRecorder.h"
#include "params/history/StepNames.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"
#include "windows/graph/QX1EQView.h"
#include "windows/inputpeq/InputPEQIds.h"
#include "windows/inputpeq/InputPEQParams.h"
#include "windows/inputpeq/PEQBandRules.h"
#include "windows/inputpeq/PEQFilterPanel.h"

#include <cmath>

namespace Id = qx::InputPEQId;

namespace {
const juce::Rectangle<int> kGraphArea{41, 58, 738, 312};
const XRGB kFocusBallColour{0, 204, 240, 255};

// Watcher keys: which input and band a notification is about.
constexpr int32_t kTypeKey = 100;  // + 10 x input + band
// Keys run from 200 to 219 and must not meet the type keys (100 to 119) or the EQ keys from 300,
// since WatchedChanged goes by range.
constexpr int32_t kSlopeKey = 200; // + 10 x input + band
constexpr int32_t kEqOnKey = 300;  // + input
constexpr int32_t kFocusKey = 400; // + input
constexpr int32_t kOtherKey = 0;
} // namespace

InputPEQWindow::InputPEQWindow() : InputEqWindow(kTitle, "InputParametricEq\\InputParametricEqBg.png") {}

// LocalParams is listed before InputEqWindow as a base class, so it is destroyed after it.
InputPEQWindow::~InputPEQWindow() = default;

QX1EQView* InputPEQWindow::Graph(int input) const { return input >= 0 && input < kInputs ? graphs[input] : nullptr; }

// Null for an index out of range and before Build has run.
PEQFilterPanel* InputPEQWindow::Panel(int input, int band) const
{
    return input >= 0 && input < kInputs && band >= 0 && band < kBands ? panels[input][band] : nullptr;
}

// The graphs have to exist before the derived values are computed: ApplyFocus, ApplyRange and
// ApplyStyles use them without a null test.
void InputPEQWindow::Build()
{
    if (!FindInputs())
        return; // no inputs to edit: the window stays empty
    XParam* linkWindow = AppParam(qx::AppId::WndLinkInputPEQ);
    // The PEQ link flag belongs to the input linking window when there is one.
    peqLinkFlag = qx::win::Param("InputLinkPEQ\\linkOn");
    // Falls back to the window's own flag, so the watch and the link display use peqLinkFlag
    // without asking where it came from.
    if (peqLinkFlag == nullptr)
        peqLinkFlag = local->Param(Id::PEQLinkOn);
    XParam* selected = local->Param(Id::CurActiveChannel);
    XParam* linkState = local->Param(Id::LinkDisplayState);

    XView& root = *Background(); // children sit in picture coordinates
    AddInputTabs(selected, 13, 38, 16);

    AddGraphBackground(kGraphArea);
    BuildGraph(1); // input B first: A starts on top
    BuildGraph(0);

    for (int c = 0; c < kInputs; ++c)
        for (int k = 0; k < kBands; ++k)
        {
            auto* panel = new PEQFilterPanel(c, k, *inputs[c], *local);
            // The panels start at x = 11 for band 0 and 713 for band 9. Both inputs' panels share
            // these places, and the tab parameter decides which set shows.
            panel->setTopLeftPosition(11 + 78 * k, 401);
            panel->SetShowParam(selected, c);
            root.AddChildView(panel);
            panels[c][k] = panel;
        }

    AddRangeButton(local->Param(Id::dBRangeToggle), 15, 54);
    for (int c = 0; c < kInputs; ++c)
        AddEqOnButton(c == 0 ? "EqOnA" : "EqOnB", inputs[c]->FindParam(qx::InputId::PEQAllBypass), selected);
    AddFlatButton([this] { FlattenSelectedInput(); });

    AddLinkControls("PEQ", linkWindow, linkState, 268, 17);

    AddCompareTexts({{550, 10, root.getWidth() - 550, 25}, {1, 420, root.getWidth() - 2, 20}});

    Watch(selected, kOtherKey);
    Watch(local->Param(Id::dBRangeToggle), kOtherKey);
    Watch(peqLinkFlag, kOtherKey);
    Watch(InputsLinked(), kOtherKey);
    for (int c = 0; c < kInputs; ++c)
    {
        Watch(local->Focus(c), kFocusKey + c);
        Watch(inputs[c]->FindParam(qx::InputId::PEQAllBypass), kEqOnKey + c);
        for (int k = 0; k < kBands; ++k)
        {
            Watch(inputs[c]->FindParam(qx::InputBandId(qx::BandField::Type, k)), kTypeKey + 10 * c + k);
            Watch(inputs[c]->FindParam(qx::InputBandId(qx::BandField::Slope, k)), kSlopeKey + 10 * c + k);
        }
    }

    // Everything derived from the parameters, computed once now.
    for (int c = 0; c < kInputs; ++c)
    {
        for (int k = 0; k < kBands; ++k)
            ApplyTypeRules(c, k);
        ApplyFocus(c);
    }
    ApplyRange();
    UpdateLinkState();
    ApplyStyles();
}

// Binds one input's ten bands to its graph. The graph keeps its mouse input, unlike one that is
// display only, because its balls can be dragged.
void InputPEQWindow::BuildGraph(int c)
{
    auto* g = new QX1EQView(c == 0 ? "InputAGraph" : "InputBGraph");
    g->setBounds(kGraphArea);
    g->SetBandCount(kBands);
    XParamGroup& in = *inputs[c];
    g->SetEnableParam(in.FindParam(qx::InputId::PEQAllBypass));
    g->SetEnablePolarity(0);
    // The band switches are bypass parameters, so 1 means off; for the same reason the enabling
    // parameter above has polarity 0.
    g->SetBandOnPolarity(1);
    for (int k = 0; k < kBands; ++k)
    {
        g->SetBandParam(XEQView::kGain, in.FindParam(qx::InputBandId(qx::BandField::Gain, k)), k);
        g->SetBandParam(XEQView::kFreq, in.FindParam(qx::InputBandId(qx::BandField::Freq, k)), k);
        g->SetBandParam(XEQView::kQ, in.FindParam(qx::InputBandId(qx::BandField::Q, k)), k);
        g->SetBandParam(XEQView::kOn, in.FindParam(qx::InputBandId(qx::BandField::Bypass, k)), k);
        // Not the input's own type parameter but the window's draw type, which ApplyTypeRules
        // keeps current.
        g->SetBandParam(XEQView::kType, local->DrawType(c, k), k);
    }
    g->SetFocusParam(local->Focus(c));
    const XRGB colour = InputColour(c);
    // Matches input A lying on top at first; ApplyStyles sets balls, widths and curve colours
    // again for the tab actually selected.
    g->SetBallRadius(c == 0 ? kBallRadius : 0);
    g->SetLineWidth(c == 0 ? 2 : 1);
    g->SetBallColor(Scaled(colour, 0.8));
    g->SetCurveColor(colour);
    g->SetDraggedCurveColor(Scaled(colour, 1.5));
    g->SetFocusBallColor(kFocusBallColour);
    g->SetFocusHighlight(true);
    g->SetBandNumbers(false);
    g->SetCenterLine(false);
    g->SetDrawCurveWhileDragging(false);
    g->SetDbRange(kWideRange);
    Background()->AddChildView(g);
    graphs[c] = g;
}

// The parameter is a bypass, so 0 means on; without an input or parameter the EQ counts as on.
bool InputPEQWindow::IsEqOn(int c) const
{
    XParam* bypass = inputs[c] != nullptr ? inputs[c]->FindParam(qx::InputId::PEQAllBypass) : nullptr;
    return bypass == nullptr || bypass->GetValue() == 0.0;
}

// A preset lock affects only whether the graphs are enabled; balls, widths and colours depend on
// the selected tab and the EQ switches.
void InputPEQWindow::ApplyStyles()
{
    const int c = SelectedInput(), o = 1 - c;
    const bool locked = PresetLocked();
    if (TabBar() != nullptr)
        TabBar()->SetImageIndex(c);

    QX1EQView* other = graphs[o];
    other->SetLineWidth(1);
    // Without balls here, each ball seen in the shared area belongs to the input being edited.
    other->SetBallRadius(0);
    other->SetCurveColor(Scaled(InputColour(o), IsEqOn(o) ? 0.8 : 0.2));
    other->SetEnabled(IsEqOn(o) && !locked);

    QX1EQView* sel = graphs[c];
    const bool on = IsEqOn(c);
    sel->SetLineWidth(on ? 2 : 1);
    sel->SetBallRadius(on ? kBallRadius : 0);
    sel->SetCurveColor(on ? InputColour(c) : Scaled(InputColour(c), 0.5));
    sel->SetEnabled(on && !locked);
    // Both graphs fill the same rectangle and the upper one gets the mouse, so the selected graph
    // must be in front for its balls to be reachable.
    sel->toFront(false);
}

// Parameter values are floating point, so the band is rounded: 2.6 selects band 3.
void InputPEQWindow::ApplyFocus(int c)
{
    if (XParam* focus = local->Focus(c))
        graphs[c]->SetHighlightedBand(int(std::lround(focus->GetValue())));
}

void InputPEQWindow::ApplyRange()
{
    const double range = Range(local->Param(Id::dBRangeToggle));
    for (QX1EQView* g : graphs)
        g->SetDbRange(range);
}

void InputPEQWindow::UpdateLinkState() { ShowLinkState(local->Param(Id::LinkDisplayState), peqLinkFlag); }

// InputBand gathers the input's parameters of band k; the draw type and pass slope belong to the
// window and are added before the rules run.
void InputPEQWindow::ApplyTypeRules(int c, int k)
{
    qx::peq::BandParams band = qx::peq::InputBand(*inputs[c], k);
    band.drawType = local->DrawType(c, k);
    band.passSlope = local->PassSlope(c, k);
    qx::peq::ApplyTypeRules(band);
}

void InputPEQWindow::FlattenSelectedInput()
{
    if (!local)
        return;
    // Bound before the question is asked, so the input selected at that moment is the one
    // flattened.
    XParamGroup& in = *inputs[SelectedInput()];
    std::vector<XParam*> gains;
    for (int k = 0; k < kBands; ++k)
        gains.push_back(in.FindParam(qx::InputBandId(qx::BandField::Gain, k)));
    if (!ConfirmFlat(gains))
        return;
    // Opened only after the answer, so declining leaves no step behind. It lasts to the end of the
    // function and joins the gains and the high-pass bypass into one step.
    const qx::ScopedEditStep step("EQ Flat " + qx::ChannelTitle(in.GetName()));
    for (XParam* gain : gains)
        if (gain != nullptr)
            gain->SetValue(0.0, true);
    // A high-pass filter shapes the response whatever its gain, so it is switched off through its
    // bypass (1 = off).
    if (XParam* hpf = in.FindParam(qx::InputId::HPFBypass))
        hpf->SetValue(1.0, true);
}

// Slope key 213 decodes as 13 / 10 = 1 and 13 % 10 = 3: input B, band 3. Type and slope changes
// end in the same call because the rules are applied to the band as a whole.
void InputPEQWindow::WatchedChanged(XParam* param, int32_t key)
{
    if (key >= kTypeKey && key < kTypeKey + 20)
        ApplyTypeRules((key - kTypeKey) / 10, (key - kTypeKey) % 10);
    else if (key >= kSlopeKey && key < kSlopeKey + 20)
        ApplyTypeRules((key - kSlopeKey) / 10, (key - kSlopeKey) % 10);
    else if (key >= kEqOnKey && key < kEqOnKey + 2)
        ApplyStyles();
    else if (key >= kFocusKey && key < kFocusKey + 2)
        ApplyFocus(key - kFocusKey);
    else if (param == local->Param(Id::CurActiveChannel))
        ApplyStyles();
    else if (param == local->Param(Id::dBRangeToggle))
        ApplyRange();
    else if (param == InputsLinked() || param == peqLinkFlag)
        UpdateLinkState();
}
