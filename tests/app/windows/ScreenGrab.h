#pragma once
// What the X server shows of a window, pixel for pixel (kept apart from the framework's
// headers: Xlib's names XImage and XPoint are the framework's own too).

#include <juce_graphics/juce_graphics.h>

namespace editortest {
/** The window's size in screen pixels; empty when it cannot be read. */
juce::Rectangle<int> WindowPixels(void* nativeWindow);
/** The part of the window's content that lies on the screen, from its top left corner, as the
    screen holds it; an invalid image when the window cannot be read. */
juce::Image GrabWindow(void* nativeWindow);
} // namespace editortest
