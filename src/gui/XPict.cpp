/*
 * Shows pictures that the views point to but do not own, so each must outlive its use here.
 * Configure collects them from a message through XImageManager, while AddImage and SetImage take
 * them directly. XPict then paints the one at current, and TiledPict repeats the first.
 */
#include "gui/XPict.h"

#include "gui/XImage.h"
#include "gui/XImageManager.h"
#include "runtime/XMessage.h"

XPict::XPict(const XString& name) : XView(name) { SetTransparent(true); }

XPict::XPict(const XString& name, XImage* image) : XPict(name) { SetImage(image); }

XStatus XPict::Configure(const XMessage& m)
{
    XView::Configure(m);
    auto& manager = XImageManager::Get();
    const int32_t descs = m.CountElements("imageDesc", X_MESSAGE_TYPE);
    // Pictures that cannot be found are skipped, so later ones move down: if the second of three
    // is missing, the third gets index 1.
    for (int32_t i = 0; i < descs; ++i)
        if (XImage* img = manager.GetImageFromDescription(m, i))
            images.push_back(img);
    const char* text = nullptr;
    for (int32_t i = 0; m.FindString("imagename", i, &text) == X_OK; ++i)
        if (XImage* img = manager.GetImage(text))
            images.push_back(img);
    if (!m.HasItem("frame", X_RECT_TYPE) && !images.empty())
        setSize(images.front()->Width(), images.front()->Height());
    repaint();
    return X_OK;
}

void XPict::AddImage(XImage* image)
{
    if (!image)
        return;
    images.push_back(image);
    // Only a view without any size takes the picture's; a size set earlier survives SetImage.
    if (getWidth() == 0 && getHeight() == 0)
        setSize(image->Width(), image->Height());
    repaint();
}

void XPict::SetImage(XImage* image)
{
    images.clear();
    current = 0;
    AddImage(image);
}

XImage* XPict::ImageAt(int32_t index) const
{
    return index >= 0 && index < CountImages() ? images[static_cast<size_t>(index)] : nullptr;
}

void XPict::SetImageIndex(int32_t index)
{
    if (index != current)
    {
        // The index is not checked here. ImageAt gives null for one out of range, and paint then
        // draws just the base view.
        current = index;
        repaint();
    }
}

void XPict::paint(juce::Graphics& g)
{
    XView::paint(g);
    if (XImage* img = ImageAt(current))
        img->DrawAt(g, 0, 0);
}

void TiledPict::paint(juce::Graphics& g)
{
    XView::paint(g);
    XImage* img = ImageAt(0);
    if (!img || img->IsEmpty())
        return;
    // One tiled fill of the area being repainted, rather than an image drawn per tile:
    // each drawing call pays for the clip region again, and a small repaint (a meter)
    // needs only the tiles under it.
    img->FillTiled(g, g.getClipBounds().getIntersection(getLocalBounds()));
}
