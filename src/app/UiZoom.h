#pragma once
// The size of the whole interface (Window > Zoom, "--scale"): 100 % draws the skin at its own
// pixels, 200 % every pixel as two by two. It is applied through the GUI library's global scale
// factor, over whatever scale the library takes from the desktop itself, so that the window
// ends up at the zoom's size on the screen; the image manager then draws the pictures of the
// matching density. The choice from the menu is remembered in the settings; "--scale" holds
// for one run; without either the zoom follows the desktop's scale when it is known.

#include "runtime/XTypes.h"

#include <optional>

class SettingsRegistry;

namespace qx::app {
class UiZoom
{
public:
    /** The zoom steps of the menu and of "--scale", in percent. */
    static constexpr int kSteps[] = {100, 125, 150, 175, 200};

    /** A zoom as typed after "--scale": a step in percent ("150", "150%") or as a factor
        ("1.5"); nullopt for anything else. */
    static std::optional<int> Parse(const XString& text);
    /** The step nearest to a scale factor, within 100 ... 200 (1.4 gives 150, 3 gives 200). */
    static int NearestStep(double factor);
    /** "Xft.dpi" of an X resource database text ("Xft.dpi:\t144"); nullopt when absent or not
        a positive number. */
    static std::optional<double> XftDpiFrom(const XString& resources);
    /** The desktop's scale: GDK_SCALE when it is a positive number, else Xft.dpi / 96;
        nullopt when neither is known. */
    static std::optional<double> DesktopScale(const char* gdkScale, std::optional<double> xftDpi);
    /** Xft.dpi of the X display the program runs on, nullopt without one. */
    static std::optional<double> ReadXftDpi();

    /** The zoom given on the command line for this run (main, before the application starts). */
    static void SetCommandLineZoom(std::optional<int> percent);
    static std::optional<int> CommandLineZoom();

    /** Remembers the choice under prefsKey (value "uiZoom") in settings. */
    UiZoom(SettingsRegistry& settings, const XString& prefsKey);

    /** The zoom a start uses: the command line's, else the remembered one, else the desktop's,
        else 100 %. */
    int StartZoom() const;
    /** Applies the start zoom (GUI thread, before the windows are made). */
    void ApplyAtStart();
    /** Applies a zoom to every window and picture, and remembers it (the menu's choice); a
        choice the settings cannot keep is logged and said on the status line. */
    void Choose(int percent);
    int Current() const { return current; }
    /** The value the settings hold, 0 when none. */
    int Remembered() const;

    /** Sets the GUI library's scale so that the interface is drawn at percent on the screen,
        keeps every top-level window at its size and on its screen, and tells the image manager
        the density to draw (GUI thread). */
    static void Apply(int percent);

private:
    SettingsRegistry& settings;
    XString key;
    int current = 100;
};
} // namespace qx::app
