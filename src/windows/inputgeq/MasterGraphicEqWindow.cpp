/*
 * Builds the graphic EQ window and keeps the values it derives from the two inputs up to date.
 * Build creates the graphs, fader panels and buttons, registers the watches and computes each
 * derived value once; after that WatchedChanged decodes a notification's key and calls the method
 * that recomputes what depends on it. Draw Q, overlay switches and overlay draw types are written
 * to window-local parameters bound to the graphs' bands, so the curves follow through parameters
 * rather than direct calls. Flattening goes its own way: StartFlatRun hands the gains to a
 * GEQFlatRun and keeps an edit step open until the run reports its end.
 */
#include "windows/inputgeq/MasterGraphicEqWindow.h"

#include "filters/UnitFilterMapping.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/history/EditRecorder.h"
#include "params/history/StepNames.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinControls.h"
#include "windows/base/SkinImages.h"
#include "windows/frontpanel/RegionFlags.h"
#include "windows/graph/XEQView.h"
#include "windows/inputgeq/GEQFilterPanel.h"
#include "windows/inputgeq/GraphicEqIds.h"

#include <cmath>

namespace Id = qx::GraphicEqId;

namespace {
// The graph's well in the window's picture, above the frequency labels. It begins where the
// tab bar ends (the bar's picture spans y = 36 to 49), not higher: from y = 38 the graph would
// cover the bar and the lower edge of the tabs and draw its curves across them.
const juce::Rectangle<int> kGraphArea{54, 49, 740, 301};
// Band m sits at x = 15 + 24 x m, so band 30 starts at 735.
constexpr int kPanelX = 15;
constexpr int kPanelStep = 24;
constexpr int kPanelY = 430;
constexpr int kLinkX = 274;
constexpr int kLinkY = 14;

// Watcher keys: which input and band a notification is about.
constexpr int32_t kGainKey = 100;   // + 40 x input + graphic band
// Ten bands fill a stride of 10 exactly, so these keys run from 200 to 219; the gain keys need the
// wider stride of 40 for 31 bands and end at 170. The ranges must stay disjoint, because
// WatchedChanged tells the kinds apart by range.
constexpr int32_t kBypassKey = 200; // + 10 x input + parametric band
constexpr int32_t kTypeKey = 300;   // + 10 x input + parametric band (type and slope)
constexpr int32_t kPeqOnKey = 400;  // + input
constexpr int32_t kGeqOnKey = 500;  // + input
// Lies below every range, so these notifications are told apart by their parameter pointer
// instead.
constexpr int32_t kOtherKey = 0;
} // namespace

MasterGraphicEqWindow::MasterGraphicEqWindow() : InputEqWindow(kTitle, "InputGraphicEq\\InputGraphicEqBg.png") {}

MasterGraphicEqWindow::~MasterGraphicEqWindow()
{
    StopWatching();
    flatRun.reset(); // gives the ready flag back
}

XEQView* MasterGraphicEqWindow::Graph(int input) const
{
    return input >= 0 && input < kInputs ? graphs[input] : nullptr;
}

// Null for an index out of range as well as before Build has filled the array.
GEQFilterPanel* MasterGraphicEqWindow::Panel(int input, int band) const
{
    return input >= 0 && input < kInputs && band >= 0 && band < kGraphicBands ? panels[input][band] : nullptr;
}

// Works in three stages: controls, watches, derived values. The last stage needs the first, since
// it writes to the graphs and to the parameters looked up there.
void MasterGraphicEqWindow::Build()
{
    if (!FindInputs())
        return; // no inputs to edit: the window stays empty
    XParam* linkWindow = AppParam(qx::AppId::WndLinkInputGEQ);
    // May be null when the linking window provides no such flag, so each read of its value is
    // guarded.
    linkWindowFlag = qx::win::Param("InputLinkGEQ\\linkOn");
    XParam* selected = local->Param(Id::CurActiveChannel);
    XParam* linkState = local->Param(Id::LinkDisplayState);

    XView& root = *Background(); // children sit in picture coordinates
    AddInputTabs(selected, 11, 36, 14);

    AddGraphBackground(kGraphArea);
    BuildGraph(1); // input B first: A starts on top
    BuildGraph(0);

    for (int c = 0; c < kInputs; ++c)
        for (int m = 0; m < kGraphicBands; ++m)
        {
            // The panels of both inputs lie in pairs at the same spots; the tab parameter together
            // with the input number decides which of a pair shows.
            auto* panel = new GEQFilterPanel(c, m, *inputs[c]);
            panel->setTopLeftPosition(kPanelX + kPanelStep * m, kPanelY);
            panel->SetShowParam(selected, c);
            root.AddChildView(panel);
            panels[c][m] = panel;
        }

    AddRangeButton(local->Param(Id::dBRangeToggle), 14, 54);
    for (int c = 0; c < kInputs; ++c)
        AddEqOnButton(c == 0 ? "EqOnA" : "EqOnB", inputs[c]->FindParam(qx::InputId::GEQAllBypass), selected);
    AddFlatButton([this] { FlattenSelectedInput(); });
    showPeqButton = qx::win::AddImageButton(root, "ShowPEQ", "InputParametricEq\\showPEQUp.png",
                                            "InputParametricEq\\showPEQDown.png", 444, 9);
    // The button is tied to the parameter alone. The overlay follows through the watch on ShowPEQ,
    // so a change made elsewhere has the same effect.
    showPeqButton->SetParam(local->Param(Id::ShowPEQ));

    AddLinkControls("GEQ", linkWindow, linkState, kLinkX, kLinkY);

    AddCompareTexts({{550, 10, root.getWidth() - 550, 25}, {1, 414, root.getWidth() - 2, 20}});

    Watch(selected, kOtherKey);
    Watch(local->Param(Id::dBRangeToggle), kOtherKey);
    Watch(local->Param(Id::ShowPEQ), kOtherKey);
    Watch(local->Param(Id::GEQLinkOn), kOtherKey);
    Watch(linkWindowFlag, kOtherKey);
    Watch(InputsLinked(), kOtherKey);
    for (int c = 0; c < kInputs; ++c)
    {
        // The parametric bypass changes only what the overlay contributes, while the graphic
        // bypass restyles the graphs, hence two separate keys.
        Watch(inputs[c]->FindParam(qx::InputId::PEQAllBypass), kPeqOnKey + c);
        Watch(inputs[c]->FindParam(qx::InputId::GEQAllBypass), kGeqOnKey + c);
        for (int m = 0; m < kGraphicBands; ++m)
            Watch(inputs[c]->FindParam(qx::InputGeqGainId(m)), kGainKey + 40 * c + m);
        for (int k = 0; k < kParametricBands; ++k)
        {
            Watch(inputs[c]->FindParam(qx::InputBandId(qx::BandField::Bypass, k)), kBypassKey + 10 * c + k);
            Watch(inputs[c]->FindParam(qx::InputBandId(qx::BandField::Type, k)), kTypeKey + 10 * c + k);
            Watch(inputs[c]->FindParam(qx::InputBandId(qx::BandField::Slope, k)), kTypeKey + 10 * c + k);
        }
    }

    // Everything derived from the parameters, computed once now.
    if (linkWindowFlag != nullptr)
        local->Param(Id::GEQLinkOn)->SetValueRaw(linkWindowFlag->GetValue(), false);
    for (int c = 0; c < kInputs; ++c)
    {
        for (int m = 0; m < kGraphicBands; ++m)
            ApplyDrawQ(c, m);
        for (int k = 0; k < kParametricBands; ++k)
            ApplyOverlayDraw(c, k);
        ApplyOverlay(c);
    }
    ApplyRange();
    // Must come after GEQLinkOn has been copied from the linking window's flag above, because the
    // display state is worked out from that copy.
    UpdateLinkState();
    ApplyStyles();
}

// Binds one input's graph to its 41 bands: 0 to 9 are the parametric overlay and 10 to 40 the
// graphic bands, so graphic band 30 is graph band 40.
void MasterGraphicEqWindow::BuildGraph(int c)
{
    auto* g = new XEQView(c == 0 ? "InputAGraph" : "InputBGraph");
    g->setBounds(kGraphArea);
    g->SetBandCount(kGraphBands);
    XParamGroup& in = *inputs[c];
    g->SetEnableParam(in.FindParam(qx::InputId::GEQAllBypass));
    // The enabling parameter is a bypass, so its value 0 means the curve is active.
    g->SetEnablePolarity(0);
    g->SetBandOnPolarity(1); // overlay switches and graphic band switches: 1 = off
    for (int k = 0; k < kParametricBands; ++k)
    {
        g->SetBandParam(XEQView::kGain, in.FindParam(qx::InputBandId(qx::BandField::Gain, k)), k);
        g->SetBandParam(XEQView::kFreq, in.FindParam(qx::InputBandId(qx::BandField::Freq, k)), k);
        g->SetBandParam(XEQView::kQ, in.FindParam(qx::InputBandId(qx::BandField::Q, k)), k);
        // Bound to the window's own switch and not to the band's bypass, so hiding the overlay
        // leaves the input's settings untouched.
        g->SetBandParam(XEQView::kOn, local->Overlay(c, k), k);
        g->SetBandParam(XEQView::kType, local->OverlayDraw(c, k), k);
    }
    for (int m = 0; m < kGraphicBands; ++m)
    {
        const int band = kParametricBands + m;
        g->SetBandParam(XEQView::kGain, in.FindParam(qx::InputGeqGainId(m)), band);
        // Centre frequency and draw type are shared by both graphs; gain, switch and draw Q belong
        // to the input.
        g->SetBandParam(XEQView::kFreq, local->CentreFrequency(m), band);
        g->SetBandParam(XEQView::kQ, local->DrawQ(c, m), band);
        g->SetBandParam(XEQView::kOn, in.FindParam(qx::InputGeqSwitchId(m)), band);
        g->SetBandParam(XEQView::kType, local->Param(Id::GEQDrawType), band);
    }
    g->SetBallRadius(0); // the faders edit the bands
    g->SetLineWidth(c == 0 ? 2 : 1);
    g->SetCurveColor(InputColour(c));
    g->SetBandNumbers(false);
    g->SetCenterLine(false);
    // A starting value only: Build ends with ApplyRange and ApplyStyles, which set the range, line
    // width and colour again.
    g->SetDbRange(kWideRange);
    // The graph is display only, so clicks pass through to whatever lies behind it.
    g->setInterceptsMouseClicks(false, false);
    Background()->AddChildView(g);
    graphs[c] = g;
}

// A missing input or bypass parameter counts as on.
bool MasterGraphicEqWindow::IsEqOn(int c) const
{
    XParam* bypass = inputs[c] != nullptr ? inputs[c]->FindParam(qx::InputId::GEQAllBypass) : nullptr;
    return bypass == nullptr || bypass->GetValue() == 0.0;
}

// Does nothing before the graphs exist. Testing graphs[0] is enough because Build creates input
// B's graph first, so a non-null A means both are there. A preset lock only disables the graphs;
// colours and widths ignore it.
void MasterGraphicEqWindow::ApplyStyles()
{
    if (graphs[0] == nullptr)
        return;
    const int c = SelectedInput(), o = 1 - c;
    const bool locked = PresetLocked();
    if (TabBar() != nullptr)
        TabBar()->SetImageIndex(c);

    XEQView* other = graphs[o];
    other->SetLineWidth(1);
    // Colour tells selection and EQ state apart: the unselected curve is scaled by 0.8 when on and
    // 0.2 when off, the selected one by 1 and 0.5.
    other->SetCurveColor(Scaled(InputColour(o), IsEqOn(o) ? 0.8 : 0.2));
    other->SetEnabled(IsEqOn(o) && !locked);

    XEQView* sel = graphs[c];
    const bool on = IsEqOn(c);
    sel->SetLineWidth(on ? 2 : 1);
    sel->SetCurveColor(on ? InputColour(c) : Scaled(InputColour(c), 0.5));
    sel->SetEnabled(on && !locked);
    // Raises the graph above its other siblings too, not just the second graph, so a control
    // overlapping kGraphArea would end up beneath it. Passing false leaves the keyboard focus
    // where it is.
    sel->toFront(false);
}

// Both curves share one area, so both graphs must have the same scale to be comparable.
void MasterGraphicEqWindow::ApplyRange()
{
    const double range = Range(local->Param(Id::dBRangeToggle));
    for (XEQView* g : graphs)
        if (g != nullptr)
            g->SetDbRange(range);
}

// Passes the local copy of the link flag, which exists even when the linking window's flag does
// not.
void MasterGraphicEqWindow::UpdateLinkState()
{
    ShowLinkState(local->Param(Id::LinkDisplayState), local->Param(Id::GEQLinkOn));
}

// The drawn width of a graphic band depends on its gain, so every watched gain change leads here.
// An unchanged Q is not written again, which spares the graph a needless notification.
void MasterGraphicEqWindow::ApplyDrawQ(int c, int m)
{
    XParam* gain = inputs[c]->FindParam(qx::InputGeqGainId(m));
    XParam* q = local->DrawQ(c, m);
    if (gain == nullptr || q == nullptr)
        return;
    const double value = qx::graphicEqDrawQ(gain->GetValue());
    if (q->GetValue() != value)
        q->SetValueRaw(value, true);
}

// A band is drawn (0) only with ShowPEQ on, the parametric EQ not bypassed and the band's own
// bypass below 1. With ShowPEQ 1, PEQAllBypass 0 and band bypass 0 the result is 0; setting
// PEQAllBypass to 1 turns all ten bands to 1.
void MasterGraphicEqWindow::ApplyOverlay(int c)
{
    XParam* show = local->Param(Id::ShowPEQ);
    XParam* peqBypass = inputs[c]->FindParam(qx::InputId::PEQAllBypass);
    const bool shown =
        show != nullptr && show->GetValue() >= 1.0 && (peqBypass == nullptr || peqBypass->GetValue() == 0.0);
    for (int k = 0; k < kParametricBands; ++k)
    {
        XParam* overlay = local->Overlay(c, k);
        XParam* bypass = inputs[c]->FindParam(qx::InputBandId(qx::BandField::Bypass, k));
        if (overlay == nullptr)
            continue;
        // A band without a bypass parameter stays off, whereas a missing PEQAllBypass above counts
        // as parametric EQ on.
        const double v = shown && bypass != nullptr ? (bypass->GetValue() >= 1.0 ? 1.0 : 0.0) : 1.0;
        // Re-notified even when unchanged, so both graphs recompute the overlay.
        overlay->SetValueRaw(v, false);
        overlay->Notify(PN_VALUE_CHANGED);
    }
}

void MasterGraphicEqWindow::ApplyOverlayDraw(int c, int k)
{
    XParam* type = inputs[c]->FindParam(qx::InputBandId(qx::BandField::Type, k));
    XParam* slope = inputs[c]->FindParam(qx::InputBandId(qx::BandField::Slope, k));
    XParam* draw = local->OverlayDraw(c, k);
    if (type == nullptr || draw == nullptr)
        return;
    // Type and slope decide the draw type together, which is why their watches share a key.
    // Fractions are dropped, so 2.9 counts as 2, and a missing slope is passed as 0.
    const double v = qx::parametricDrawType(int(std::trunc(type->GetValue())),
                                            slope != nullptr ? int(std::trunc(slope->GetValue())) : 0);
    if (draw->GetValue() != v)
        draw->SetValueRaw(v, true);
}

// True when the display state shows a link (1 or 2) or when the gain itself carries the link flag;
// band 0 stands for all 31 bands.
bool MasterGraphicEqWindow::IsFlatLinked(int c) const
{
    XParam* state = local->Param(Id::LinkDisplayState);
    if (state != nullptr && state->GetValue() != 0.0)
        return true;
    XParam* gain = inputs[c]->FindParam(qx::InputGeqGainId(0));
    return gain != nullptr && (gain->GetFlags() & qx::fp::kInputLinkFlag) != 0;
}

void MasterGraphicEqWindow::FlattenSelectedInput()
{
    if (!local || inputs[0] == nullptr || (flatRun && flatRun->IsRunning()))
        return;
    XParamGroup& in = *inputs[SelectedInput()];
    std::vector<XParam*> gains;
    for (int m = 0; m < kGraphicBands; ++m)
        gains.push_back(in.FindParam(qx::InputGeqGainId(m)));
    if (ConfirmFlat(gains))
        StartFlatRun();
}

// Also returns false when the inputs were not found. On true the run may still be going on.
bool MasterGraphicEqWindow::StartFlatRun()
{
    if (inputs[0] == nullptr || (flatRun && flatRun->IsRunning()))
        return false;
    const int c = SelectedInput();
    XParam* gains[kGraphicBands] = {};
    XParam* others[kGraphicBands] = {};
    for (int m = 0; m < kGraphicBands; ++m)
    {
        gains[m] = inputs[c]->FindParam(qx::InputGeqGainId(m));
        others[m] = inputs[1 - c]->FindParam(qx::InputGeqGainId(m));
    }
    // A finished run stays in flatRun until it is replaced here, which is why the guards ask
    // IsRunning. The end callback does not reset it, since that would destroy the object making
    // the call.
    flatRun = std::make_unique<GEQFlatRun>(gains, others, c, IsFlatLinked(c));
    // Opened before Start so that the run's first change already belongs to the step, and held in
    // a member because the run outlasts this function.
    flatStep = std::make_unique<qx::ScopedEditStep>("EQ Flat " + qx::ChannelTitle(inputs[c]->GetName()));
    // Lets the callback detect that the window has gone before it touches any member.
    std::weak_ptr<bool> weak = AliveFlag();
    flatRun->Start([this, weak](GEQFlatRun::End how) {
        if (auto a = weak.lock(); a && *a)
        {
            lastFlatEnd = how;
            ++flatRunsEnded;
            // Closes the history step whatever the value of how.
            flatStep.reset();
        }
    });
    return true;
}

// Called for showing and hiding alike, hence the isVisible test.
void MasterGraphicEqWindow::visibilityChanged()
{
    SubWindow::visibilityChanged();
    if (!isVisible() && flatRun && flatRun->IsRunning())
        flatRun->Cancel(); // closing the window ends the run
}

// Dropping the pointer prevents a read of the destroyed flag; GEQLinkOn keeps the value last
// copied.
void MasterGraphicEqWindow::WatchedDestroyed(XParam* param)
{
    if (param == linkWindowFlag)
        linkWindowFlag = nullptr;
}

// Gain key 145 decodes as (145 - 100) / 40 = 1 and 45 % 40 = 5: input B, band 5. A change of the
// linking window's flag takes two passes: it is copied to GEQLinkOn with notification, and the
// watch on that parameter then updates the link display.
void MasterGraphicEqWindow::WatchedChanged(XParam* param, int32_t key)
{
    if (key >= kGainKey && key < kGainKey + 80)
        ApplyDrawQ((key - kGainKey) / 40, (key - kGainKey) % 40);
    else if (key >= kBypassKey && key < kBypassKey + 20)
        ApplyOverlay((key - kBypassKey) / 10);
    else if (key >= kTypeKey && key < kTypeKey + 20)
        ApplyOverlayDraw((key - kTypeKey) / 10, (key - kTypeKey) % 10);
    else if (key >= kPeqOnKey && key < kPeqOnKey + 2)
        ApplyOverlay(key - kPeqOnKey);
    else if (key >= kGeqOnKey && key < kGeqOnKey + 2)
        ApplyStyles();
    else if (param == local->Param(Id::CurActiveChannel))
        ApplyStyles();
    else if (param == local->Param(Id::dBRangeToggle))
        ApplyRange();
    else if (param == local->Param(Id::ShowPEQ))
    {
        // One ShowPEQ switch serves both inputs, and both curves are visible at once.
        ApplyOverlay(0);
        ApplyOverlay(1);
    }
    else if (param == linkWindowFlag)
        local->Param(Id::GEQLinkOn)->SetValueRaw(linkWindowFlag->GetValue(), true);
    else if (param == InputsLinked() || param == local->Param(Id::GEQLinkOn))
        UpdateLinkState();
}
