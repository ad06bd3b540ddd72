/*
 * Builds skinned buttons and stacked pictures for a parent view and styles tab captions. Each
 * builder looks its pictures up by name, takes its size from the first one and adds the finished
 * view to the parent.
 */
#include "windows/base/SkinControls.h"

#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "runtime/XMessage.h"
#include "windows/base/SkinImages.h"

namespace qx::win {
XButton* AddImageButton(XView& parent, const char* name, const XString& first, const XString& second, int x, int y)
{
    auto* b = new XButton(name);
    XMessage m;
    // Both pictures go in under the same key, so their order decides which value each one stands
    // for.
    m.AddString("imagename", first);
    if (!second.empty())
        m.AddString("imagename", second);
    b->Configure(m);
    const XImage* img = Image(first);
    b->setBounds(x, y, img != nullptr ? img->Width() : 40, img != nullptr ? img->Height() : 20);
    parent.AddChildView(b);
    return b;
}

void StyleTabCaption(XButton& tab)
{
    XMessage m;
    m.AddRGB("textcolor", {227, 227, 228, 255});
    m.AddRGB("color3", {42, 43, 45, 255});
    m.AddString("textjustify", "center");
    // When the dictionary lacks the font the entry is left out, so no null pointer reaches the
    // tab.
    if (XFont* f = Font("dialogLabel"))
        m.AddPointer("font", f);
    tab.Configure(m);
}

XPict* AddPicture(XView& parent, const char* name, std::initializer_list<XString> images, int x, int y)
{
    auto* pict = new XPict(name);
    for (const XString& i : images)
        pict->AddImage(Image(i));
    pict->SetTransparent(true);
    const XImage* img = pict->ImageAt(0);
    // Index 0 sets the size for the whole stack; if the skin lacks that picture the bounds are 0
    // by 0 and nothing shows.
    pict->setBounds(x, y, img != nullptr ? img->Width() : 0, img != nullptr ? img->Height() : 0);
    pict->setInterceptsMouseClicks(false, false);
    parent.AddChildView(pict);
    return pict;
}
} // namespace qx::win
