#pragma once
// The pieces a block of the system overview shows its summary with: a small graph without balls,
// a lamp, a meter stick and a value text, each placed in the block and letting clicks through
// to it.

#include "runtime/XGeometry.h"
#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class XButton;
class XEQView;
class XLEDMeter;
class XParam;
class XText;
class XView;

namespace qx::overview {
/** A graph of bands over the block's well, drawn in colour, never taking the mouse. */
XEQView* AddGraph(XView& block, const XString& name, int bands);
/** A lamp at (x, y) lit while param equals litValue. */
XButton* AddLamp(XView& block, const XString& name, XParam* param, int32_t litValue, int x, int y);
/** A vertical stick of segments in frame on a level in dB. */
XLEDMeter* AddMeterStick(XView& block, const XString& name, juce::Rectangle<int> frame, XParam* level);
/** The value text of param (or a fixed label) in the "mini" font. */
XText* AddValueText(XView& block, const XString& name, juce::Rectangle<int> frame, XParam* param,
                    const XString& label = {});
/** The colour of output n (0..5) as it has chosen it, and of input c (0..1). */
XRGB OutputColour(int output);
XRGB InputColour(int input);
} // namespace qx::overview
