#pragma once
// Where an editor window may stand: wholly inside the main window's client area (between the
// toolbar and the status bar), so that every part of it can be reached.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::app
{
class WindowFit
{
public:
    /** The first placement of a window of this size: centred across area, its top at
        preferredTop (below the front panel) when it fits there, else moved up as far as it
        must (over the front panel), never above the area's top. */
    static juce::Rectangle<int> Default(juce::Rectangle<int> window, juce::Rectangle<int> area, int preferredTop);
    /** window moved, not resized, the least distance that puts it wholly inside area; a window
        larger than the area keeps its top left corner (its title bar) inside. */
    static juce::Rectangle<int> Into(juce::Rectangle<int> window, juce::Rectangle<int> area);
};
} // namespace qx::app
