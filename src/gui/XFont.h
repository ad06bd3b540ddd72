#pragma once
// A font of the GUI library made from a face name, a size in points and style flags.

#include "runtime/XTypes.h"

#include <juce_graphics/juce_graphics.h>

class XFont
{
public:
    XFont(const XString& face, int size, bool bold = false, bool italic = false, bool underline = false);

    /** The framework's face aliases: geneva -> arial, espy and charcoal -> tahoma,
        lcd -> HalvornLCD, arialblack -> arial black; other names unchanged. */
    static XString MapFace(const XString& face);
    /** The installed typeface that stands for a mapped face name on this system. */
    static XString SystemTypeface(const XString& mappedFace);
    /** Pixel height of a size: size * 12 / 10, fraction dropped. */
    static int PixelHeight(int size) { return size * 12 / 10; }

    const juce::Font& Font() const { return font; }
    const XString& Face() const { return face; }
    int Size() const { return size; }
    int Height() const { return PixelHeight(size); }
    bool Bold() const { return bold; }
    bool Italic() const { return italic; }
    bool Underline() const { return underline; }

private:
    XString face;
    int size;
    bool bold, italic, underline;
    juce::Font font;
};
