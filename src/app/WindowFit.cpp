/*
 * Computes window positions from rectangles alone; no component is touched. AreaFor picks the area
 * first, then Default or Into sets the window in it.
 */
#include "app/WindowFit.h"

#include <algorithm>

namespace qx::app {
juce::Rectangle<int> WindowFit::Default(juce::Rectangle<int> window, juce::Rectangle<int> area, int preferredTop)
{
    const int x = area.getX() + (area.getWidth() - window.getWidth()) / 2;
    // An area bottom of 700 and a height of 600 turn a preferred top of 200 into 100.
    const int y = std::min(preferredTop, area.getBottom() - window.getHeight());
    return Into(window.withPosition(x, y), area);
}

juce::Rectangle<int> WindowFit::AreaFor(juce::Rectangle<int> window, juce::Rectangle<int> client,
                                        juce::Rectangle<int> largest)
{
    auto area = client;
    if (window.getHeight() > area.getHeight())
        area.setBottom(std::max(area.getBottom(), largest.getBottom()));
    // With client 60 to 700, largest 20 to 740 and height 700, the bottom moves to 740, which
    // gives only 680, so the top moves to 40.
    if (window.getHeight() > area.getHeight())
        area.setTop(std::max(largest.getY(), std::min(area.getY(), area.getBottom() - window.getHeight())));
    return area;
}

juce::Rectangle<int> WindowFit::Into(juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    // Right and bottom edges first, so that a window too large for the area ends at its top left.
    const int x = std::max(area.getX(), std::min(window.getX(), area.getRight() - window.getWidth()));
    const int y = std::max(area.getY(), std::min(window.getY(), area.getBottom() - window.getHeight()));
    return window.withPosition(x, y);
}
} // namespace qx::app
