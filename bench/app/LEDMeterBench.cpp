// The front panel's meters under the unit's meter traffic: what one refresh of every meter
// costs when the levels move and when they stay put (no repaint is asked then).
#include "gui/XImageManager.h"
#include "gui/controls/XControl.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/ParamTree.h"
#include "windows/front/QX1Panel.h"
#include "windows/front/XLEDMeter.h"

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
        window.setUsingNativeTitleBar(true);
        panel = std::make_unique<QX1Panel>(nullptr);
        window.setContentNonOwned(panel.get(), true);
        window.setVisible(true);
        for (const char* in : {"InputA", "InputB"})
            meters.push_back(::FindParam("%s\\inputMeter", in));
        for (int k = 1; k <= 6; ++k)
            meters.push_back(::FindParam("Output%d\\outputMeter", k));
    }
    // Counted as a stand-alone application, the GUI library reports X errors instead of
    // ending the process (a bare X server lacks a window manager's atoms).
    static bool Standalone()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        return true;
    }
    bool standalone = Standalone();
    juce::ScopedJuceInitialiser_GUI gui;
    juce::DocumentWindow window{"meters", juce::Colours::black, 0, true};
    qx::ParamTree tree;
    std::unique_ptr<QX1Panel> panel;
    std::vector<XParam*> meters;
};

World& TheWorld()
{
    static World* world = new World(); // kept to the end: channel groups are torn down in no order
    return *world;
}

// The meters are on screen: a changed count asks for a repaint of its light column.
void BM_MetersMoving(benchmark::State& state)
{
    World& w = TheWorld();
    double level = -60;
    for (auto _ : state)
    {
        level = level > -3 ? -60 : level + 7;
        for (XParam* p : w.meters)
            p->SetValueRaw(level, true);
        benchmark::DoNotOptimize(XControl::RefreshPendingControls());
    }
}
BENCHMARK(BM_MetersMoving);

void BM_MetersSteady(benchmark::State& state)
{
    World& w = TheWorld();
    const int before = w.panel->InputMeter(0)->RepaintRequests();
    int flip = 0;
    for (auto _ : state)
    {
        // Within one segment: the values change, what the meters show does not.
        const double level = (flip ^= 1) ? -30.0 : -29.5;
        for (XParam* p : w.meters)
            p->SetValueRaw(level, true);
        benchmark::DoNotOptimize(XControl::RefreshPendingControls());
    }
    state.counters["repaints"] = w.panel->InputMeter(0)->RepaintRequests() - before;
}
BENCHMARK(BM_MetersSteady);
} // namespace
