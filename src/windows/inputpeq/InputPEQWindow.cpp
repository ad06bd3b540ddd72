#include "windows/inputpeq/InputPEQWindow.h"

#include "gui/XColorDictionary.h"
#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "gui/dialogs/MessageDialogs.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "runtime/XMessage.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/SkinImages.h"
#include "windows/graph/QX1EQView.h"
#include "windows/graph/XEQViewBg.h"
#include "windows/inputpeq/InputPEQIds.h"
#include "windows/inputpeq/InputPEQParams.h"
#include "windows/inputpeq/PEQBandRules.h"
#include "windows/inputpeq/PEQFilterPanel.h"

#include <algorithm>
#include <cmath>

using qx::win::Image;
namespace Id = qx::InputPEQId;

namespace {
const juce::Rectangle<int> kGraphArea{41, 58, 738, 312};
const XRGB kFocusBallColour{0, 204, 240, 255};

// Watcher keys: which input and band a notification is about.
constexpr int32_t kTypeKey = 100;  // + 10 x input + band
constexpr int32_t kSlopeKey = 200; // + 10 x input + band
constexpr int32_t kEqOnKey = 300;  // + input
constexpr int32_t kFocusKey = 400; // + input
constexpr int32_t kOtherKey = 0;

XButton* ImageButton(XView& parent, const char* name, const XString& dim, const XString& lit, int x, int y)
{
    auto* b = new XButton(name);
    XMessage m;
    m.AddString("imagename", dim);
    if (!lit.empty())
        m.AddString("imagename", lit);
    b->Configure(m);
    const XImage* img = Image(dim);
    b->setBounds(x, y, img != nullptr ? img->Width() : 40, img != nullptr ? img->Height() : 20);
    parent.AddChildView(b);
    return b;
}

XPict* Picture(XView& parent, const char* name, std::initializer_list<const char*> images, int x, int y)
{
    auto* pict = new XPict(name);
    for (const char* i : images)
        pict->AddImage(Image(i));
    pict->SetTransparent(true);
    const XImage* img = pict->ImageAt(0);
    pict->setBounds(x, y, img != nullptr ? img->Width() : 0, img != nullptr ? img->Height() : 0);
    pict->setInterceptsMouseClicks(false, false);
    parent.AddChildView(pict);
    return pict;
}
} // namespace

InputPEQWindow::InputPEQWindow()
    : detail::InputPEQParamsHolder{std::make_unique<InputPEQParams>()},
      SubWindow(kTitle, "InputParametricEq\\InputParametricEqBg.png")
{
}

InputPEQWindow::~InputPEQWindow()
{
    *alive = false;
    for (XParam* p : watchedParams)
        p->RemoveWatcher(this);
}

QX1EQView* InputPEQWindow::Graph(int input) const { return input >= 0 && input < kInputs ? graphs[input] : nullptr; }

PEQFilterPanel* InputPEQWindow::Panel(int input, int band) const
{
    return input >= 0 && input < kInputs && band >= 0 && band < kBands ? panels[input][band] : nullptr;
}

XButton* InputPEQWindow::Tab(int input) const { return input >= 0 && input < kInputs ? tabs[input] : nullptr; }
XButton* InputPEQWindow::EqOnButton(int input) const { return input >= 0 && input < kInputs ? eqOn[input] : nullptr; }
CompareModeText* InputPEQWindow::CompareText(int index) const
{
    return index >= 0 && index < 2 ? compareTexts[index] : nullptr;
}

XRGB InputPEQWindow::InputColour(int input) { return XColorDictionary::Get().Color(input == 0 ? "inputA" : "inputB"); }

XRGB InputPEQWindow::Scaled(const XRGB& c, double factor)
{
    auto s = [factor](uint8_t v) { return uint8_t(std::min(255.0, std::trunc(v * factor))); };
    return {s(c.red), s(c.green), s(c.blue), c.alpha};
}

void InputPEQWindow::Watch(XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    param->AddWatcher(this, key, false);
    watchedParams.push_back(param);
}

void InputPEQWindow::Build()
{
    for (int c = 0; c < kInputs; ++c)
        inputs[c] = GetInputChannel(c);
    if (inputs[0] == nullptr || inputs[1] == nullptr)
        return; // no inputs to edit: the window stays empty
    XParamGroup* app = FindGroup("QX1");
    presetLock = app != nullptr ? app->FindParam(qx::AppId::currentPresetLockMode) : nullptr;
    inputsLinked = app != nullptr ? app->FindParam(qx::AppId::inputChansLinked) : nullptr;
    XParam* linkWindow = app != nullptr ? app->FindParam(qx::AppId::WndLinkInputPEQ) : nullptr;
    // The PEQ link flag belongs to the input linking window when there is one.
    peqLinkFlag = qx::win::Param("InputLinkPEQ\\linkOn");
    if (peqLinkFlag == nullptr)
        peqLinkFlag = local->Param(Id::PEQLinkOn);
    XParam* selected = local->Param(Id::CurActiveChannel);
    XParam* linkState = local->Param(Id::LinkDisplayState);

    XView& root = *Background(); // children sit in picture coordinates
    tabBar = Picture(root, "TabBar",
                     {"InputParametricEq\\InputTabBarOrange.png", "InputParametricEq\\InputEqTabBarCyan.png"}, 13, 38);
    const char* tabLit[2] = {"InputParametricEq\\InputEqTabOrange.png", "InputParametricEq\\InputEqTabCyan.png"};
    for (int c = 0; c < kInputs; ++c)
    {
        tabs[c] = ImageButton(root, c == 0 ? "TabInputA" : "TabInputB", "InputParametricEq\\InputEqTabGrey.png",
                              tabLit[c], c == 0 ? 20 : 140, 16);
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
        for (int k = 0; k < kBands; ++k)
        {
            auto* panel = new PEQFilterPanel(c, k, *inputs[c], *local);
            panel->setTopLeftPosition(11 + 78 * k, 401);
            panel->SetShowParam(selected, c);
            root.AddChildView(panel);
            panels[c][k] = panel;
        }

    rangeButton =
        ImageButton(root, "RangeButton", "buttons\\btnEqRange24Large.png", "buttons\\btnEqRange12Large.png", 15, 54);
    rangeButton->setTooltip("dB range toggle");
    rangeButton->SetParam(local->Param(Id::dBRangeToggle));

    for (int c = 0; c < kInputs; ++c)
    {
        eqOn[c] = ImageButton(root, c == 0 ? "EqOnA" : "EqOnB", "InputParametricEq\\eqOnLit.png",
                              "InputParametricEq\\EqOffDim.png", 560, 9);
        eqOn[c]->SetParam(inputs[c]->FindParam(qx::InputId::PEQAllBypass));
        eqOn[c]->SetShowParam(selected, c);
    }
    flatButton = ImageButton(root, "EqFlat", "InputParametricEq\\eqFlat.png", {}, 676, 9);
    std::weak_ptr<bool> weak = alive;
    flatButton->onClick = [this, weak] {
        // The question runs its own loop: not inside the click.
        juce::MessageManager::callAsync([this, weak] {
            if (auto a = weak.lock(); a && *a)
                FlattenSelectedInput();
        });
    };

    linkedIndicator = Picture(root, "InputsLinked", {"buttons\\inputsLinkedLit.png"}, 268, 17);
    linkedIndicator->SetShowParam(linkState, 2);
    linkButton = ImageButton(root, "PEQLink", "buttons\\InputPEQLinkDim.png", "buttons\\InputPEQLink.png", 268, 17);
    linkButton->SetParam(linkWindow);
    linkButton->SetShowParam(linkState, 1);
    unlinkButton =
        ImageButton(root, "PEQUnlink", "buttons\\InputPEQUnlinkdim.png", "buttons\\InputPEQUnlink.png", 268, 17);
    unlinkButton->SetParam(linkWindow);
    unlinkButton->SetShowParam(linkState, 0);

    const juce::Rectangle<int> compareAreas[2] = {{550, 10, root.getWidth() - 550, 25},
                                                  {1, 420, root.getWidth() - 2, 20}};
    for (int i = 0; i < 2; ++i)
    {
        compareTexts[i] = new CompareModeText(compareAreas[i]);
        root.AddChildView(compareTexts[i]);
    }

    Watch(selected, kOtherKey);
    Watch(local->Param(Id::dBRangeToggle), kOtherKey);
    Watch(peqLinkFlag, kOtherKey);
    Watch(inputsLinked, kOtherKey);
    Watch(presetLock, kOtherKey);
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
    ApplyInputStyles();
}

void InputPEQWindow::BuildGraph(int c)
{
    auto* g = new QX1EQView(c == 0 ? "InputAGraph" : "InputBGraph");
    g->setBounds(kGraphArea);
    g->SetBandCount(kBands);
    XParamGroup& in = *inputs[c];
    g->SetEnableParam(in.FindParam(qx::InputId::PEQAllBypass));
    g->SetEnablePolarity(0);
    g->SetBandOnPolarity(1);
    for (int k = 0; k < kBands; ++k)
    {
        g->SetBandParam(XEQView::kGain, in.FindParam(qx::InputBandId(qx::BandField::Gain, k)), k);
        g->SetBandParam(XEQView::kFreq, in.FindParam(qx::InputBandId(qx::BandField::Freq, k)), k);
        g->SetBandParam(XEQView::kQ, in.FindParam(qx::InputBandId(qx::BandField::Q, k)), k);
        g->SetBandParam(XEQView::kOn, in.FindParam(qx::InputBandId(qx::BandField::Bypass, k)), k);
        g->SetBandParam(XEQView::kType, local->DrawType(c, k), k);
    }
    g->SetFocusParam(local->Focus(c));
    const XRGB colour = InputColour(c);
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

int InputPEQWindow::SelectedInput() const
{
    XParam* p = local->Param(Id::CurActiveChannel);
    return p != nullptr && p->GetValue() >= 1.0 ? 1 : 0;
}

bool InputPEQWindow::IsEqOn(int c) const
{
    XParam* bypass = inputs[c] != nullptr ? inputs[c]->FindParam(qx::InputId::PEQAllBypass) : nullptr;
    return bypass == nullptr || bypass->GetValue() == 0.0;
}

void InputPEQWindow::ApplyInputStyles()
{
    const int c = SelectedInput(), o = 1 - c;
    const bool locked = presetLock != nullptr && presetLock->GetValue() == 1.0;
    if (tabBar != nullptr)
        tabBar->SetImageIndex(c);

    QX1EQView* other = graphs[o];
    other->SetLineWidth(1);
    other->SetBallRadius(0);
    other->SetCurveColor(Scaled(InputColour(o), IsEqOn(o) ? 0.8 : 0.2));
    other->SetEnabled(IsEqOn(o) && !locked);

    QX1EQView* sel = graphs[c];
    const bool on = IsEqOn(c);
    sel->SetLineWidth(on ? 2 : 1);
    sel->SetBallRadius(on ? kBallRadius : 0);
    sel->SetCurveColor(on ? InputColour(c) : Scaled(InputColour(c), 0.5));
    sel->SetEnabled(on && !locked);
    sel->toFront(false);
}

void InputPEQWindow::ApplyFocus(int c)
{
    if (XParam* focus = local->Focus(c))
        graphs[c]->SetHighlightedBand(int(std::lround(focus->GetValue())));
}

void InputPEQWindow::ApplyRange()
{
    XParam* toggle = local->Param(Id::dBRangeToggle);
    const double range = toggle != nullptr && toggle->GetValue() >= 1.0 ? kNarrowRange : kWideRange;
    for (QX1EQView* g : graphs)
        g->SetDbRange(range);
}

void InputPEQWindow::UpdateLinkState()
{
    XParam* state = local->Param(Id::LinkDisplayState);
    XParam* peqLink = peqLinkFlag;
    const double v = inputsLinked != nullptr && inputsLinked->GetValue() == 1.0 ? 2.0
                     : peqLink != nullptr && peqLink->GetValue() == 1.0         ? 1.0
                                                                                : 0.0;
    if (state != nullptr && state->GetValue() != v)
        state->SetValueRaw(v, true);
}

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
    XParamGroup& in = *inputs[SelectedInput()];
    bool anyGain = false;
    for (int k = 0; k < kBands; ++k)
        if (XParam* gain = in.FindParam(qx::InputBandId(qx::BandField::Gain, k)))
            anyGain = anyGain || gain->GetValue() != 0.0;
    if (!anyGain)
        return;
    const XMessageDialogOptions options{"Yes", "No", {}, {}, this, 0};
    if (ShowMessageDialog(XMessageKind::OKCancel, "EQ Flat", "Are you sure? All EQ settings will be lost.", options) !=
        X_DIALOG_OK)
        return;
    for (int k = 0; k < kBands; ++k)
        if (XParam* gain = in.FindParam(qx::InputBandId(qx::BandField::Gain, k)))
            gain->SetValue(0.0, true);
    if (XParam* hpf = in.FindParam(qx::InputId::HPFBypass))
        hpf->SetValue(1.0, true);
}

void InputPEQWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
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
    if (key >= kTypeKey && key < kTypeKey + 20)
        ApplyTypeRules((key - kTypeKey) / 10, (key - kTypeKey) % 10);
    else if (key >= kSlopeKey && key < kSlopeKey + 20)
        ApplyTypeRules((key - kSlopeKey) / 10, (key - kSlopeKey) % 10);
    else if (key >= kEqOnKey && key < kEqOnKey + 2)
        ApplyInputStyles();
    else if (key >= kFocusKey && key < kFocusKey + 2)
        ApplyFocus(key - kFocusKey);
    else if (param == local->Param(Id::CurActiveChannel))
        ApplyInputStyles();
    else if (param == local->Param(Id::dBRangeToggle))
        ApplyRange();
    else if (param == inputsLinked || param == peqLinkFlag)
        UpdateLinkState();
}
