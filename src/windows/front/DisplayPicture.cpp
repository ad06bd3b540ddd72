#include "windows/front/DisplayPicture.h"

#include "device/display/UnitDisplayImage.h"

DisplayPicture::DisplayPicture(qx::UnitDisplayImage* src)
    : XView("DisplayPicture"),
      source(src != nullptr ? *src : qx::unitDisplayImage()),
      picture(juce::Image::RGB, kWidth, kHeight, true)
{
    setOpaque(true);
    setInterceptsMouseClicks(false, false);
    Refresh();
}

bool DisplayPicture::Refresh()
{
    const uint32_t revision = source.revision();
    if (copied && revision == copiedRevision)
        return false;
    copied = true;
    copiedRevision = revision;
    const std::vector<uint8_t> rgb = source.snapshot();
    juce::Image::BitmapData bits(picture, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const size_t i = (size_t(y) * kWidth + size_t(x)) * 3;
            if (i + 2 < rgb.size())
                bits.setPixelColour(x, y, juce::Colour(rgb[i], rgb[i + 1], rgb[i + 2]));
        }
    repaint();
    return true;
}

void DisplayPicture::paint(juce::Graphics& g)
{
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImage(picture, getLocalBounds().toFloat());
}
