// A value field showing its parameter: one change of the value (the refresh of the control and
// the field's repaint), with the field at rest and with the field holding the keyboard (its
// text editor in, the new text selected for replacement).
#include "gui/XFont.h"
#include "gui/controls/XControl.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace {
struct World
{
    World()
    {
        ParamDesc d;
        d.type = PT_LEVEL_DB;
        d.min = -100.0;
        d.max = 6.0;
        d.def = -20.0;
        d.steps = 213;
        level = std::make_unique<FloatParam>(&d);
        window.setOpaque(true);
        window.setBounds(40, 40, 240, 80);
        window.setWantsKeyboardFocus(true);
        window.addToDesktop(0);
        window.setVisible(true);
        XMessage m;
        m.AddPointer("font", &font);
        field.Configure(m);
        field.setBounds(10, 10, 120, 24);
        window.addAndMakeVisible(field);
        field.SetParam(level.get());
    }
    static bool Standalone()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        return true;
    }
    bool standalone = Standalone();
    juce::ScopedJuceInitialiser_GUI gui;
    XFont font{"arial", 10};
    std::unique_ptr<FloatParam> level;
    juce::Component window;
    XTextEditView field{"field"};
};

void Change(benchmark::State& state, bool focused)
{
    World world;
    if (focused)
    {
        world.window.toFront(true);
        world.field.BeginEditing();
    }
    juce::Image image(juce::Image::ARGB, world.window.getWidth(), world.window.getHeight(), true);
    double db = -40.0;
    for (auto _ : state)
    {
        db = db >= 0.0 ? -40.0 : db + 0.5;
        world.level->SetValue(db, true);
        XControl::RefreshPendingControls();
        juce::Graphics g(image);
        world.window.paintEntireComponent(g, true);
    }
    world.window.removeAllChildren();
}

void BM_FieldValueChangeAtRest(benchmark::State& state) { Change(state, false); }
void BM_FieldValueChangeWithTheKeyboard(benchmark::State& state) { Change(state, true); }
} // namespace

BENCHMARK(BM_FieldValueChangeAtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldValueChangeWithTheKeyboard)->Unit(benchmark::kMicrosecond);
