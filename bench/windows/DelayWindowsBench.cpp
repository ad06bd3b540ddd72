// The editor windows under a user's hand: one drag step of a delay speaker in the output
// delay window (the delay set, its five unit values converted, the controls refreshed, the
// ruler and the slider repainted), and the crossover window's six graphs repainted after an
// output's gain changed.
#include "gui/XColorDictionary.h"
#include "gui/XFontDictionary.h"
#include "gui/XImageManager.h"
#include "gui/controls/XControl.h"
#include "gui/XPict.h"
#include "gui/controls/XSlider.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "windows/crossover/CrossOverWindow.h"
#include "windows/delay/ChannelDelayWindow.h"
#include "windows/delay/QX1DelayGraph.h"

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
        window.setUsingNativeTitleBar(true);
        root.setSize(900, 520);
        window.setContentNonOwned(&root, true);
        delays = std::make_unique<ChannelDelayWindow>();
        crossover = std::make_unique<CrossOverWindow>();
        root.addChildComponent(*delays);
        root.addChildComponent(*crossover);
        window.setVisible(true);
        delays->ShowWindow(true);
        crossover->ShowWindow(true);
    }
    static bool Standalone()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        return true;
    }
    bool standalone = Standalone();
    juce::ScopedJuceInitialiser_GUI gui;
    juce::DocumentWindow window{"bench", juce::Colours::black, 0, true};
    juce::Component root;
    std::vector<std::unique_ptr<ChannelInput>> inputs;
    std::vector<std::unique_ptr<ChannelOutput>> outputs;
    std::unique_ptr<qx::GlobalParamGroups> globals;
    std::unique_ptr<ChannelDelayWindow> delays;
    std::unique_ptr<CrossOverWindow> crossover;
};

World& TheWorld()
{
    static World* world = new World(); // kept to the end: channel groups are torn down in no order
    return *world;
}

// One drag step in metres: the new delay through the edit path, its unit values, the
// controls' refresh and the repaint of the ruler and the dragged speaker's row.
void BM_DelayDragStep(benchmark::State& state)
{
    World& w = TheWorld();
    ::FindParam("global\\OutDelayUnits")->SetValueRaw(4, true);
    XParam* delay = ::FindParam("Output3\\delayTime");
    XSlider* slider = w.delays->Slider(2);
    QX1DelayGraph* ruler = w.delays->Ruler();
    juce::Component* bg = ruler->getParentComponent();
    const auto area = ruler->getBounds().getUnion(slider->getBounds());
    juce::Image image(juce::Image::ARGB, bg->getWidth(), bg->getHeight(), true);
    double ms = -200;
    for (auto _ : state)
    {
        ms = ms >= 680 ? -200 : ms + 1.5;
        delay->SetValue(ms, true);
        XControl::RefreshPendingControls();
        juce::Graphics g(image);
        g.reduceClipRegion(area);
        bg->paintEntireComponent(g, true);
    }
}
BENCHMARK(BM_DelayDragStep)->Unit(benchmark::kMicrosecond);

// An output's gain moved (its graph's offset): the six crossover graphs drawn over each other
// are repainted, each 760 x 190 with its two filter bands.
void BM_CrossoverGainRepaint(benchmark::State& state)
{
    World& w = TheWorld();
    for (int n = 1; n <= 6; ++n)
    {
        ::FindParam("Output%d\\hipassTypeQ", n)->SetValueRaw(17, true);
        ::FindParam("Output%d\\lopassTypeQ", n)->SetValueRaw(16, true);
        ::FindParam("Output%d\\hipassFreq", n)->SetValueRaw(100.0 * n, true);
        ::FindParam("Output%d\\lopassFreq", n)->SetValueRaw(1500.0 * n, true);
    }
    XParam* gain = ::FindParam("Output3\\outputGain");
    juce::Component* bg = w.crossover->Background();
    const juce::Rectangle<int> graphArea(33, 10, 760, 190);
    juce::Image image(juce::Image::ARGB, bg->getWidth(), bg->getHeight(), true);
    double db = -12;
    for (auto _ : state)
    {
        db = db >= 6 ? -12 : db + 0.5;
        gain->SetValue(db, true);
        XControl::RefreshPendingControls();
        juce::Graphics g(image);
        g.reduceClipRegion(graphArea);
        bg->paintEntireComponent(g, true);
    }
}
BENCHMARK(BM_CrossoverGainRepaint)->Unit(benchmark::kMicrosecond);
} // namespace
