/*
 * Keeps a local copy of the unit's display and draws it at the view's size. Refresh pulls the
 * changed rows into pixels, and from there into picture and, through ScaleRows, into scaled, which
 * paint prefers. resized rebuilds scaled from pixels alone, so it needs no new revision from the
 * source.
 */
#include "windows/front/DisplayPicture.h"

#include "device/display/UnitDisplayImage.h"
#include "gui/controls/ControlSupport.h"

#include <algorithm>

namespace {
/** Writes an RGB triple into an RGB image's pixel (the generic setPixelColour converts
    through a colour and switches on the format for every pixel). */
inline void PutPixel(juce::Image::BitmapData& bits, int x, int y, const uint8_t* rgb)
{
    reinterpret_cast<juce::PixelRGB*>(bits.getPixelPointer(x, y))->setARGB(255, rgb[0], rgb[1], rgb[2]);
}
} // namespace

DisplayPicture::DisplayPicture(qx::UnitDisplayImage* src)
    : XView("DisplayPicture"), source(src != nullptr ? *src : qx::unitDisplayImage()),
      picture(juce::Image::RGB, kWidth, kHeight, true)
{
    setOpaque(true);
    setInterceptsMouseClicks(false, false);
    Refresh();
}

bool DisplayPicture::Refresh()
{
    const uint32_t revision = source.revision();
    if (revision == copiedRevision)
        return false;
    // Noted before the rows are copied, so a revision that arrives during the copy still differs
    // at the next call.
    copiedRevision = revision;
    pixels.resize(size_t(kWidth) * kHeight * 3);
    // Only the rows the unit changed are copied, converted, scaled and repainted.
    const auto [first, last] = source.copyChangedRows(seenRows, pixels.data());
    if (last < 0)
        return false;
    {
        // The bitmap covers just the changed rows, so its y starts at first, while pixels is
        // indexed from the top of the whole picture.
        juce::Image::BitmapData bits(picture, 0, first, kWidth, last - first + 1, juce::Image::BitmapData::writeOnly);
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < kWidth; ++x)
                PutPixel(bits, x, y - first, &pixels[(size_t(y) * kWidth + size_t(x)) * 3]);
    }
    ScaleRows(first, last);
    rowsCopied += last - first + 1;
    if (getHeight() > 0)
    {
        const int top = first * getHeight() / kHeight;
        const int bottom = ((last + 1) * getHeight() + kHeight - 1) / kHeight;
        ++repaintRequests;
        qx::gui::RepaintUnobscured(*this, {0, top, getWidth(), bottom - top});
    }
    return true;
}

void DisplayPicture::ScaleRows(int first, int last)
{
    // pixels stays empty while the source is still at revision 0, and scaled is invalid until the
    // first non-empty resize.
    if (!scaled.isValid() || pixels.empty())
        return;
    const int w = scaled.getWidth(), h = scaled.getHeight();
    const int top = first * h / kHeight;
    const int bottom = std::min(h, ((last + 1) * h + kHeight - 1) / kHeight);
    juce::Image::BitmapData out(scaled, juce::Image::BitmapData::writeOnly);
    for (int y = top; y < bottom; ++y)
    {
        const int sy = std::min(kHeight - 1, y * kHeight / h);
        for (int x = 0; x < w; ++x)
        {
            const int sx = std::min(kWidth - 1, x * kWidth / w);
            PutPixel(out, x, y, &pixels[(size_t(sy) * kWidth + size_t(sx)) * 3]);
        }
    }
}

void DisplayPicture::resized()
{
    XView::resized();
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    scaled = juce::Image(juce::Image::RGB, getWidth(), getHeight(), true);
    ScaleRows(0, kHeight - 1);
}

void DisplayPicture::paint(juce::Graphics& g)
{
    if (scaled.isValid())
        g.drawImageAt(scaled, 0, 0);
    else
        g.drawImage(picture, getLocalBounds().toFloat());
}
