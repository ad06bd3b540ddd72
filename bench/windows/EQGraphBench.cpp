// The input parametric EQ window's graph area (738 x 312, both inputs' graphs over the grid):
// one step of a ball drag (a new parameter value, the dragged band recomputed, the sum, the
// area repainted) and the first paint of both graphs with every band to compute. Goals: a drag
// step under 4 ms, the first paint under 10 ms.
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
#include "windows/graph/QX1EQView.h"
#include "windows/inputpeq/InputPEQWindow.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace {
const juce::Rectangle<int> kGraphArea{41, 58, 738, 312};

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
        window = std::make_unique<InputPEQWindow>();
        window->ShowWindow(true); // builds the content
        // A shaped equaliser on both inputs, as a real preset has.
        const double gains[10] = {0, 4, -3, 6, -8, 2, 5, -4, 3, -2};
        for (int c = 0; c < 2; ++c)
            for (int k = 1; k < 10; ++k)
                GetInputChannel(c)
                    ->FindParam(qx::InputBandId(qx::BandField::Gain, k))
                    ->SetValueRaw(gains[k] * (c == 0 ? 1 : -0.5), true);
    }
    /** Paints the graph area as the window's repaint does: the picture and whatever views lie
        over that rectangle. */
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
    std::unique_ptr<InputPEQWindow> window;
    juce::Image image{juce::Image::ARGB, kGraphArea.getWidth(), kGraphArea.getHeight(), true};
};

World& TheWorld()
{
    static World* world = new World(); // kept to the end: channel groups are torn down in no order
    return *world;
}

// One drag step of band 3 of input A: the frequency and gain move (as the pointer does), the
// band is recomputed on top of the kept sum of the others, and the area repaints.
void BM_DragStep(benchmark::State& state)
{
    World& w = TheWorld();
    XParamGroup* in = GetInputChannel(0);
    XParam* freq = in->FindParam(qx::InputBandId(qx::BandField::Freq, 3));
    XParam* gain = in->FindParam(qx::InputBandId(qx::BandField::Gain, 3));
    QX1EQView* graph = w.window->Graph(0);
    double step = 0;
    int recomputed = 0;
    for (auto _ : state)
    {
        step = step >= 1.0 ? 0.0 : step + 0.01;
        freq->SetNormalised(0.2 + 0.6 * step, true);
        gain->SetNormalised(0.3 + 0.4 * step, true);
        w.PaintGraphArea();
        recomputed = graph->Curves().lastRecomputedBands();
    }
    state.counters["bands_recomputed"] = recomputed;
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

// Both graphs with every band to design and evaluate, then the whole area painted.
void BM_FirstPaintBothGraphs(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int c = 0; c < 2; ++c)
        {
            // A band count change marks every band to be computed again.
            w.window->Graph(c)->SetBandCount(9);
            w.window->Graph(c)->SetBandCount(10);
        }
        state.ResumeTiming();
        w.PaintGraphArea();
    }
}
BENCHMARK(BM_FirstPaintBothGraphs)->Unit(benchmark::kMillisecond);
} // namespace
