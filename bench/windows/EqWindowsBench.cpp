// The input graphic EQ window's graph area (both inputs' 41-band graphs over the grid): one
// fader step (a new gain, its draw Q following, the band recomputed, the sum of 41 bands, the
// area repainted), goal under 4 ms. The output EQ window's graph re-bound to another output
// and repainted, goal under 10 ms.
#include "gui/XColorDictionary.h"
#include "gui/XFontDictionary.h"
#include "gui/XImageManager.h"
#include "gui/XPict.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/graph/XEQView.h"
#include "windows/inputgeq/MasterGraphicEqWindow.h"
#include "windows/outputeq/ChannelEqWindow.h"
#include "windows/outputeq/OutputEqIds.h"
#include "windows/graph/QX1EQView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace {
const juce::Rectangle<int> kGraphArea{54, 49, 740, 301};
const juce::Rectangle<int> kOutputGraphArea{41, 58, 738, 312};

struct World
{
    World()
    {
        XImageManager::Get().InitImageSource(QX_SYSTEM_DIR, false);
        XImageManager::Get().AddSkin("QX1");
        LoadGlobalColors();
        XFontDictionary::Get().LoadFonts();
        inputs.push_back(std::make_unique<ChannelInput>("InputA"));
        inputs.push_back(std::make_unique<ChannelInput>("InputB"));
        for (int i = 1; i <= 6; ++i)
            outputs.push_back(std::make_unique<ChannelOutput>("Output" + std::to_string(i)));
        globals = std::make_unique<qx::GlobalParamGroups>();
        window = std::make_unique<MasterGraphicEqWindow>();
        window->ShowWindow(true); // builds the content
        // A shaped graphic EQ on both inputs, with the parametric overlay shown.
        for (int c = 0; c < 2; ++c)
            for (int m = 0; m < 31; ++m)
                GetInputChannel(c)
                    ->FindParam(qx::InputGeqGainId(m))
                    ->SetValueRaw(((m * 7) % 13 - 6) * (c == 0 ? 1 : -0.5), true);
        window->Params()->Param(2 /* ShowPEQ */)->SetValueRaw(1.0, true);
        outputWindow = std::make_unique<ChannelEqWindow>();
        outputWindow->ShowWindow(true);
        // Every output shaped differently.
        for (int n = 0; n < 6; ++n)
            for (int k = 1; k <= 5; ++k)
                GetOutputChannel(n)
                    ->FindParam(qx::OutputBandId(qx::BandField::Gain, k))
                    ->SetValueRaw((n + k) % 7 - 3, true);
    }
    void PaintOutputGraph()
    {
        juce::Graphics g(outputImage);
        g.setOrigin(-kOutputGraphArea.getPosition());
        g.reduceClipRegion(kOutputGraphArea);
        outputWindow->Background()->paintEntireComponent(g, false);
    }
    void PaintGraphArea()
    {
        juce::Graphics g(image);
        g.setOrigin(-kGraphArea.getPosition());
        g.reduceClipRegion(kGraphArea);
        window->Background()->paintEntireComponent(g, false);
    }
    static bool Standalone()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        return true;
    }
    bool standalone = Standalone();
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<std::unique_ptr<ChannelInput>> inputs;
    std::vector<std::unique_ptr<ChannelOutput>> outputs;
    std::unique_ptr<qx::GlobalParamGroups> globals;
    std::unique_ptr<MasterGraphicEqWindow> window;
    std::unique_ptr<ChannelEqWindow> outputWindow;
    juce::Image outputImage{juce::Image::ARGB, kOutputGraphArea.getWidth(), kOutputGraphArea.getHeight(), true};
    juce::Image image{juce::Image::ARGB, kGraphArea.getWidth(), kGraphArea.getHeight(), true};
};

World& TheWorld()
{
    static World* world = new World(); // kept to the end: channel groups are torn down in no order
    return *world;
}

// One fader step of graphic band 17 (1 kHz) of input A, as the fader's edit path sets it.
void BM_FaderStep(benchmark::State& state)
{
    World& w = TheWorld();
    XParam* gain = GetInputChannel(0)->FindParam(qx::InputGeqGainId(17));
    XEQView* graph = w.window->Graph(0);
    double step = 0;
    int recomputed = 0;
    for (auto _ : state)
    {
        step = step >= 1.0 ? 0.0 : step + 0.02;
        gain->SetNormalised(step, true);
        w.PaintGraphArea();
        recomputed = graph->Curves().lastRecomputedBands();
    }
    state.counters["bands_recomputed"] = recomputed;
    state.counters["draw_q"] = w.window->Params()->DrawQ(0, 17)->GetValue();
}
BENCHMARK(BM_FaderStep)->Unit(benchmark::kMillisecond);

// The output tab changes: the graph takes the next output's five bands, colours and focus, and
// the graph area repaints with every band computed for the new output.
void BM_RebindOutputGraph(benchmark::State& state)
{
    World& w = TheWorld();
    XParam* selected = w.outputWindow->Params()->Param(qx::OutputEqId::CurActiveChannel);
    int n = 0;
    for (auto _ : state)
    {
        n = (n + 1) % 6;
        selected->SetValue(n, true);
        w.PaintOutputGraph();
    }
    state.counters["bands_recomputed"] = w.outputWindow->Graph()->Curves().lastRecomputedBands();
}
BENCHMARK(BM_RebindOutputGraph)->Unit(benchmark::kMillisecond);
} // namespace
