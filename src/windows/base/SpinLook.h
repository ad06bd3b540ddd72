#pragma once
// The pictures, font and colours of a spin box as the editor windows name them, and the
// function that makes one.

#include "runtime/XTypes.h"

class SpinBox;
class XParam;
class XView;

namespace qx::win {
struct SpinLook
{
    const char* field;      // text field picture
    const char* arrows;     // step buttons at rest
    const char* arrowsUp;   // up held
    const char* arrowsDown; // down held
    const char* font;       // font key
    const char* backColour; // colour key of the field while typing
    const char* textColour; // colour key of the text
};

/** A spin box of that look at (x, y) in parent, bound to param (may be null). */
SpinBox* AddSpinBox(XView& parent, const XString& name, const SpinLook& look, XParam* param, int x, int y);
} // namespace qx::win
