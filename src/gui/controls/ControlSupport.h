#pragma once
// Small readers shared by the controls' Configure functions.

#include "runtime/XGeometry.h"
#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class XMessage;

namespace qx::gui {
/** A colour item: an RGB item, or a text naming a dictionary colour or a literal colour. */
bool ColourItem(const XMessage& m, const char* name, XRGB* out);
/** A bool item, or an int32 item (non-zero), or a text "true"/"1". */
bool FlagItem(const XMessage& m, const char* name, bool* out);
/** True when one of the "style" items holds the word (without case). */
bool HasStyleWord(const XMessage& m, const char* word);
/** The colour of a dictionary key when present, else the fallback. */
juce::Colour KeyColour(const char* key, juce::Colour fallback);
juce::Colour ToColour(const XRGB& c);
juce::Rectangle<int> ToRect(const XRect& r);
/** True when the component and all its parents are visible and it sits in a window. Unlike
    juce::Component::isShowing it never asks the display server whether the window is
    minimised (a round trip each call on X11), so it is cheap enough for every meter update. */
bool IsShownInWindow(const juce::Component& c);
/** Repaints the part of `area` (c's coordinates) that no opaque component in front of c
    covers: an editor window over the front panel, a window over another. The library would
    otherwise paint everything stacked over the area, whole windows included, to show none of
    it. A covered part is painted when what covers it moves or goes, as for any exposed area. */
void RepaintUnobscured(juce::Component& c, juce::Rectangle<int> area);
/** As RepaintUnobscured, but collected until FlushRepaints: the areas of one window that
    overlap or nearly touch (the changed lights of one meter, of meters side by side) are merged
    into one, so the window paints and copies to the screen fewer, larger areas. GUI thread. */
void RepaintMerged(juce::Component& c, juce::Rectangle<int> area);
/** Asks for the repaints RepaintMerged collected (the controls' refresh calls it at its end). */
void FlushRepaints();
/** Window repaints FlushRepaints has asked for since the start (tests count them). */
int FlushedRepaints();
} // namespace qx::gui
