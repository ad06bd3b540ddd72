#pragma once
// Building blocks the editor windows place by code: pictures, image buttons, drop-downs and
// texts, each added to a parent view.

#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class XButton;
class XComboBox;
class XParam;
class XPict;
class XText;
class XView;

namespace qx::win {
/** A picture at (x, y) in its image's size; it lets clicks through. */
XPict* AddPicture(XView& parent, const XString& image, int x, int y);
/** A button with its dim and lit pictures at (x, y), bound to param (may be null). */
XButton* AddImageButton(XView& parent, const XString& name, const XString& dim, const XString& lit, XParam* param,
                        int x, int y);
/** A drop-down on its picture, its text in font and colour, bound to param. */
XComboBox* AddDropDown(XView& parent, const XString& name, juce::Rectangle<int> frame, const XString& image,
                       const char* fontKey, juce::Colour text, XParam* param);
/** A text: the label, or the value text of param when given. */
XText* AddText(XView& parent, const XString& name, juce::Rectangle<int> frame, const char* fontKey, juce::Colour colour,
               int32_t justification, XParam* param = nullptr, const XString& label = {});
/** The colour of a dictionary key, else the fallback. */
juce::Colour Colour(const char* key, juce::Colour fallback);
} // namespace qx::win
