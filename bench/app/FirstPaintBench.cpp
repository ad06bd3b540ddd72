// The main window's first paint at each zoom: the editor started without a unit, then the paint
// its first showing asks for, with every picture of the window decoded on the way (at 200 % the
// "@2x" ones). Goal: under 100 ms at 200 %.
// Needs a display: xvfb-run -a -s "-screen 0 2200x1700x24" build/release/bench/app/first_paint_bench
#include "app/QX1App.h"
#include "app/UiZoom.h"
#include "app/XMainWindow.h"
#include "device/LinkTiming.h"
#include "gui/dialogs/XDialog.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;

/** Private settings and device folders, the GUI library, dialogs answered at once. */
void Environment()
{
    if (gui)
        return;
    const juce::File scratch = juce::File::createTempFile("qx-first-paint");
    scratch.createDirectory();
    setenv("XDG_CONFIG_HOME", scratch.getChildFile("config").getFullPathName().toRawUTF8(), 1);
    scratch.getChildFile("devices").createDirectory();
    setenv("QX1_DEVICE_DIR", scratch.getChildFile("devices").getFullPathName().toRawUTF8(), 1);
    if (juce::JUCEApplicationBase::createInstance == nullptr)
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
    gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    qx::linkTiming() = qx::ShortLinkTiming();
    XApplication::ShutdownPauseMs = 0;
    XDialog::SetAnswerHook([](XDialog&) { return X_DIALOG_OK; });
}

void BM_MainWindowFirstPaint(benchmark::State& state)
{
    Environment();
    qx::app::UiZoom::SetCommandLineZoom(int(state.range(0)));
    for (auto _ : state)
    {
        // As the program starts: the device link waits for the main window's first paint.
        QX1App::StartLinkImmediately = false;
        auto app = std::make_unique<QX1App>();
        app->initialise("");
        juce::ComponentPeer* peer = app->Window() != nullptr ? app->Window()->getPeer() : nullptr;
        if (peer == nullptr)
        {
            state.SkipWithError("no main window (no display?)");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        peer->performAnyPendingRepaintsNow();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        app->shutdown();
    }
    qx::app::UiZoom::SetCommandLineZoom(std::nullopt);
}
BENCHMARK(BM_MainWindowFirstPaint)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace

// The GUI library ends before the program's static objects do (as the test programs end it).
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gui.reset();
    return 0;
}
