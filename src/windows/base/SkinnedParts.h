#pragma once
// Small builders for the skinned pieces the editor windows are made of: pictures, captions,
// drop-downs, text fields and picture buttons, placed in picture (window) coordinates and bound
// to parameters. Each adds the view to the parent given and returns it.

#include "runtime/XGeometry.h"
#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class XButton;
class XComboBox;
class XParam;
class XPict;
class XText;
class XTextEditView;
class XView;

namespace qx::win {
/** A picture at its natural size that lets clicks through. */
XPict* AddPicture(XView& parent, const char* image, int x, int y);

/** A fixed text: font key, colour, justification (X_JUSTIFY_...). */
XText* AddCaption(XView& parent, const XString& text, juce::Rectangle<int> bounds, const char* font, const XRGB& colour,
                  int32_t justify);

/** A drop-down over its picture (the picture's size) at x, y, its text in widgetText; box is
    the drop-down to place (a new XComboBox when null). */
XComboBox* AddDropDown(XView& parent, const char* image, int x, int y, XParam* param, const char* font,
                       XComboBox* box = nullptr);

/** A text field over its picture (the picture's size) at x, y; the text sits inset pixels inside. */
XTextEditView* AddTextField(XView& parent, const char* image, int x, int y, XParam* param, const char* font,
                            int inset = 2);

/** A button drawn by its off and on pictures (natural size) at x, y. With matchValue >= 0 it
    is on while the parameter's index equals it and sets it when clicked; otherwise a click
    steps a two-state parameter. */
XButton* AddPictureButton(XView& parent, const char* offImage, const char* onImage, int x, int y, XParam* param,
                          int32_t matchValue = -1, XButton* button = nullptr);
} // namespace qx::win
