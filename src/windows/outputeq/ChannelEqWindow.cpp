/*
 * Edits the five bands of one output at a time, with a single graph that is bound again whenever
 * another output is selected. Build creates the controls, registers the watches and then brings
 * everything derived from parameters up to date once; after that WatchedChanged turns a
 * notification's key into the refresh it calls for. The selection lives in a window-local
 * parameter, which SelectOutput, ApplyStyles and ApplyFocus read afresh. ApplyTypeRules works on
 * any output, selected or not, so draw types and gain ranges are right before the graph shows
 * them. A null graph means Build has not run or stopped early, and the methods that draw on it
 * then do nothing.
 */
#include "windows/outputeq/ChannelEqWindow.h"

#include "filters/UnitFilterMapping.h"
#include "gui/XColorDictionary.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/history/EditRecorder.h"
#include "params/history/StepNames.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinControls.h"
#include "windows/base/SkinImages.h"
#include "windows/graph/QX1EQView.h"
#include "windows/inputpeq/PEQBandRules.h"
#include "windows/outputeq/ChannelPanel.h"
#include "windows/outputeq/OutputEqIds.h"
#include "windows/outputeq/TabButton.h"

#include <algorithm>
#include <cmath>

namespace Id = qx::OutputEqId;

namespace {
const juce::Rectangle<int> kGraphArea{41, 58, 738, 312};
const XRGB kFocusBallColour{0, 204, 240, 255};

// Watcher keys: which output and band a notification is about.
constexpr int32_t kTypeKey = 100;  // + 5 x output + band (type and slope)
// The type keys run from 100 to 129 (six outputs of five bands), so they stay clear of this block.
// WatchedChanged relies on the key ranges not overlapping.
constexpr int32_t kEqOnKey = 200;  // + output
constexpr int32_t kFocusKey = 300; // + output
constexpr int32_t kTabKey = 400;   // colours, names, configuration
constexpr int32_t kOtherKey = 0;
} // namespace

ChannelEqWindow::ChannelEqWindow() : EqWindow(kTitle, "ChannelEq\\ChannelEqBg.png") {}

ChannelEqWindow::~ChannelEqWindow() = default;

ChannelPanel* ChannelEqWindow::Channel(int n) const { return n >= 0 && n < kOutputs ? channels[n] : nullptr; }
TabButton* ChannelEqWindow::Tab(int n) const { return n >= 0 && n < kOutputs ? tabs[n] : nullptr; }

int ChannelEqWindow::ColourIndex(int n)
{
    // Without a preset parameter the output's own number serves as its colour, so output 2 gets
    // index 2. Both paths clamp to 0..5, which keeps the result valid as a picture index.
    XParam* p = n >= 0 && n < kOutputs ? qx::FindPresetParam(qx::PresetId::ColorChan1 + n) : nullptr;
    return p != nullptr ? std::clamp(int(std::lround(p->GetValue())), 0, 5) : std::clamp(n, 0, 5);
}

XRGB ChannelEqWindow::OutputColour(int index)
{
    return XColorDictionary::Get().Color("outputColor" + std::to_string(std::clamp(index, 0, 5) + 1));
}

void ChannelEqWindow::Build()
{
    // All six groups are looked up before any view is created, because the code below dereferences
    // each of them. Stopping here leaves the graph null.
    for (int n = 0; n < kOutputs; ++n)
    {
        outputs[n] = GetOutputChannel(n);
        if (outputs[n] == nullptr)
            return; // no outputs to edit: the window stays empty
        colours[n] = qx::FindPresetParam(qx::PresetId::ColorChan1 + n);
    }
    WatchPresetLock();
    currentConfig = qx::FindPresetParam(qx::PresetId::CurrentConfig);
    XParam* selected = local->Param(Id::CurActiveChannel);

    XView& root = *Background(); // children sit in picture coordinates
    XPict* tabBar = qx::win::AddPicture(root, "TabBar", {}, 12, 39);
    // The pictures are added in colour index order, so ApplyStyles can pass a colour index
    // straight to SetImageIndex.
    for (int i = 0; i < 6; ++i)
        tabBar->AddImage(qx::win::Image(XString("ChannelEq\\ChannelEqTabBar") + TabButton::ColourName(i) + ".png"));
    tabBar->setBounds(12, 39, 780, 13);
    SetTabBar(tabBar);
    for (int n = 0; n < kOutputs; ++n)
    {
        tabs[n] = new TabButton(n, selected);
        tabs[n]->setTopLeftPosition(16 + 85 * n, 18);
        root.AddChildView(tabs[n]);
    }

    AddGraphBackground(kGraphArea);
    graph = new QX1EQView("OutputGraph");
    graph->setBounds(kGraphArea);
    graph->SetBandCount(kBands);
    graph->SetBandOnPolarity(1);
    graph->SetFocusBallColor(kFocusBallColour);
    graph->SetFocusHighlight(true);
    graph->SetBandNumbers(false);
    graph->SetCenterLine(false);
    graph->SetDbRange(kWideRange);
    root.AddChildView(graph);

    for (int n = 0; n < kOutputs; ++n)
    {
        // The six panels lie on the same spot; the show parameter ties each one to its own value
        // of the selection.
        channels[n] = new ChannelPanel(n, *outputs[n], *local);
        channels[n]->setTopLeftPosition(15, 398);
        channels[n]->SetShowParam(selected, n);
        root.AddChildView(channels[n]);
        AddEqOnButton(("EqOn" + std::to_string(n + 1)).c_str(), outputs[n]->FindParam(qx::OutputId::ChEQBypass),
                      selected);
    }
    AddFlatButton([this] { FlattenSelectedOutput(); });
    AddRangeButton(local->Param(Id::dBRangeToggle), 15, 54);

    AddCompareTexts(
        {{550, 10, root.getWidth() - 550, 25}, {1, 200, root.getWidth() - 2, 20}, {1, 470, root.getWidth() - 2, 20}});

    // These two share a key and are told apart in WatchedChanged by their parameter pointer.
    Watch(selected, kOtherKey);
    Watch(local->Param(Id::dBRangeToggle), kOtherKey);
    Watch(currentConfig, kTabKey);
    for (int n = 0; n < kOutputs; ++n)
    {
        Watch(colours[n], kTabKey);
        Watch(outputs[n]->FindParam(qx::OutputId::label), kTabKey);
        Watch(outputs[n]->FindParam(qx::OutputId::ChEQBypass), kEqOnKey + n);
        Watch(local->Focus(n), kFocusKey + n);
        for (int k = 0; k < kBands; ++k)
        {
            // Type and slope share one key because a change of either runs the same rules. The
            // window counts bands from 0 and the band ids from 1, hence k + 1; band 3 of output 2
            // gets key 100 + 10 + 3 = 113.
            Watch(outputs[n]->FindParam(qx::OutputBandId(qx::BandField::Type, k + 1)), kTypeKey + 5 * n + k);
            Watch(outputs[n]->FindParam(qx::OutputBandId(qx::BandField::Slope, k + 1)), kTypeKey + 5 * n + k);
        }
    }

    // The rules run for every band before SelectOutput, so the graph is bound to draw types that
    // already match the types and slopes.
    for (int n = 0; n < kOutputs; ++n)
        for (int k = 0; k < kBands; ++k)
            ApplyTypeRules(n, k);
    ApplyRange();
    RefreshTabs();
    SelectOutput();
}

int ChannelEqWindow::SelectedOutput() const
{
    XParam* p = local->Param(Id::CurActiveChannel);
    return p != nullptr ? std::clamp(int(std::lround(p->GetValue())), 0, kOutputs - 1) : 0;
}

bool ChannelEqWindow::IsEqOn(int n) const
{
    // The parameter is a bypass, so 0 means the EQ is on. A missing parameter counts as on.
    XParam* bypass = outputs[n] != nullptr ? outputs[n]->FindParam(qx::OutputId::ChEQBypass) : nullptr;
    return bypass == nullptr || bypass->GetValue() == 0.0;
}

void ChannelEqWindow::SelectOutput()
{
    if (graph == nullptr)
        return;
    const int n = SelectedOutput();
    XParamGroup& out = *outputs[n];
    for (int k = 0; k < kBands; ++k)
    {
        // Binding replaces the previous output's parameters band by band. The on slot takes the
        // bypass parameter, where 1 means off, and the type slot takes the window's own draw type,
        // which ApplyTypeRules derives from type and slope.
        graph->SetBandParam(XEQView::kGain, out.FindParam(qx::OutputBandId(qx::BandField::Gain, k + 1)), k);
        graph->SetBandParam(XEQView::kFreq, out.FindParam(qx::OutputBandId(qx::BandField::Freq, k + 1)), k);
        graph->SetBandParam(XEQView::kQ, out.FindParam(qx::OutputBandId(qx::BandField::Q, k + 1)), k);
        graph->SetBandParam(XEQView::kOn, out.FindParam(qx::OutputBandId(qx::BandField::Bypass, k + 1)), k);
        graph->SetBandParam(XEQView::kType, local->DrawType(n, k), k);
    }
    graph->SetFocusParam(local->Focus(n));
    ApplyStyles();
    ApplyFocus(n);
}

void ChannelEqWindow::ApplyStyles()
{
    if (graph == nullptr)
        return;
    const int n = SelectedOutput();
    const int index = ColourIndex(n);
    // Written only when it differs, so that a mere restyle sends no notification.
    if (XParam* active = local->Param(Id::CurActiveColor); active != nullptr && active->GetValue() != index)
        active->SetValueRaw(index, true);
    if (TabBar() != nullptr)
        TabBar()->SetImageIndex(index);
    const XRGB c = OutputColour(index);
    const bool on = IsEqOn(n);
    const bool locked = PresetLocked();
    graph->SetBallColor(Scaled(c, 0.8));
    graph->SetDraggedCurveColor(Scaled(c, 1.5));
    // A bypassed EQ keeps its curve, but thinner, in a scaled colour and without balls. A preset
    // lock only disables the graph and leaves these settings alone.
    graph->SetCurveColor(on ? c : Scaled(c, 0.6));
    graph->SetLineWidth(on ? 2 : 1);
    graph->SetBallRadius(on ? kBallRadius : 0);
    graph->SetEnabled(on && !locked);
}

void ChannelEqWindow::ApplyFocus(int n)
{
    // A focus change on another output is ignored, since the graph shows different bands;
    // SelectOutput reads that focus when the output is selected.
    if (graph == nullptr || n != SelectedOutput())
        return;
    if (XParam* focus = local->Focus(n))
        graph->SetHighlightedBand(int(std::lround(focus->GetValue())));
}

void ChannelEqWindow::ApplyRange()
{
    if (graph != nullptr)
        graph->SetDbRange(Range(local->Param(Id::dBRangeToggle)));
}

void ChannelEqWindow::RefreshTabs()
{
    for (int n = 0; n < kOutputs; ++n)
        if (tabs[n] != nullptr)
        {
            XParam* label = outputs[n]->FindParam(qx::OutputId::label);
            // A missing or empty label falls back to a numbered caption, such as "OUTPUT 3" for n
            // = 2.
            const char* text = label != nullptr ? label->GetValueText() : nullptr;
            tabs[n]->Refresh(ColourIndex(n),
                             text != nullptr && *text != 0 ? XString(text) : "OUTPUT " + std::to_string(n + 1));
        }
}

void ChannelEqWindow::ApplyTypeRules(int n, int k)
{
    XParamGroup& out = *outputs[n];
    qx::peq::BandParams band;
    band.type = out.FindParam(qx::OutputBandId(qx::BandField::Type, k + 1));
    band.slope = out.FindParam(qx::OutputBandId(qx::BandField::Slope, k + 1));
    band.gain = out.FindParam(qx::OutputBandId(qx::BandField::Gain, k + 1));
    band.q = out.FindParam(qx::OutputBandId(qx::BandField::Q, k + 1));
    band.drawType = local->DrawType(n, k);
    band.passSlope = local->PassSlope(n, k);
    qx::peq::ApplyTypeRules(band);
    // The all-pass types have no gain either.
    const int type = band.type != nullptr ? int(std::trunc(band.type->GetValue())) : 0;
    // The shared rules single out only LOPASS and HIPASS, so they have just given these types the
    // -15..15 dB range. This step must therefore come after them.
    if ((type == qx::UnitEqType::AllPass1 || type == qx::UnitEqType::AllPass2) && band.gain != nullptr)
    {
        qx::peq::SetRange(band.gain, 0.0, 0.0, 1);
        // SetRange returns early when the range is already 0..0 and then leaves the value
        // untouched, so a gain other than 0 is cleared here.
        if (band.gain->GetValue() != 0.0)
            band.gain->SetValueRaw(0.0, true);
    }
}

void ChannelEqWindow::FlattenSelectedOutput()
{
    if (!local || graph == nullptr)
        return;
    XParamGroup& out = *outputs[SelectedOutput()];
    std::vector<XParam*> gains;
    for (int k = 0; k < kBands; ++k)
        gains.push_back(out.FindParam(qx::OutputBandId(qx::BandField::Gain, k + 1)));
    if (!ConfirmFlat(gains))
        return;
    // Opened only after the question is answered, so declining starts no edit step; its scope
    // covers all the gain writes below.
    const qx::ScopedEditStep step("EQ Flat " + qx::ChannelTitle(out.GetName()));
    for (XParam* gain : gains)
        if (gain != nullptr)
            gain->SetValue(0.0, true);
}

void ChannelEqWindow::WatchedChanged(XParam* param, int32_t key)
{
    // Reverses the key arithmetic of Build: 113 gives 13 / 5 = 2 for the output and 13 % 5 = 3 for
    // the band.
    if (key >= kTypeKey && key < kTypeKey + 5 * kOutputs)
        ApplyTypeRules((key - kTypeKey) / 5, (key - kTypeKey) % 5);
    else if (key >= kEqOnKey && key < kEqOnKey + kOutputs)
    {
        // Only the selected output's switch affects the graph; the others are read when their
        // output is selected.
        if (key - kEqOnKey == SelectedOutput())
            ApplyStyles();
    }
    else if (key >= kFocusKey && key < kFocusKey + kOutputs)
        ApplyFocus(key - kFocusKey);
    else if (key == kTabKey)
    {
        RefreshTabs();
        ApplyStyles();
    }
    else if (param == local->Param(Id::CurActiveChannel))
        SelectOutput();
    else if (param == local->Param(Id::dBRangeToggle))
        ApplyRange();
}
