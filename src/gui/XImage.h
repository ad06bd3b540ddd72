#pragma once
// One image of the GUI library (possibly empty) with its size and bounds, and optionally the
// same picture at twice the density, which the drawing functions use where the screen has
// more than one pixel per unit of the interface (a zoomed interface).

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

    /** The picture at twice the density; ignored unless exactly twice the size. */
    void SetHiDensity(juce::Image twice);
    const juce::Image& HiDensity() const { return hiDensity; }
    bool HasHiDensity() const { return hiDensity.isValid(); }

    /** Draws the picture at its size with its top left at (x, y). */
    void DrawAt(juce::Graphics& g, int x, int y) const;
    /** Draws the area source of the picture (in the picture's own size) stretched into dest. */
    void DrawArea(juce::Graphics& g, juce::Rectangle<float> dest, juce::Rectangle<int> source) const;
    /** Draws the whole picture stretched into dest. */
    void DrawInto(juce::Graphics& g, juce::Rectangle<float> dest) const
    {
        DrawArea(g, dest, {0, 0, Width(), Height()});
    }
    /** Fills area with the picture repeated from (0, 0). */
    void FillTiled(juce::Graphics& g, juce::Rectangle<int> area) const;
    /** The picture g should draw: the denser one where g has more than one pixel per unit. */
    const juce::Image& ForContext(juce::Graphics& g) const;

    /** Loads from a file (PNG, JPEG or BMP by content); false leaves the image empty. */
    bool LoadFromFile(const XString& path);

    /** Decodes PNG, JPEG, GIF or BMP data by its content; an invalid image on failure. */
    static juce::Image Decode(const void* data, size_t size);

private:
    juce::Image image;
    juce::Image hiDensity;
};
