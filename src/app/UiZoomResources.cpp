// The X server's resource database, apart from the rest of the zoom: Xlib's names (XImage,
// XPoint) are the framework's own too.
#include "app/UiZoom.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace qx::app {
std::optional<double> UiZoom::ReadXftDpi()
{
    if (std::getenv("DISPLAY") == nullptr)
        return std::nullopt;
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::nullopt;
    std::optional<double> dpi;
    if (const char* resources = XResourceManagerString(display))
        dpi = XftDpiFrom(resources);
    XCloseDisplay(display);
    return dpi;
}
} // namespace qx::app
