/*
 * Builds a SpinBox from a SpinLook by looking up its pictures, font and colours by name, then
 * places it and binds the parameter.
 */
#include "windows/base/SpinLook.h"

#include "gui/controls/XText.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SpinBox.h"
#include "windows/base/WindowWidgets.h"

namespace qx::win {
SpinBox* AddSpinBox(XView& parent, const XString& name, const SpinLook& look, XParam* param, int x, int y)
{
    auto* box = new SpinBox(name, Image(look.field), Image(look.arrows), Image(look.arrowsUp), Image(look.arrowsDown));
    if (XFont* f = Font(look.font))
        box->Field()->SetFont(f);
    // White text on a dark field is the fallback for colour keys that are not found.
    box->SetFieldColours(Colour(look.textColour, juce::Colours::white),
                         Colour(look.backColour, juce::Colour(30, 31, 34)));
    box->Field()->SetTransparent(true);
    // Only moves the box; its constructor has already sized it from the pictures.
    box->setTopLeftPosition(x, y);
    parent.AddChildView(box);
    box->SetParam(param);
    return box;
}
} // namespace qx::win
