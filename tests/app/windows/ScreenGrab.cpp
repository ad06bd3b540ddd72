/*
 * Reads a window's size and its visible pixels straight from the X server. Both public functions
 * open a connection of their own, let Measure check and clip the window, and close the connection
 * again on each path after a successful open. The whole size and the visible size are kept apart,
 * so a window reaching past the right or bottom edge still reports its full size while the image
 * is cut.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace editortest {
namespace {
struct Geometry
{
    int width = 0, height = 0; // the window's
    int visibleWidth = 0, visibleHeight = 0;
};

bool Measure(Display* display, ::Window window, Geometry& g)
{
    XWindowAttributes attributes;
    // A window that is unmapped, or whose parent is, is not viewable, and XGetImage on it would
    // raise an X error instead of returning pixels.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &rootX, &rootY, &child);
    g.width = attributes.width;
    g.height = attributes.height;
    // Only the part on the screen can be read.
    g.visibleWidth = std::min(attributes.width, WidthOfScreen(attributes.screen) - rootX);
    // On a screen 1080 high, a window 400 high whose top is at 900 keeps 180 rows.
    g.visibleHeight = std::min(attributes.height, HeightOfScreen(attributes.screen) - rootY);
    // The grab starts at the window's own corner (0, 0), so that corner must be on the screen.
    return rootX >= 0 && rootY >= 0 && g.visibleWidth > 0 && g.visibleHeight > 0;
}
} // namespace

juce::Rectangle<int> WindowPixels(void* nativeWindow)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    Geometry g;
    const bool ok = Measure(display, ::Window(reinterpret_cast<uintptr_t>(nativeWindow)), g);
    XCloseDisplay(display);
    return ok ? juce::Rectangle<int>(g.width, g.height) : juce::Rectangle<int>();
}

juce::Image GrabWindow(void* nativeWindow)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const auto window = ::Window(reinterpret_cast<uintptr_t>(nativeWindow));
    juce::Image grabbed;
    Geometry g;
    if (Measure(display, window, g))
        if (::XImage* pixels = XGetImage(display, window, 0, 0, unsigned(g.visibleWidth), unsigned(g.visibleHeight),
                                         AllPlanes, ZPixmap))
        {
            grabbed = juce::Image(juce::Image::RGB, g.visibleWidth, g.visibleHeight, false);
            juce::Image::BitmapData out(grabbed, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < g.visibleHeight; ++y)
                for (int x = 0; x < g.visibleWidth; ++x)
                {
                    const unsigned long p = XGetPixel(pixels, x, y);
                    // The shifts fit red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
                    // 0x336699 gives 0x33, 0x66 and 0x99.
                    out.setPixelColour(x, y,
                                       juce::Colour(juce::uint8((p & pixels->red_mask) >> 16),
                                                    juce::uint8((p & pixels->green_mask) >> 8),
                                                    juce::uint8(p & pixels->blue_mask)));
                }
            XDestroyImage(pixels);
        }
    XCloseDisplay(display);
    return grabbed;
}
} // namespace editortest
