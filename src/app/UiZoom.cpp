/*
 * Picks a zoom step from the command line, the settings or the desktop and turns it into the GUI
 * library's global factor and the image manager's pixel scale. A start goes through StartZoom to
 * Apply; a menu choice goes through Choose, which saves it and then uses the same Apply. The
 * command line's zoom is shared by the whole process and has to be set before ApplyAtStart reads
 * it.
 */
#include "app/UiZoom.h"

#include "app/WindowFit.h"

#include "gui/ViewHost.h"
#include "gui/XImageManager.h"
#include "platform/SettingsRegistry.h"
#include "runtime/PrintableText.h"
#include "runtime/XLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace qx::app {
namespace {
std::optional<int> gCommandLineZoom;
constexpr const char* kValueName = "uiZoom";

bool IsStep(int percent)
{
    for (int step : UiZoom::kSteps)
        if (step == percent)
            return true;
    return false;
}

// The whole text has to be a finite number: "150x", "inf" and an empty text give nullopt. strtod
// skips leading blanks but not trailing ones, so callers trim the end.
std::optional<double> Number(const XString& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/** The scale the GUI library applies by itself on the main display (from the desktop's
    settings or the monitor's size), apart from its global factor. */
double PlatformScale()
{
    auto& desktop = juce::Desktop::getInstance();
    const auto* display = desktop.getDisplays().getPrimaryDisplay();
    const double global = desktop.getGlobalScaleFactor();
    if (display == nullptr || display->scale <= 0.0 || global <= 0.0)
        return 1.0;
    // The display's scale includes the global factor; dividing it out keeps repeated zoom changes
    // from building on each other. A display scale of 3 under a global factor of 1.5 gives 2.
    return display->scale / global;
}

/** window moved the least that keeps it on the screen it is on (see WindowFit::Into). */
juce::Rectangle<int> KeptOnScreen(juce::Rectangle<int> window)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(window);
    return display != nullptr ? WindowFit::Into(window, display->userArea) : window;
}
} // namespace

std::optional<int> UiZoom::Parse(const XString& text)
{
    XString number = text;
    const bool percentSign = !number.empty() && number.back() == '%';
    if (percentSign)
        number.pop_back();
    const auto value = Number(number);
    if (!value || *value <= 0.0)
        return std::nullopt;
    // A factor (1.5) or a percentage (150); "%" always means a percentage.
    const double percent = (!percentSign && *value < 10.0) ? *value * 100.0 : *value;
    // The tolerance only absorbs floating-point error from the multiplication: 1.25 becomes 125,
    // while 150.4 rounds to 150 but is refused for the 0.4 left over.
    const int rounded = int(std::lround(percent));
    if (std::fabs(percent - rounded) > 1e-6 || !IsStep(rounded))
        return std::nullopt;
    return rounded;
}

int UiZoom::NearestStep(double factor)
{
    // The strict comparison keeps the smaller step on a tie: 1.125 lies 12.5 from both 100 and 125
    // and gives 100.
    int best = kSteps[0];
    for (int step : kSteps)
        if (std::fabs(step - factor * 100.0) < std::fabs(best - factor * 100.0))
            best = step;
    return best;
}

std::optional<double> UiZoom::XftDpiFrom(const XString& resources)
{
    std::istringstream lines(resources);
    std::string line;
    std::optional<double> dpi;
    while (std::getline(lines, line))
    {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        if (name != "Xft.dpi")
            continue;
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r");
        // An entry of blanks only has no first character to cut from, so it becomes an empty text,
        // which Number refuses.
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        const auto number = Number(value);
        // The database's last entry of a name is the one in force.
        dpi = number && *number > 0.0 ? number : std::nullopt;
    }
    return dpi;
}

std::optional<double> UiZoom::DesktopScale(const char* gdkScale, std::optional<double> xftDpi)
{
    if (gdkScale != nullptr)
        if (const auto scale = Number(gdkScale); scale && *scale > 0.0)
            return *scale;
    // 96 dpi is a scale of 1, so 144 gives 1.5.
    if (xftDpi && *xftDpi > 0.0)
        return *xftDpi / 96.0;
    return std::nullopt;
}

void UiZoom::SetCommandLineZoom(std::optional<int> percent) { gCommandLineZoom = percent; }

std::optional<int> UiZoom::CommandLineZoom() { return gCommandLineZoom; }

UiZoom::UiZoom(SettingsRegistry& s, const XString& prefsKey) : settings(s), key(prefsKey) {}

int UiZoom::Remembered() const
{
    const int value = settings.readNumber(key, kValueName, 0);
    // A stored number that is not a step, such as 110, counts as no choice at all.
    return IsStep(value) ? value : 0;
}

int UiZoom::StartZoom() const
{
    // Nothing found here is written back, so a run with "--scale" leaves the remembered choice as
    // it was.
    if (gCommandLineZoom && IsStep(*gCommandLineZoom))
        return *gCommandLineZoom;
    if (const int remembered = Remembered(); remembered != 0)
        return remembered;
    if (const auto desktop = DesktopScale(std::getenv("GDK_SCALE"), ReadXftDpi()))
        return NearestStep(*desktop);
    return NearestStep(PlatformScale());
}

void UiZoom::ApplyAtStart()
{
    current = StartZoom();
    Apply(current);
}

void UiZoom::Choose(int percent)
{
    if (!IsStep(percent))
        return;
    // Saved before the comparison with the current zoom, so choosing the step already in force
    // still remembers it, for instance one that came from "--scale".
    if (!settings.writeNumber(key, kValueName, percent))
    {
        // The zoom still applies; only the next start will not know it.
        LogError("Zoom %d%% could not be saved in \"%s\"", percent, qx::PrintableText(settings.file()).c_str());
        qx::gui::ShowStatus("Zoom " + std::to_string(percent) +
                            "% applies to this run only (the settings file could not be written)");
    }
    if (percent == current)
        return;
    current = percent;
    Apply(percent);
}

void UiZoom::Apply(int percent)
{
    auto& desktop = juce::Desktop::getInstance();
    // The platform's own scale multiplies this factor, so it is divided out: 150 % on a platform
    // scale of 2 needs 0.75.
    const float global = float(percent / 100.0 / PlatformScale());
    // The library keeps each window's size on the screen when its scale changes (so its size
    // in the interface's units changes); the interface's size is what must stay.
    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, juce::Rectangle<int>>> windows;
    // The bounds have to be noted before the factor changes. The safe pointers become null if a
    // window is deleted while the others are being resized.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i))
            windows.emplace_back(c, c->getBounds());
    if (!juce::approximatelyEqual(desktop.getGlobalScaleFactor(), global))
        desktop.setGlobalScaleFactor(global);
    // Pictures get the full zoom, not the global factor, because the platform's share also
    // enlarges them on the screen.
    XImageManager::Get().SetPixelScale(percent / 100.0);
    for (auto& [window, bounds] : windows)
        if (window != nullptr)
        {
            // Runs after the new factor is set, so that the window and the screen area are
            // measured in the same units.
            window->setBounds(KeptOnScreen(bounds));
            window->repaint();
        }
}
} // namespace qx::app
