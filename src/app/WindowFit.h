#pragma once
// Where an editor window may stand: wholly inside the main window's client area (between the
// toolbar and the status bar), so that every part of it can be reached; a window taller than
// that area covers the status bar, and then the toolbar, as far as it must.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::app {
class WindowFit
{
public:
    /** The first placement of a window of this size: centred across area, its top at
        preferredTop (below the front panel) when it fits there, else moved up as far as it
        must (over the front panel), never above the area's top. */
    static juce::Rectangle<int> Default(juce::Rectangle<int> window, juce::Rectangle<int> area, int preferredTop);
    /** The area a window of this size stands in: client when it fits, else client extended
        down over the status bar and then up over the toolbar, within largest. */
    static juce::Rectangle<int> AreaFor(juce::Rectangle<int> window, juce::Rectangle<int> client,
                                        juce::Rectangle<int> largest);
    /** window moved, not resized, the least distance that puts it wholly inside area; a window
        larger than the area keeps its top left corner (its title bar) inside. */
    static juce::Rectangle<int> Into(juce::Rectangle<int> window, juce::Rectangle<int> area);
};
} // namespace qx::app
