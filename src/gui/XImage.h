#pragma once
// One image of the GUI library (possibly empty) with its size and bounds.

#include "runtime/XGeometry.h"
#include "runtime/XTypes.h"

#include <juce_graphics/juce_graphics.h>

class XImage
{
public:
    XImage() = default;
    explicit XImage(juce::Image img) : image(std::move(img)) {}

    int Width() const { return image.isValid() ? image.getWidth() : 0; }
    int Height() const { return image.isValid() ? image.getHeight() : 0; }
    XRect Bounds() const { return {0, 0, Width(), Height()}; }
    bool IsEmpty() const { return Width() == 0 || Height() == 0; }
    const juce::Image& Image() const { return image; }

    /** Loads from a file (PNG, JPEG or BMP by content); false leaves the image empty. */
    bool LoadFromFile(const XString& path);

    /** Decodes PNG, JPEG, GIF or BMP data by its content; an invalid image on failure. */
    static juce::Image Decode(const void* data, size_t size);

private:
    juce::Image image;
};
