/*
 * Makes the pictures, captions, drop-downs, text fields and picture buttons of a window, binds the
 * controls to their parameter and adds them to the parent. Sizes of all but the captions start
 * from a skin picture, through one shared helper with a fallback size for each kind. Drop-downs
 * and buttons receive their look as an XMessage.
 */
#include "windows/base/SkinnedParts.h"

#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "runtime/XMessage.h"
#include "windows/base/SkinImages.h"

namespace qx::win {
namespace {
// The position is kept as given and only the size depends on the picture: a missing picture at
// (10, 5) with fallback 120 by 20 gives (10, 5, 120, 20).
juce::Rectangle<int> ImageBounds(const char* image, int x, int y, int fallbackW, int fallbackH)
{
    const XImage* img = Image(image);
    return {x, y, img != nullptr ? img->Width() : fallbackW, img != nullptr ? img->Height() : fallbackH};
}
} // namespace

XPict* AddPicture(XView& parent, const char* image, int x, int y)
{
    auto* pict = new XPict("Picture", Image(image));
    pict->SetTransparent(true);
    pict->setBounds(ImageBounds(image, x, y, 0, 0));
    pict->setInterceptsMouseClicks(false, false);
    parent.AddChildView(pict);
    return pict;
}

XText* AddCaption(XView& parent, const XString& text, juce::Rectangle<int> bounds, const char* font, const XRGB& colour,
                  int32_t justify)
{
    auto* caption = new XText("Caption");
    caption->SetTransparent(true);
    caption->SetText(text);
    if (XFont* f = Font(font))
        caption->SetFont(f);
    caption->SetTextColor(colour);
    caption->SetJustification(justify);
    caption->setBounds(bounds);
    // Clicks pass through the caption to whatever lies under it.
    caption->setInterceptsMouseClicks(false, false);
    parent.AddChildView(caption);
    return caption;
}

XComboBox* AddDropDown(XView& parent, const char* image, int x, int y, XParam* param, const char* font, XComboBox* box)
{
    // Only a null box makes a new one; a caller's own box goes through the same setup and has its
    // look, bounds and parameter set here.
    if (box == nullptr)
        box = new XComboBox("DropDown");
    box->SetTransparent(true);
    XMessage m;
    m.AddString("imagename", image);
    m.AddString("textcolor", "widgetText");
    m.AddString("forecolor", "widgetText");
    if (XFont* f = Font(font))
        m.AddPointer("font", f);
    box->Configure(m);
    box->setBounds(ImageBounds(image, x, y, 120, 20));
    box->SetParam(param);
    parent.AddChildView(box);
    return box;
}

XTextEditView* AddTextField(XView& parent, const char* image, int x, int y, XParam* param, const char* font, int inset)
{
    // The picture enters the parent before the field, so the field lies over it, and the picture's
    // bounds then place the field.
    XPict* back = AddPicture(parent, image, x, y);
    auto* field = new XTextEditView("TextField");
    if (XFont* f = Font(font))
        field->SetFont(f);
    field->SetEditColours(qx::gui::KeyColour("widgetBack", juce::Colour(30, 31, 34)),
                          qx::gui::KeyColour("widgetText", juce::Colours::white), juce::Colours::transparentBlack);
    field->SetTextColor({240, 240, 242, 255});
    field->SetIndents(3, 0);
    // The inset counts on each side: a picture of 100 by 20 at (10, 5) with inset 2 gives a field
    // of 96 by 16 at (12, 7).
    field->setBounds(back->getBounds().reduced(inset));
    field->SetParam(param);
    parent.AddChildView(field);
    return field;
}

XButton* AddPictureButton(XView& parent, const char* offImage, const char* onImage, int x, int y, XParam* param,
                          int32_t matchValue, XButton* button)
{
    if (button == nullptr)
        button = new XButton("PictureButton");
    XMessage m;
    m.AddString("imagename", offImage);
    m.AddString("imagename", onImage);
    // The default of -1 leaves the entry out, which keeps the button in its two-state mode; 0 is a
    // real index and is passed on.
    if (matchValue >= 0)
        m.AddInt32("matchvalue", matchValue);
    button->Configure(m);
    button->setBounds(ImageBounds(offImage, x, y, 16, 16));
    button->SetParam(param);
    parent.AddChildView(button);
    return button;
}
} // namespace qx::win
