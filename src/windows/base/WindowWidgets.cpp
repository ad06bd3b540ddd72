/*
 * Creates pictures, image buttons, drop-downs and texts in the skin's look and adds them to the
 * parent. Controls are configured and placed before SetParam, so the parameter meets a finished
 * control. Pictures and texts let the mouse through, while buttons and drop-downs take it.
 */
#include "windows/base/WindowWidgets.h"

#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"
#include "windows/base/SkinImages.h"

namespace qx::win {
XPict* AddPicture(XView& parent, const XString& image, int x, int y)
{
    auto* pict = new XPict("Picture", Image(image));
    pict->SetTransparent(true);
    const XImage* img = pict->ImageAt(0);
    // A picture the skin lacks gets no area but is still added and returned, so callers receive a
    // view either way.
    pict->setBounds(x, y, img != nullptr ? img->Width() : 0, img != nullptr ? img->Height() : 0);
    pict->setInterceptsMouseClicks(false, false);
    parent.AddChildView(pict);
    return pict;
}

XButton* AddImageButton(XView& parent, const XString& name, const XString& dim, const XString& lit, XParam* param,
                        int x, int y)
{
    auto* b = new XButton(name);
    XMessage m;
    // The dim picture goes in before the lit one under the same key; the order is what tells the
    // two states apart.
    m.AddString("imagename", dim.c_str());
    m.AddString("imagename", lit.c_str());
    m.AddString("style", "noFocus");
    b->Configure(m);
    const XImage* img = Image(dim);
    // The dim picture alone sets the size, so a larger lit one does not widen the button. Without
    // it the button still gets 40 by 18 and can be clicked.
    b->setBounds(x, y, img != nullptr ? img->Width() : 40, img != nullptr ? img->Height() : 18);
    b->SetTransparent(true);
    b->SetParam(param);
    parent.AddChildView(b);
    return b;
}

XComboBox* AddDropDown(XView& parent, const XString& name, juce::Rectangle<int> frame, const XString& image,
                       const char* fontKey, juce::Colour text, XParam* param)
{
    auto* combo = new XComboBox(name);
    XMessage m;
    m.AddString("imagename", image.c_str());
    // The given alpha is dropped: a half-transparent white arrives as {255, 255, 255, 255}.
    m.AddRGB("textcolor", {text.getRed(), text.getGreen(), text.getBlue(), 255});
    m.AddString("textjustify", "left");
    if (XFont* f = Font(fontKey))
        m.AddPointer("font", f);
    combo->Configure(m);
    combo->SetTransparent(true);
    combo->DropButton()->SetForeColor({0, 0, 0, 0}); // the picture carries the arrow
    // The caller's frame sets the size here; unlike the image button, the drop-down is not
    // measured from its picture.
    combo->setBounds(frame);
    combo->SetParam(param);
    parent.AddChildView(combo);
    return combo;
}

XText* AddText(XView& parent, const XString& name, juce::Rectangle<int> frame, const char* fontKey, juce::Colour colour,
               int32_t justification, XParam* param, const XString& label)
{
    auto* text = new XText(name);
    text->SetTransparent(true);
    if (XFont* f = Font(fontKey))
        text->SetFont(f);
    // As in the drop-down, only red, green and blue are kept and the text is opaque.
    text->SetTextColor({colour.getRed(), colour.getGreen(), colour.getBlue(), 255});
    text->SetJustification(justification);
    text->SetLabel(label);
    text->setBounds(frame);
    text->setInterceptsMouseClicks(false, false);
    text->SetParam(param);
    parent.AddChildView(text);
    return text;
}

// Gives window code the key lookup of the control support code, so both take their colours from
// the same place.
juce::Colour Colour(const char* key, juce::Colour fallback) { return qx::gui::KeyColour(key, fallback); }
} // namespace qx::win
