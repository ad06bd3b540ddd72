// The frequency response window: a change of one input band recomputes and repaints every row
// it reaches (all six outputs fed by the input: six 89-band graphs of 602 x 67 pixels), goal
// under 15 ms.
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
#include "windows/crossover/CrossoverParams.h"
#include "windows/freqresp/FreqResponseWindow.h"
#include "windows/graph/XEQView.h"
#include "windows/inputgeq/GraphicEqParams.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace {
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
        crossover = std::make_unique<CrossoverParams>();
        graphic = std::make_unique<GraphicEqParams>();
        // Every output fed by both inputs, with a shaped chain: parametric and graphic bands on
        // both inputs, crossovers and output bands.
        for (int j = 0; j < 2; ++j)
        {
            ChannelInput& in = *GetInputChannel(j);
            for (int k = 1; k < 10; ++k)
            {
                in.FindParam(qx::InputBandId(qx::BandField::Gain, k))->SetValueRaw((k % 5 - 2) * 2.5, true);
                in.FindParam(qx::InputBandId(qx::BandField::Bypass, k))->SetValueRaw(0, true);
            }
            for (int l = 0; l < 31; ++l)
                in.FindParam(qx::InputGeqGainId(l))->SetValueRaw((l * 7) % 13 - 6, true);
        }
        for (int n = 0; n < 6; ++n)
        {
            ChannelOutput& out = *GetOutputChannel(n);
            out.FindParam(qx::OutputId::source)->SetValueRaw(2, true);
            out.FindParam(qx::OutputId::hipassTypeQ)->SetValueRaw(11 + n % 6, true);
            out.FindParam(qx::OutputId::lopassTypeQ)->SetValueRaw(12 + n % 6, true);
            for (int m = 1; m <= 5; ++m)
                out.FindParam(qx::OutputBandId(qx::BandField::Gain, m))->SetValueRaw((n + m) % 7 - 3, true);
        }
        window = std::make_unique<FreqResponseWindow>();
        window->ShowWindow(true); // builds the rows
        Paint();
    }
    void Paint()
    {
        juce::Graphics g(image);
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
    std::unique_ptr<CrossoverParams> crossover;
    std::unique_ptr<GraphicEqParams> graphic;
    std::unique_ptr<FreqResponseWindow> window;
    juce::Image image{juce::Image::ARGB, 800, 578, true};
};

World& TheWorld()
{
    static World* world = new World(); // kept to the end: channel groups are torn down in no order
    return *world;
}

// One step of input A's band 4 gain, as a fader or the unit sets it; then the window repaints
// (all six rows: graphs, meters, faders and their backgrounds).
void BM_InputBandChangeRepaintsEveryRow(benchmark::State& state)
{
    World& w = TheWorld();
    XParam* gain = GetInputChannel(0)->FindParam(qx::InputId::Band4Gain);
    double step = 0;
    int recomputed = 0;
    for (auto _ : state)
    {
        step = step >= 1.0 ? 0.0 : step + 0.02;
        gain->SetNormalised(step, true);
        w.Paint();
        recomputed = 0;
        for (int n = 0; n < 6; ++n)
            recomputed += w.window->Graph(n)->Curves().lastRecomputedBands();
    }
    state.counters["bands_recomputed"] = recomputed;
}
BENCHMARK(BM_InputBandChangeRepaintsEveryRow)->Unit(benchmark::kMillisecond);

// The same change with the rows' graphs only (no other row pieces painted).
void BM_InputBandChangeGraphsOnly(benchmark::State& state)
{
    World& w = TheWorld();
    XParam* gain = GetInputChannel(0)->FindParam(qx::InputId::Band4Gain);
    juce::Image graphImage(juce::Image::ARGB, 602, 67, true);
    double step = 0;
    for (auto _ : state)
    {
        step = step >= 1.0 ? 0.0 : step + 0.02;
        gain->SetNormalised(step, true);
        for (int n = 0; n < 6; ++n)
        {
            juce::Graphics g(graphImage);
            w.window->Graph(n)->paintEntireComponent(g, false);
        }
    }
}
BENCHMARK(BM_InputBandChangeGraphsOnly)->Unit(benchmark::kMillisecond);
} // namespace
