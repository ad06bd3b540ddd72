/*
 * Reads a rectangle of the root window and sends pointer input through XTest. Each call uses a
 * short connection of its own, so no state is kept between calls. A true result from the pointer
 * functions means that the display opened and the events were sent, not that a window has handled
 * them.
 */
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace editortest {
std::vector<uint32_t> ScreenPixels(int x, int y, int width, int height)
{
    std::vector<uint32_t> out;
    Display* display = XOpenDisplay(nullptr);
    // An empty rectangle is turned away here because XGetImage answers a zero size with an X
    // error.
    if (display == nullptr || width <= 0 || height <= 0)
    {
        if (display != nullptr)
            XCloseDisplay(display);
        return out;
    }
    XSync(display, False);
    if (XImage* image =
            XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap))
    {
        out.reserve(size_t(width) * size_t(height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                out.push_back(uint32_t(XGetPixel(image, column, row) & 0xffffff));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return out;
}

bool MovePointer(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

bool ClickScreen(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    // The motion comes first because a button event carries no position: it lands where the
    // pointer is. Press and release together make the click.
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}
} // namespace editortest
