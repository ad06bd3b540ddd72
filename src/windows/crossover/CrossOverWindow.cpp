/*
 * Draws the crossover responses of six outputs over each other, with an editing panel for each
 * output below. The constructor finds and watches the parameters, while Build creates the views
 * later, so notifications can arrive before there are graphs and the code that updates them tests
 * for null. ParamChanged handles units, dB range and colours itself and passes other notifications
 * to SubWindow. The filter shapes come from the CrossoverParams object, whose draw parameters are
 * bound to the graphs.
 */
#include "windows/crossover/CrossOverWindow.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "params/XParam.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/SkinImages.h"
#include "windows/base/WindowWidgets.h"
#include "windows/crossover/CrossoverParams.h"
#include "windows/crossover/XOverPanel.h"
#include "windows/graph/XEQView.h"
#include "windows/graph/XEQViewBg.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int kPanelLeft = 13, kPanelPitch = 131, kPanelTop = 229;
const juce::Rectangle<int> kGraphArea{33, 10, 760, 190};
// The label strip of the graph background sits 2 pixels higher than its default gap puts it,
// on the background's strip.
constexpr int kLabelStripLift = 2;
constexpr uint32_t kCurveWidth = 2;
} // namespace

CrossOverWindow::CrossOverWindow()
    : SubWindow(kTitle, "xover\\CrossoverBg.png"), params(std::make_unique<CrossoverParams>())
{
    units = GetAppParam(qx::AppId::XOverDelayUnits);
    rangeParam = params->DbRange();
    config = GetPresetParam(qx::PresetId::CurrentConfig);
    for (int i = 0; i < kOutputs; ++i)
        colours[i] = GetPresetParam(qx::PresetId::ColorChan1 + i);
    units->AddWatcher(this, 0, false);
    rangeParam->AddWatcher(this, 0, false);
    config->AddWatcher(this, 0, false);
    for (XParam* c : colours)
        c->AddWatcher(this, 0, false);
}

// Drops the subscriptions without going through the stored pointers, so no notification can reach
// a destroyed window.
CrossOverWindow::~CrossOverWindow() { XParam::RemoveWatcherEverywhere(this); }

void CrossOverWindow::ToggleDbRange()
{
    // wideNext names the setting to use next, not the current one. It starts true, so the first
    // press gives the wide range, and the initial 24 does not come back.
    dbRange = wideNext ? kWideDbRange : kNarrowDbRange;
    wideNext = !wideNext;
    // Before the first showing there are no graphs, but dbRange is kept and BuildGraphs gives it
    // to each new one.
    for (XEQView* g : graphs)
        if (g != nullptr)
            g->SetDbRange(dbRange);
}

void CrossOverWindow::ApplyColours()
{
    for (int i = 0; i < kOutputs; ++i)
    {
        if (graphs[i] == nullptr)
            continue;
        const double v = colours[i]->GetValue();
        // The value is a colour index from 0; if it is out of range or not finite, the output
        // falls back to its own index. For i = 2, a value of 4 selects "outputColor5" and a value
        // of 9 selects "outputColor3".
        const int c = std::isfinite(v) && v >= 0.0 && v < kOutputs ? int(v) : i;
        char key[32];
        std::snprintf(key, sizeof key, "outputColor%d", c + 1);
        const juce::Colour colour = qx::win::Colour(key, juce::Colours::white);
        graphs[i]->SetCurveColor({colour.getRed(), colour.getGreen(), colour.getBlue(), 255});
    }
}

void CrossOverWindow::BuildGraphs(XView& parent)
{
    graphBg = new XEQViewBg(kGraphArea.withTrimmedBottom(kLabelStripLift));
    parent.AddChildView(graphBg);
    for (int i = 0; i < kOutputs; ++i)
    {
        const int n = i + 1;
        ChannelOutput* out = GetOutputChannel(i);
        // Gives null for a missing output, so its graph is still built and graphs[i] is filled for
        // every index.
        auto P = [out](int32_t id) { return out != nullptr ? out->FindParam(id) : nullptr; };
        auto* g = new XEQView("CrossoverGraph" + std::to_string(n));
        // All graphs share one area, so a later output's curve lies above an earlier one's.
        g->setBounds(kGraphArea);
        g->SetBandCount(2);
        // Band 0 the high-pass, band 1 the low-pass filter, both at a constant 0 dB and on.
        const std::pair<XParam*, XParam*> bandParams[2] = {{params->HighPassQ(n), params->HighPassType(n)},
                                                           {params->LowPassQ(n), params->LowPassType(n)}};
        const int32_t freqIds[2] = {qx::OutputId::hipassFreq, qx::OutputId::lopassFreq};
        for (int band = 0; band < 2; ++band)
        {
            g->SetBandParam(XEQView::kOn, params->ConstantOn(), band);
            g->SetBandParam(XEQView::kGain, params->ConstantGain(), band);
            // The frequency is bound straight to the output's parameter, while Q and type come
            // from draw parameters that CrossoverParams works out from the output's type value.
            g->SetBandParam(XEQView::kFreq, P(freqIds[band]), band);
            g->SetBandParam(XEQView::kQ, bandParams[band].first, band);
            g->SetBandParam(XEQView::kType, bandParams[band].second, band);
        }
        g->SetBandOnPolarity(0);
        g->SetEnableParam(P(qx::OutputId::outputMute));
        g->SetEnablePolarity(0); // drawn disabled while muted
        g->SetOffsetParam(P(qx::OutputId::outputGain));
        g->SetBallRadius(0);
        g->SetLineWidth(kCurveWidth);
        g->SetCenterLine(false);
        g->SetDbRange(dbRange);
        // The graphs only show; the panels edit.
        g->setInterceptsMouseClicks(false, false);
        parent.AddChildView(g);
        graphs[i] = g;
    }
    // Colour changes before this point found no graphs to take them, so the current colours are
    // applied once the pointers are set.
    ApplyColours();
}

// Tells notifications apart by the parameter's address, since the subscriptions made here share
// key 0.
void CrossOverWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        if (param == units)
        {
            // A new unit alters how a delay is shown, not the delay itself, so the delay
            // parameters are asked to notify again.
            params->RenotifyDelays();
            return;
        }
        // The parameter's value is not read: an edit flips the range, and a plain change is
        // dropped.
        if (param == rangeParam)
        {
            // Each press alternates 25.5 and 12.75 dB, starting from the initial 24.
            if (code == PN_VALUE_EDITED)
                ToggleDbRange();
            return;
        }
    }
    if (param != nullptr && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        // A switch of the current configuration is treated like a change of all six colours.
        bool colourChange = param == config;
        for (XParam* c : colours)
            colourChange = colourChange || param == c;
        if (colourChange)
        {
            // callAsync moves the work to the message thread, where ApplyColours has to run. The
            // SafePointer becomes null if the window is deleted before then, and the queued call
            // does nothing.
            juce::Component::SafePointer<CrossOverWindow> safe(this);
            juce::MessageManager::callAsync([safe] {
                if (safe != nullptr)
                    safe->ApplyColours();
            });
            return;
        }
    }
    if (code == PN_DESTROYED && (param == units || param == rangeParam))
    {
        (param == units ? units : rangeParam) = nullptr;
        return;
    }
    SubWindow::ParamChanged(code, param, key);
}

void CrossOverWindow::Build()
{
    XView& bg = *Background();
    // The graphs go in first, so the compare text placed over their area further down is drawn
    // above them.
    BuildGraphs(bg);
    rangeButton = qx::win::AddImageButton(bg, "DbRange", "buttons\\btnEqRange24Medium.png",
                                          "buttons\\btnEqRange12Medium.png", rangeParam, 11, 7);
    rangeButton->setTooltip("dB range toggle");

    for (int i = 0; i < kOutputs; ++i)
    {
        // Panels count from 0 and Delay from 1. Delay returns null outside 1 ... 6, so the
        // dereference relies on i + 1 staying in that range.
        panels[i] = new XOverPanel(i, *params->Delay(i + 1), units);
        panels[i]->setTopLeftPosition(kPanelLeft + kPanelPitch * i, kPanelTop);
        bg.AddChildView(panels[i]);
    }
    unitsDropDown = qx::win::AddDropDown(bg, "DelayUnits", {660, 610, 129, 27}, "widget\\DropDown.png", "medium",
                                         qx::win::Colour("windowLabel", juce::Colour(200, 200, 204)), units);

    bg.AddChildView(new CompareModeText({560, 14, 220, 24}));
    auto* bottom = new CompareModeText({13, 600, 400, 40});
    if (XFont* medium = qx::win::Font("medium"))
        bottom->SetFont(medium);
    bg.AddChildView(bottom);

    // Comes last so that the panels and the units drop-down are in place when the delays notify.
    params->RenotifyDelays();
}
