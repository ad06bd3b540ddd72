/*
 * Builds one output's row of controls and keeps its response graph in step with the parameters.
 * The graph is bound directly to gain, frequency, Q and type; the on/off states of equalizer bands
 * go through state parameters, into which Changed copies the bypass values. ParamChanged filters
 * notifications and moves them to the GUI thread, then Changed decodes the watcher key. The table
 * of graphs is shared: a panel enters its graph while being built and clears the entry when
 * destroyed, and changes of range or of an input's section bypass go to all graphs in it.
 */
#include "windows/freqresp/FreqPanel.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/base/FocusSlider.h"
#include "windows/base/SkinImages.h"
#include "windows/base/WindowWidgets.h"
#include "windows/freqresp/FreqRespIds.h"
#include "windows/freqresp/FreqRespParams.h"
#include "windows/front/XQX1FrontPanelLEDMeter.h"
#include "windows/graph/XEQView.h"
#include "windows/graph/XEQViewBg.h"

#include <cmath>
#include <string>

namespace Id = qx::FreqRespId;

namespace {
const juce::Rectangle<int> kGraphArea{49, 3, 602, 67};
// The label strip of the graph background sits on the row's strip, 4 pixels higher than its
// default gap puts it.
constexpr int kLabelStripLift = 4;
constexpr uint32_t kCurveWidth = 2;

const float kMeterThresholds[8] = {-15, -12, -9, -6, -3, -1, 0, 0};
const char* const kMeterLabels = "-15,-12,-9,-6,-3,-1,0,OL";
constexpr uint8_t kLabelGrey = 200;
constexpr int kLabelGap = 3;

// Watcher keys.
constexpr int32_t kChEqKey = 1;
constexpr int32_t kOutputBandKey = 10;  // + band 0..4
// Offsets below 100 keep the inputs apart. Graphic band 5 of input 1 has the key 100 + 100 + 10 +
// 5 = 215; Changed takes 215 - 100 = 115, which gives input 1 and offset 15, so band 5. A new
// offset must stay under 100 and clear of 10 to 40 and 50 to 59.
constexpr int32_t kInputKey = 100;      // + 100 x input, then:
constexpr int32_t kGraphicAll = 0;      //   "GEQAllBypass"
constexpr int32_t kParametricAll = 1;   //   "PEQAllBypass"
constexpr int32_t kGraphicBand = 10;    //   + graphic band 0..30
constexpr int32_t kParametricBand = 50; //   + parametric band 0..9
// Lies above the input keys, so Changed must test for it before decoding inputs: 1000 would come
// out as input 9.
constexpr int32_t kRangeKey = 1000;

// Without a message manager there is no queue to hand work to, so the caller counts as the GUI
// thread and the work is done directly.
bool OnMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}
} // namespace

FreqPanel::FreqPanel(int out, FreqRespParams& p, GraphTable& table)
    : XView("FreqPanel" + std::to_string(out + 1)), output(out), params(p), graphs(table)
{
    SetTransparent(true);
    setSize(kWidth, kHeight);
    ChannelOutput* group = GetOutputChannel(output);
    auto P = [group](int32_t id) { return group != nullptr ? group->FindParam(id) : nullptr; };
    const juce::Colour text = qx::win::Colour("windowText", juce::Colours::white);

    qx::win::AddPicture(*this, "FreqResp\\outputPanelBg.png", 0, 0);
    qx::win::AddPicture(*this, "text\\label" + std::to_string(output + 1) + ".png", 5, 33);

    // Gain: the fader on its track, the value in a field below.
    XPict* track = qx::win::AddPicture(*this, "freqResp\\FaderTrack.png", 660, 6);
    fader = new FocusSlider("GainFader", qx::win::Image("freqResp\\faderSlider.png"),
                            qx::win::Image("freqResp\\faderSlider_focus.png"));
    fader->setBounds(track->getBounds());
    fader->SetParam(P(qx::OutputId::outputGain));
    fader->setTooltip("Output gain");
    AddChildView(fader);
    gainField = new XTextEditView("GainField");
    if (XFont* small = qx::win::Font("small"))
        gainField->SetFont(small);
    gainField->SetJustification(X_JUSTIFY_CENTER);
    gainField->SetEditJustification(juce::Justification::centred);
    gainField->SetTextColor({text.getRed(), text.getGreen(), text.getBlue(), 255});
    gainField->SetEditColours(qx::win::Colour("widgetBack", juce::Colour(30, 31, 34)), text,
                              juce::Colours::transparentBlack);
    gainField->SetTransparent(true);
    // Wide enough for "-12.5" in the small font.
    gainField->setBounds(juce::Rectangle<int>::leftTopRightBottom(653, 70, 689, 89));
    // Bound to the same parameter as the fader, so both edit one gain.
    gainField->SetParam(P(qx::OutputId::outputGain));
    AddChildView(gainField);

    // Output level: the top light is the clip light on the unit's own meter value.
    meter = new XQX1FrontPanelLEDMeter({753, 9, 785, 91}, 8, qx::win::Image("block\\blockLedDim.png"),
                                       qx::win::Image("block\\blockLedGreen.png"), P(qx::OutputId::outputGuiMeter), 1);
    meter->setName("OutputMeter");
    // Segments count from 0: 0 to 5 keep the green picture, 6 is yellow and 7 red. Segment 7 is
    // also tied to outputMeter below, whereas the meter itself is bound to outputGuiMeter.
    meter->SetSegmentLitImage(qx::win::Image("block\\blockLedYellow.png"), 6);
    meter->SetSegmentLitImage(qx::win::Image("block\\blockLedRed.png"), 7);
    meter->SetThresholds(kMeterThresholds, 8);
    meter->SetLabels(kMeterLabels);
    meter->SetLabelColour(kLabelGrey, kLabelGrey, kLabelGrey);
    meter->SetLabelGap(kLabelGap);
    meter->SetAtOrAboveLight(7, P(qx::OutputId::outputMeter), 0.0f);
    AddChildView(meter);

    mute = qx::win::AddImageButton(*this, "Mute", "buttons\\buttonMute.png", "buttons\\buttonMuteLit.png",
                                   P(qx::OutputId::outputMute), 686, 37);
    mute->setTooltip("Output mute");
    name = qx::win::AddText(*this, "OutputName", juce::Rectangle<int>::leftTopRightBottom(680, 12, 758, 31),
                            "dialogLabel", text, X_JUSTIFY_LEFT, P(qx::OutputId::label));

    // The graph has to be in the table before the watchers are added, because a notification can
    // lead to ApplyRange, which finds the graphs there.
    BuildGraph();

    rangeButton = qx::win::AddImageButton(*this, "RangeButton", "buttons\\btnEqRange24Small.png",
                                          "buttons\\btnEqRange12Small.png", params.Param(Id::dBRangeToggle), 25, 3);
    rangeButton->setTooltip("dB range toggle");

    // The band bypasses the band states copy, the section bypasses and the range button; each
    // is taken at once.
    Watch(P(qx::OutputId::ChEQBypass), kChEqKey);
    for (int m = 0; m < FreqRespParams::kOutputBands; ++m)
        Watch(P(qx::OutputBandId(qx::BandField::Bypass, m + 1)), kOutputBandKey + m);
    for (int j = 0; j < FreqRespParams::kInputs; ++j)
    {
        ChannelInput* in = GetInputChannel(j);
        if (in == nullptr)
            continue;
        const int32_t base = kInputKey + 100 * j;
        Watch(in->FindParam(qx::InputId::GEQAllBypass), base + kGraphicAll);
        for (int l = 0; l < FreqRespParams::kGraphicBands; ++l)
            Watch(in->FindParam(qx::InputGeqSwitchId(l)), base + kGraphicBand + l);
        Watch(in->FindParam(qx::InputId::PEQAllBypass), base + kParametricAll);
        for (int k = 0; k < FreqRespParams::kParametricBands; ++k)
            Watch(in->FindParam(qx::InputBandId(qx::BandField::Bypass, k)), base + kParametricBand + k);
    }
    Watch(params.Param(Id::dBRangeToggle), kRangeKey);
}

FreqPanel::~FreqPanel()
{
    *alive = false;
    XParam::RemoveWatcherEverywhere(this);
    // Other panels call through this table, so a pointer left behind would be used by their next
    // ApplyRange. The comparison spares an entry that holds a different graph.
    if (graphs[size_t(output)] == graph)
        graphs[size_t(output)] = nullptr;
}

// Source 0 means input 0, 1 means input 1 and 2 means both. Other values route nothing, such as
// 1.5 or the -1 that BuildGraph passes when there is no source parameter.
bool FreqPanel::IsRouted(double source, int input)
{
    if (!std::isfinite(source) || (input != 0 && input != 1))
        return false;
    return source == double(input) || source == 2.0;
}

void FreqPanel::BuildGraph()
{
    // The background is 63 pixels high against 67 for the graph. It is added first so that the
    // curve lies over it.
    graphBg = new XEQViewBg(kGraphArea.withTrimmedBottom(kLabelStripLift));
    AddChildView(graphBg);

    ChannelOutput* out = GetOutputChannel(output);
    auto O = [out](int32_t id) { return out != nullptr ? out->FindParam(id) : nullptr; };
    graph = new XEQView("FreqRespGraph" + std::to_string(output + 1));
    graph->setBounds(kGraphArea);
    graph->SetBandCount(kBands);
    graph->SetLineWidth(kCurveWidth);
    graph->SetBallRadius(0);
    graph->SetCenterLine(false);
    graph->SetEnabled(false); // it only shows: no mouse input
    graph->SetBandOnPolarity(1);
    graph->SetDbRange(kInitialDbRange);
    graph->SetEnableParam(O(qx::OutputId::outputMute));
    graph->SetEnablePolarity(0); // drawn disabled while muted
    graph->SetOffsetParam(O(qx::OutputId::outputGain));
    graphs[size_t(output)] = graph;

    using qx::BandField;
    for (int j = 0; j < FreqRespParams::kInputs; ++j)
    {
        ChannelInput* in = GetInputChannel(j);
        auto I = [in](int32_t id) { return in != nullptr ? in->FindParam(id) : nullptr; };
        // The on/off parameter is left out here because it depends on the routing; BindInputs sets
        // it at the end of this method.
        for (int k = 0; k < FreqRespParams::kParametricBands; ++k)
        {
            const int b = ParametricBand(j, k);
            graph->SetBandParam(XEQView::kGain, I(qx::InputBandId(BandField::Gain, k)), b);
            graph->SetBandParam(XEQView::kFreq, I(qx::InputBandId(BandField::Freq, k)), b);
            graph->SetBandParam(XEQView::kQ, I(qx::InputBandId(BandField::Q, k)), b);
            // The unit's own type value is the draw type.
            graph->SetBandParam(XEQView::kType, I(qx::InputBandId(BandField::Type, k)), b);
        }
        for (int l = 0; l < FreqRespParams::kGraphicBands; ++l)
        {
            const int b = GraphicBand(j, l);
            graph->SetBandParam(XEQView::kGain, I(qx::InputGeqGainId(l)), b);
            // l starts at 0 but these names start at 1, so l = 0 reads CentreFreq1. The draw Q and
            // draw type are shared by all graphic bands.
            graph->SetBandParam(XEQView::kFreq, qx::win::Param("GEQFrequencies\\CentreFreq%d", l + 1), b);
            graph->SetBandParam(XEQView::kQ, params.Param(Id::GraphicDrawQ), b);
            graph->SetBandParam(XEQView::kType, params.Param(Id::GraphicDrawType), b);
        }
    }
    const int n = output + 1;
    const struct
    {
        int band;
        int32_t freqId;
        const char* q;
        const char* type;
    } crossover[2] = {{kCrossoverHighPass, qx::OutputId::hipassFreq, "crossover\\HPFQCh%d", "crossover\\HPFTypeCh%d"},
                      {kCrossoverLowPass, qx::OutputId::lopassFreq, "crossover\\LPFQCh%d", "crossover\\LPFTypeCh%d"}};
    // The frequency comes from the output group, Q and type from parameters named by the 1-based
    // output number, so the high-pass of output 0 uses HPFQCh1. Gain and on state are the same
    // parameters for both filters.
    for (const auto& c : crossover)
    {
        graph->SetBandParam(XEQView::kGain, params.Param(Id::CrossoverGain), c.band);
        graph->SetBandParam(XEQView::kFreq, O(c.freqId), c.band);
        graph->SetBandParam(XEQView::kQ, qx::win::Param(c.q, n), c.band);
        graph->SetBandParam(XEQView::kType, qx::win::Param(c.type, n), c.band);
        graph->SetBandParam(XEQView::kOn, params.Param(Id::CrossoverOn), c.band);
    }
    // OutputBandId is given band numbers from 1, unlike InputBandId, which takes k from 0; hence
    // the m + 1.
    for (int m = 0; m < FreqRespParams::kOutputBands; ++m)
    {
        const int b = kFirstOutputBand + m;
        graph->SetBandParam(XEQView::kGain, O(qx::OutputBandId(BandField::Gain, m + 1)), b);
        graph->SetBandParam(XEQView::kFreq, O(qx::OutputBandId(BandField::Freq, m + 1)), b);
        graph->SetBandParam(XEQView::kQ, O(qx::OutputBandId(BandField::Q, m + 1)), b);
        graph->SetBandParam(XEQView::kType, O(qx::OutputBandId(BandField::Type, m + 1)), b);
        graph->SetBandParam(XEQView::kOn, params.OutputBandState(output, m), b);
    }
    XParam* source = O(qx::OutputId::source);
    BindInputs(source != nullptr ? source->GetValue() : -1.0);

    AddChildView(graph);
}

// Switches an input's bands by swapping their on/off parameter: a routed input gets its band
// states, an unrouted one the shared BandOff. Gain, frequency, Q and type stay bound. The
// constructor does not watch source, so a new routing takes effect when this is called with the
// new value.
void FreqPanel::BindInputs(double source)
{
    if (graph == nullptr)
        return;
    XParam* off = params.Param(Id::BandOff);
    for (int j = 0; j < FreqRespParams::kInputs; ++j)
    {
        const bool routed = IsRouted(source, j);
        for (int k = 0; k < FreqRespParams::kParametricBands; ++k)
            graph->SetBandParam(XEQView::kOn, routed ? params.ParametricBandState(output, j, k) : off,
                                ParametricBand(j, k));
        for (int l = 0; l < FreqRespParams::kGraphicBands; ++l)
            graph->SetBandParam(XEQView::kOn, routed ? params.GraphicBandState(output, j, l) : off, GraphicBand(j, l));
    }
}

void FreqPanel::Watch(XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    // Listed before AddWatcher, so that a notification arriving during that call already passes
    // the test in ParamChanged.
    watched.push_back(param);
    param->AddWatcher(this, key, true);
}

void FreqPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr || std::find(watched.begin(), watched.end(), param) == watched.end())
    {
        XView::ParamChanged(code, param, key);
        return;
    }
    if (code == PN_DESTROYED)
    {
        // A destroyed parameter must leave the list, or a later one at the same address would be
        // taken for it.
        watched.erase(std::remove(watched.begin(), watched.end(), param), watched.end());
        return;
    }
    if (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED)
        return;
    if (OnMessageThread())
    {
        Changed(param, key);
        return;
    }
    // Graphs change only on the GUI thread.
    std::weak_ptr<bool> weak = alive;
    // The panel may be gone when the queued call runs, so the weak pointer and the flag are
    // checked before the panel is used.
    juce::MessageManager::callAsync([this, weak, param, key] {
        if (auto a = weak.lock(); a && *a)
            Changed(param, key);
    });
}

void FreqPanel::Changed(XParam* param, int32_t key)
{
    auto copy = [param](XParam* state) {
        if (state != nullptr)
            state->SetValueRaw(param->GetValue(), true);
    };
    if (key == kRangeKey)
    {
        ApplyRange();
        return;
    }
    if (key == kChEqKey)
    {
        // The output's own section bypass concerns this graph alone. An input's section bypass,
        // further down, marks all graphs, since one input can feed several outputs.
        if (graph != nullptr)
            graph->MarkAllBandsDirty();
        return;
    }
    if (key >= kOutputBandKey && key < kOutputBandKey + FreqRespParams::kOutputBands)
    {
        copy(params.OutputBandState(output, key - kOutputBandKey));
        ApplyRange();
        return;
    }
    if (key < kInputKey)
        return;
    const int input = (key - kInputKey) / 100;
    const int what = (key - kInputKey) % 100;
    if (what == kGraphicAll)
    {
        MarkAllGraphsDirty();
        ApplyRange();
    }
    else if (what == kParametricAll)
        MarkAllGraphsDirty();
    else if (what >= kGraphicBand && what < kGraphicBand + FreqRespParams::kGraphicBands)
    {
        // The state is written whether or not the input is routed here, so BindInputs can switch
        // to it later and find it current.
        copy(params.GraphicBandState(output, input, what - kGraphicBand));
        ApplyRange();
    }
    else if (what >= kParametricBand && what < kParametricBand + FreqRespParams::kParametricBands)
        copy(params.ParametricBandState(output, input, what - kParametricBand));
}

void FreqPanel::ApplyRange()
{
    XParam* toggle = params.Param(Id::dBRangeToggle);
    // A toggle of 0.5 or more chooses the narrow range; a lower value or a missing toggle gives
    // the wide one.
    const double range = toggle != nullptr && toggle->GetValue() >= 0.5 ? kNarrowDbRange : kWideDbRange;
    // One toggle sets the range of all rows, so they stay comparable. An entry is null once its
    // panel has been destroyed.
    for (XEQView* g : graphs)
        if (g != nullptr)
            g->SetDbRange(range);
}

void FreqPanel::MarkAllGraphsDirty()
{
    for (XEQView* g : graphs)
        if (g != nullptr)
            g->MarkAllBandsDirty();
}
