// monitor: the unit's meters and its display as text, until interrupted.

#include "Commands.h"
#include "DisplayText.h"
#include "UnitSession.h"

#include "device/DeviceSession.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/display/UnitDisplayImage.h"
#include "device/sync/LinkParams.h"

#include <atomic>
#include <chrono>
#include <csignal>

namespace lp = qx::linkparams;

namespace qx::ctl {
namespace {

// Shared between the signal handler and the loop in monitor, hence atomic. The handler does
// nothing but store, as little else is allowed inside a signal handler.
std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int) { g_interrupted.store(true); }

struct Meter
{
    XString label;
    XString path;
};

// The order here is the order on the screen. The 14 meters fill three rows of four and leave two
// for a last, shorter row.
XList<Meter> meters()
{
    XList<Meter> m{{"In A", "InputA\\inputMeter"}, {"In B", "InputB\\inputMeter"}};
    for (int i = 1; i <= 6; ++i)
        m.push_back({"Out " + std::to_string(i), "Output" + std::to_string(i) + "\\outputMeter"});
    for (int i = 1; i <= 6; ++i)
        m.push_back({"GR " + std::to_string(i), "Output" + std::to_string(i) + "\\gainReduction"});
    return m;
}

void frame(Context& ctx, qx::UnitDisplayImage& display, bool terminal)
{
    const XList<XString> screen = DisplayAsText(display);
    if (ctx.out.json())
    {
        // JSON is keyed by parameter path and carries the numbers, while the text screen uses the
        // short labels and the value texts.
        juce::var m = JsonObject();
        for (const Meter& meter : meters())
            JsonSet(m, meter.path.c_str(), lp::Value(meter.path.c_str()));
        juce::var rows = juce::var(juce::Array<juce::var>());
        for (const XString& row : screen)
            rows.append(juce::var(juce::String::fromUTF8(row.c_str())));
        juce::var doc = JsonObject();
        JsonSet(doc, "meters", m);
        JsonSet(doc, "display", rows);
        ctx.out.emit(doc);
        return;
    }
    // Moves the cursor home and clears the screen, so that each frame replaces the one before. The
    // frame is gathered in one string and written by raw, since line would show these escape
    // sequences as text.
    XString text = terminal ? "\x1b[H\x1b[2J" : "";
    for (const XString& row : screen)
        text += row + "\n";
    XString line;
    int column = 0;
    for (const Meter& meter : meters())
    {
        line += Pad(meter.label + " " + lp::Text(meter.path.c_str()), 18);
        if (++column % 4 == 0)
        {
            text += line + "\n";
            line.clear();
        }
    }
    // Writes the row that the loop left unfinished because its number of meters is not a multiple
    // of four.
    if (!line.empty())
        text += line + "\n";
    ctx.out.raw(text + "\n");
}

void monitor(Context& ctx)
{
    const int interval = ctx.inv.intValue("--interval", 250, 20, 60000);
    const int count = ctx.inv.intValue("--count", 0, 0, 1000000);
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read);
    qx::UnitDisplayImage& display = unit.watcher().display();
    const bool terminal = !ctx.out.json() && ctx.out.progressVisible();

    // Cleared before the handlers go in, so that a signal arriving right after is not lost. Until
    // then the earlier handlers stay in force, also while the session connects.
    g_interrupted = false;
    auto* previousInt = std::signal(SIGINT, onInterrupt);
    auto* previousTerm = std::signal(SIGTERM, onInterrupt);
    int shown = 0;
    // A count of 0 runs until a signal. Each pass waits first and draws afterwards, so "--count 4
    // --interval 250" shows its first frame after about 250 ms and ends after about a second.
    while (!g_interrupted.load() && (count == 0 || shown < count))
    {
        // The unit's messages are handled during this wait, which is what keeps the meters and the
        // display current. A signal ends the wait early; one last frame is still drawn before the
        // loop condition sees the flag.
        unit.pumpUntil([] { return g_interrupted.load(); }, interval);
        if (!unit.device().linkUp())
        {
            // The handlers are put back by hand on this way out too, because the throw skips the
            // lines after the loop.
            std::signal(SIGINT, previousInt);
            std::signal(SIGTERM, previousTerm);
            throw CommandError("the unit went away");
        }
        frame(ctx, display, terminal);
        ++shown;
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
}

} // namespace

void AddMonitorCommands(XList<CommandSpec>& t)
{
    t.push_back({"monitor",
                 "",
                 "live meters and the unit's display as text, until interrupted",
                 "Redraws the unit's display (two pixels per character each way) and the meters of both\n"
                 "inputs and six outputs every interval; Ctrl+C ends. With --json one document per frame:\n"
                 "{\"meters\": {PATH: value}, \"display\": [rows]}.",
                 0,
                 0,
                 {{"--interval", "MS", "time between frames (default 250)"}, {"--count", "N", "stop after N frames"}},
                 monitor});
}

} // namespace qx::ctl
