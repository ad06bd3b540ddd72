#include "windows/inputgeq/MasterGraphicEqWindow.h"

#include "filters/UnitFilterMapping.h"
#include "gui/XColorDictionary.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/dialogs/MessageDialogs.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/history/EditRecorder.h"
#include "params/history/StepNames.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "runtime/XMessage.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/SkinControls.h"
#include "windows/base/SkinImages.h"
#include "windows/graph/XEQView.h"
#include "windows/graph/XEQViewBg.h"
#include "windows/inputgeq/GEQFilterPanel.h"
#include "windows/inputgeq/GraphicEqIds.h"
#include "windows/inputpeq/InputPEQWindow.h"
#include "windows/frontpanel/RegionFlags.h"

#include <algorithm>
#include <cmath>

using qx::win::AddImageButton;
using qx::win::AddPicture;
namespace Id = qx::GraphicEqId;

namespace {
// The graph's well in the window's picture, above the frequency labels.
const juce::Rectangle<int> kGraphArea{54, 49, 740, 301};
constexpr int kPanelX = 15;
constexpr int kPanelStep = 24;
constexpr int kPanelY = 430;
constexpr int kLinkX = 274;
constexpr int kLinkY = 14;

// Watcher keys: which input and band a notification is about.
constexpr int32_t kGainKey = 100;   // + 40 x input + graphic band
constexpr int32_t kBypassKey = 200; // + 10 x input + parametric band
constexpr int32_t kTypeKey = 300;   // + 10 x input + parametric band (type and slope)
constexpr int32_t kPeqOnKey = 400;  // + input
constexpr int32_t kGeqOnKey = 500;  // + input
constexpr int32_t kOtherKey = 0;

XRGB InputColour(int input) { return InputPEQWindow::InputColour(input); }
XRGB Scaled(const XRGB& c, double f) { return InputPEQWindow::Scaled(c, f); }
} // namespace

MasterGraphicEqWindow::MasterGraphicEqWindow()
    : detail::GraphicEqParamsHolder{std::make_unique<GraphicEqParams>()},
      SubWindow(kTitle, "InputGraphicEq\\InputGraphicEqBg.png")
{
}

MasterGraphicEqWindow::~MasterGraphicEqWindow()
{
    *alive = false;
    flatRun.reset(); // gives the ready flag back
    for (XParam* p : watchedParams)
        p->RemoveWatcher(this);
}

XEQView* MasterGraphicEqWindow::Graph(int input) const
{
    return input >= 0 && input < kInputs ? graphs[input] : nullptr;
}

GEQFilterPanel* MasterGraphicEqWindow::Panel(int input, int band) const
{
    return input >= 0 && input < kInputs && band >= 0 && band < kGraphicBands ? panels[input][band] : nullptr;
}

XButton* MasterGraphicEqWindow::Tab(int input) const { return input >= 0 && input < kInputs ? tabs[input] : nullptr; }
XButton* MasterGraphicEqWindow::EqOnButton(int input) const
{
    return input >= 0 && input < kInputs ? eqOn[input] : nullptr;
}
CompareModeText* MasterGraphicEqWindow::CompareText(int index) const
{
    return index >= 0 && index < 2 ? compareTexts[index] : nullptr;
}

void MasterGraphicEqWindow::Watch(XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    param->AddWatcher(this, key, false);
    watchedParams.push_back(param);
}

void MasterGraphicEqWindow::Build()
{
    for (int c = 0; c < kInputs; ++c)
        inputs[c] = GetInputChannel(c);
    if (inputs[0] == nullptr || inputs[1] == nullptr)
        return; // no inputs to edit: the window stays empty
    XParamGroup* app = FindGroup("QX1");
    presetLock = app != nullptr ? app->FindParam(qx::AppId::currentPresetLockMode) : nullptr;
    inputsLinked = app != nullptr ? app->FindParam(qx::AppId::inputChansLinked) : nullptr;
    XParam* linkWindow = app != nullptr ? app->FindParam(qx::AppId::WndLinkInputGEQ) : nullptr;
    linkWindowFlag = qx::win::Param("InputLinkGEQ\\linkOn");
    XParam* selected = local->Param(Id::CurActiveChannel);
    XParam* linkState = local->Param(Id::LinkDisplayState);

    XView& root = *Background(); // children sit in picture coordinates
    tabBar =
        AddPicture(root, "TabBar",
                   {"InputParametricEq\\InputTabBarOrange.png", "InputParametricEq\\InputEqTabBarCyan.png"}, 11, 36);
    const char* tabLit[2] = {"InputParametricEq\\InputEqTabOrange.png", "InputParametricEq\\InputEqTabCyan.png"};
    for (int c = 0; c < kInputs; ++c)
    {
        tabs[c] = AddImageButton(root, c == 0 ? "TabInputA" : "TabInputB", "InputParametricEq\\InputEqTabGrey.png",
                                 tabLit[c], c == 0 ? 20 : 140, 14);
        XMessage m;
        m.AddRGB("textcolor", {227, 227, 228, 255});
        m.AddRGB("color3", {42, 43, 45, 255});
        m.AddString("textjustify", "center");
        if (XFont* f = qx::win::Font("dialogLabel"))
            m.AddPointer("font", f);
        tabs[c]->Configure(m);
        tabs[c]->SetLabel(c == 0 ? "INPUT A" : "INPUT B");
        tabs[c]->SetDrawLabel(true);
        tabs[c]->SetMatchValue(c);
        tabs[c]->SetParam(selected);
    }

    graphBg = new XEQViewBg(kGraphArea);
    root.AddChildView(graphBg);
    BuildGraph(1); // input B first: A starts on top
    BuildGraph(0);

    for (int c = 0; c < kInputs; ++c)
        for (int m = 0; m < kGraphicBands; ++m)
        {
            auto* panel = new GEQFilterPanel(c, m, *inputs[c]);
            panel->setTopLeftPosition(kPanelX + kPanelStep * m, kPanelY);
            panel->SetShowParam(selected, c);
            root.AddChildView(panel);
            panels[c][m] = panel;
        }

    rangeButton =
        AddImageButton(root, "RangeButton", "buttons\\btnEqRange24Large.png", "buttons\\btnEqRange12Large.png", 14, 54);
    rangeButton->setTooltip("dB range toggle");
    rangeButton->SetParam(local->Param(Id::dBRangeToggle));

    for (int c = 0; c < kInputs; ++c)
    {
        eqOn[c] = AddImageButton(root, c == 0 ? "EqOnA" : "EqOnB", "InputParametricEq\\eqOnLit.png",
                                 "InputParametricEq\\EqOffDim.png", 560, 9);
        eqOn[c]->SetParam(inputs[c]->FindParam(qx::InputId::GEQAllBypass));
        eqOn[c]->SetShowParam(selected, c);
    }
    flatButton = AddImageButton(root, "EqFlat", "InputParametricEq\\eqFlat.png", {}, 676, 9);
    std::weak_ptr<bool> weak = alive;
    flatButton->onClick = [this, weak] {
        // The question runs its own loop: not inside the click.
        juce::MessageManager::callAsync([this, weak] {
            if (auto a = weak.lock(); a && *a)
                FlattenSelectedInput();
        });
    };
    showPeqButton = AddImageButton(root, "ShowPEQ", "InputParametricEq\\showPEQUp.png",
                                   "InputParametricEq\\showPEQDown.png", 444, 9);
    showPeqButton->SetParam(local->Param(Id::ShowPEQ));

    linkedIndicator = AddPicture(root, "InputsLinked", {"buttons\\inputsLinkedLit.png"}, kLinkX, kLinkY);
    linkedIndicator->SetShowParam(linkState, 2);
    linkButton =
        AddImageButton(root, "GEQLink", "buttons\\InputGEQLinkDim.png", "buttons\\InputGEQLink.png", kLinkX, kLinkY);
    linkButton->SetParam(linkWindow);
    linkButton->SetShowParam(linkState, 1);
    unlinkButton = AddImageButton(root, "GEQUnlink", "buttons\\InputGEQUnlinkdim.png", "buttons\\InputGEQUnlink.png",
                                  kLinkX, kLinkY);
    unlinkButton->SetParam(linkWindow);
    unlinkButton->SetShowParam(linkState, 0);

    const juce::Rectangle<int> compareAreas[2] = {{550, 10, root.getWidth() - 550, 25},
                                                  {1, 414, root.getWidth() - 2, 20}};
    for (int i = 0; i < 2; ++i)
    {
        compareTexts[i] = new CompareModeText(compareAreas[i]);
        root.AddChildView(compareTexts[i]);
    }

    Watch(selected, kOtherKey);
    Watch(local->Param(Id::dBRangeToggle), kOtherKey);
    Watch(local->Param(Id::ShowPEQ), kOtherKey);
    Watch(local->Param(Id::GEQLinkOn), kOtherKey);
    Watch(linkWindowFlag, kOtherKey);
    Watch(inputsLinked, kOtherKey);
    Watch(presetLock, kOtherKey);
    for (int c = 0; c < kInputs; ++c)
    {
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
    UpdateLinkState();
    ApplyInputStyles();
}

void MasterGraphicEqWindow::BuildGraph(int c)
{
    auto* g = new XEQView(c == 0 ? "InputAGraph" : "InputBGraph");
    g->setBounds(kGraphArea);
    g->SetBandCount(kGraphBands);
    XParamGroup& in = *inputs[c];
    g->SetEnableParam(in.FindParam(qx::InputId::GEQAllBypass));
    g->SetEnablePolarity(0);
    g->SetBandOnPolarity(1); // overlay switches and graphic band switches: 1 = off
    for (int k = 0; k < kParametricBands; ++k)
    {
        g->SetBandParam(XEQView::kGain, in.FindParam(qx::InputBandId(qx::BandField::Gain, k)), k);
        g->SetBandParam(XEQView::kFreq, in.FindParam(qx::InputBandId(qx::BandField::Freq, k)), k);
        g->SetBandParam(XEQView::kQ, in.FindParam(qx::InputBandId(qx::BandField::Q, k)), k);
        g->SetBandParam(XEQView::kOn, local->Overlay(c, k), k);
        g->SetBandParam(XEQView::kType, local->OverlayDraw(c, k), k);
    }
    for (int m = 0; m < kGraphicBands; ++m)
    {
        const int band = kParametricBands + m;
        g->SetBandParam(XEQView::kGain, in.FindParam(qx::InputGeqGainId(m)), band);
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
    g->SetDbRange(kWideRange);
    g->setInterceptsMouseClicks(false, false);
    Background()->AddChildView(g);
    graphs[c] = g;
}

int MasterGraphicEqWindow::SelectedInput() const
{
    XParam* p = local->Param(Id::CurActiveChannel);
    return p != nullptr && p->GetValue() >= 1.0 ? 1 : 0;
}

bool MasterGraphicEqWindow::IsEqOn(int c) const
{
    XParam* bypass = inputs[c] != nullptr ? inputs[c]->FindParam(qx::InputId::GEQAllBypass) : nullptr;
    return bypass == nullptr || bypass->GetValue() == 0.0;
}

void MasterGraphicEqWindow::ApplyInputStyles()
{
    if (graphs[0] == nullptr)
        return;
    const int c = SelectedInput(), o = 1 - c;
    const bool locked = presetLock != nullptr && presetLock->GetValue() == 1.0;
    if (tabBar != nullptr)
        tabBar->SetImageIndex(c);

    XEQView* other = graphs[o];
    other->SetLineWidth(1);
    other->SetCurveColor(Scaled(InputColour(o), IsEqOn(o) ? 0.8 : 0.2));
    other->SetEnabled(IsEqOn(o) && !locked);

    XEQView* sel = graphs[c];
    const bool on = IsEqOn(c);
    sel->SetLineWidth(on ? 2 : 1);
    sel->SetCurveColor(on ? InputColour(c) : Scaled(InputColour(c), 0.5));
    sel->SetEnabled(on && !locked);
    sel->toFront(false);
}

void MasterGraphicEqWindow::ApplyRange()
{
    XParam* toggle = local->Param(Id::dBRangeToggle);
    const double range = toggle != nullptr && toggle->GetValue() >= 1.0 ? kNarrowRange : kWideRange;
    for (XEQView* g : graphs)
        if (g != nullptr)
            g->SetDbRange(range);
}

void MasterGraphicEqWindow::UpdateLinkState()
{
    XParam* state = local->Param(Id::LinkDisplayState);
    XParam* geqLink = local->Param(Id::GEQLinkOn);
    const double v = inputsLinked != nullptr && inputsLinked->GetValue() == 1.0 ? 2.0
                     : geqLink != nullptr && geqLink->GetValue() == 1.0         ? 1.0
                                                                                : 0.0;
    if (state != nullptr && state->GetValue() != v)
        state->SetValueRaw(v, true);
}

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
    const double v = qx::parametricDrawType(int(std::trunc(type->GetValue())),
                                            slope != nullptr ? int(std::trunc(slope->GetValue())) : 0);
    if (draw->GetValue() != v)
        draw->SetValueRaw(v, true);
}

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
    bool anyGain = false;
    for (int m = 0; m < kGraphicBands; ++m)
        if (XParam* gain = in.FindParam(qx::InputGeqGainId(m)))
            anyGain = anyGain || gain->GetValue() != 0.0;
    if (!anyGain)
        return;
    const XMessageDialogOptions options{"Yes", "No", {}, {}, this, 0};
    if (ShowMessageDialog(XMessageKind::OKCancel, "EQ Flat", "Are you sure? All EQ settings will be lost.", options) !=
        X_DIALOG_OK)
        return;
    StartFlatRun();
}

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
    flatRun = std::make_unique<GEQFlatRun>(gains, others, c, IsFlatLinked(c));
    flatStep = std::make_unique<qx::ScopedEditStep>("EQ Flat " + qx::ChannelTitle(inputs[c]->GetName()));
    std::weak_ptr<bool> weak = alive;
    flatRun->Start([this, weak](GEQFlatRun::End how) {
        if (auto a = weak.lock(); a && *a)
        {
            lastFlatEnd = how;
            ++flatRunsEnded;
            flatStep.reset();
        }
    });
    return true;
}

void MasterGraphicEqWindow::visibilityChanged()
{
    SubWindow::visibilityChanged();
    if (!isVisible() && flatRun && flatRun->IsRunning())
        flatRun->Cancel(); // closing the window ends the run
}

void MasterGraphicEqWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    const bool mine = param != nullptr && local &&
                      std::find(watchedParams.begin(), watchedParams.end(), param) != watchedParams.end();
    if (!mine)
    {
        SubWindow::ParamChanged(code, param, key);
        return;
    }
    if (code == PN_DESTROYED)
    {
        watchedParams.erase(std::remove(watchedParams.begin(), watchedParams.end(), param), watchedParams.end());
        if (param == linkWindowFlag)
            linkWindowFlag = nullptr;
        return;
    }
    if (param == presetLock)
    {
        if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED || code == PN_STATE_CHANGED)
            ApplyInputStyles();
        return;
    }
    if (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED)
        return;
    if (key >= kGainKey && key < kGainKey + 80)
        ApplyDrawQ((key - kGainKey) / 40, (key - kGainKey) % 40);
    else if (key >= kBypassKey && key < kBypassKey + 20)
        ApplyOverlay((key - kBypassKey) / 10);
    else if (key >= kTypeKey && key < kTypeKey + 20)
        ApplyOverlayDraw((key - kTypeKey) / 10, (key - kTypeKey) % 10);
    else if (key >= kPeqOnKey && key < kPeqOnKey + 2)
        ApplyOverlay(key - kPeqOnKey);
    else if (key >= kGeqOnKey && key < kGeqOnKey + 2)
        ApplyInputStyles();
    else if (param == local->Param(Id::CurActiveChannel))
        ApplyInputStyles();
    else if (param == local->Param(Id::dBRangeToggle))
        ApplyRange();
    else if (param == local->Param(Id::ShowPEQ))
    {
        ApplyOverlay(0);
        ApplyOverlay(1);
    }
    else if (param == linkWindowFlag)
        local->Param(Id::GEQLinkOn)->SetValueRaw(linkWindowFlag->GetValue(), true);
    else if (param == inputsLinked || param == local->Param(Id::GEQLinkOn))
        UpdateLinkState();
}
