/*
 * Turns image bytes into a picture and draws it at the density that suits the target. Decode
 * recognises BMP data by its first two bytes and reads it here, leaving other formats to the
 * library. The drawing methods ask ForContext which of the two pictures to use, then compare the
 * address of the result with image to learn its density.
 */
#include "gui/XImage.h"

namespace {
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Uncompressed 24- and 32-bit BMP files (the skin's older scroll bar pieces); the GUI
// library decodes PNG, JPEG and GIF itself. Every size is checked against the data.
juce::Image DecodeBmp(const uint8_t* d, size_t size)
{
    // The 14-byte file header and the 40-byte info header make 54 bytes, so the fixed offsets read
    // below lie inside the data.
    if (size < 54 || d[0] != 'B' || d[1] != 'M')
        return {};
    const uint32_t offset = Le32(d + 10);
    const uint32_t headerSize = Le32(d + 14);
    if (headerSize < 40)
        return {};
    const int32_t w = static_cast<int32_t>(Le32(d + 18));
    const int32_t rawH = static_cast<int32_t>(Le32(d + 22));
    const uint16_t bpp = Le16(d + 28);
    const uint32_t compression = Le32(d + 30);
    if (w <= 0 || w > 16384 || rawH == 0 || rawH < -16384 || rawH > 16384 || (bpp != 24 && bpp != 32) ||
        (compression != 0 && compression != 3))
        return {};
    // A positive height means that the bottom row is stored first.
    const bool bottomUp = rawH > 0;
    const int h = bottomUp ? rawH : -rawH;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3)
    // & ~3 gives 16.
    const size_t stride = (static_cast<size_t>(w) * (bpp / 8) + 3) & ~size_t(3);
    // Testing offset first keeps size - offset from wrapping below zero.
    if (offset > size || stride * static_cast<size_t>(h) > size - offset)
        return {};
    juce::Image img(bpp == 32 ? juce::Image::ARGB : juce::Image::RGB, w, h, false);
    juce::Image::BitmapData out(img, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* row = d + offset + stride * static_cast<size_t>(bottomUp ? h - 1 - y : y);
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* px = row + static_cast<size_t>(x) * (bpp / 8);
            const uint8_t a = bpp == 32 ? px[3] : 255;
            out.setPixelColour(x, y, juce::Colour(px[2], px[1], px[0], a));
        }
    }
    return img;
}
} // namespace

juce::Image XImage::Decode(const void* data, size_t size)
{
    if (data == nullptr || size < 4)
        return {};
    auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes[0] == 'B' && bytes[1] == 'M')
        return DecodeBmp(bytes, size);
    return juce::ImageFileFormat::loadFrom(data, size);
}

bool XImage::LoadFromFile(const XString& path)
{
    juce::MemoryBlock block;
    if (!juce::File(juce::String(path)).loadFileAsData(block))
    {
        image = {};
        return false;
    }
    image = Decode(block.getData(), block.getSize());
    return image.isValid();
}

void XImage::SetHiDensity(juce::Image twice)
{
    // The doubling must be exact, because DrawAt and FillTiled scale by a fixed 0.5 and DrawArea
    // multiplies source by 2.
    if (twice.isValid() && image.isValid() && twice.getWidth() == 2 * image.getWidth() &&
        twice.getHeight() == 2 * image.getHeight())
        hiDensity = std::move(twice);
    else
        hiDensity = {};
}

const juce::Image& XImage::ForContext(juce::Graphics& g) const
{
    // Between one and two pixels per unit the denser picture, scaled down, still shows more
    // detail than the plain one scaled up.
    if (hiDensity.isValid() && g.getInternalContext().getPhysicalPixelScaleFactor() > 1.01f)
        return hiDensity;
    return image;
}

void XImage::DrawAt(juce::Graphics& g, int x, int y) const
{
    const juce::Image& pick = ForContext(g);
    if (&pick == &image)
        g.drawImageAt(image, x, y);
    else
        g.drawImageTransformed(pick, juce::AffineTransform::scale(0.5f).translated(float(x), float(y)));
}

void XImage::DrawArea(juce::Graphics& g, juce::Rectangle<float> dest, juce::Rectangle<int> source) const
{
    const juce::Image& pick = ForContext(g);
    const int density = &pick == &image ? 1 : 2;
    // At density 2 a source of (10, 0, 5, 8) becomes (20, 0, 10, 16). A source reaching past the
    // picture is cut to it, and what remains is still stretched over all of dest.
    const auto area = (source * density).getIntersection(pick.getBounds());
    if (area.isEmpty() || dest.isEmpty())
        return;
    g.drawImage(pick.getClippedImage(area), dest, juce::RectanglePlacement::stretchToFit);
}

void XImage::FillTiled(juce::Graphics& g, juce::Rectangle<int> area) const
{
    const juce::Image& pick = ForContext(g);
    // The tiles start at the context's origin rather than at area's corner, so partial repaints
    // line up with each other.
    if (&pick == &image)
        g.setTiledImageFill(image, 0, 0, 1.0f);
    else
        g.setFillType(juce::FillType(pick, juce::AffineTransform::scale(0.5f)));
    g.fillRect(area);
}
