#include "gui/XFont.h"

#include <algorithm>
#include <cctype>

namespace {
XString Lower(XString s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

XString XFont::MapFace(const XString& face)
{
    const XString f = Lower(face);
    if (f == "geneva")
        return "arial";
    if (f == "espy" || f == "charcoal")
        return "tahoma";
    if (f == "lcd")
        return "HalvornLCD";
    if (f == "arialblack")
        return "arial black";
    return face;
}

XString XFont::SystemTypeface(const XString& mappedFace)
{
    // The faces the skin names are Windows faces; these are their metric-compatible or
    // closest relatives from the Liberation and DejaVu families.
    const XString f = Lower(mappedFace);
    if (f == "arial" || f == "helvetica" || f == "arial narrow" || f == "ms sans serif" || f.empty())
        return "Liberation Sans";
    if (f == "arial black" || f == "tahoma" || f == "verdana" || f == "segoe ui")
        return "DejaVu Sans";
    if (f == "halvornlcd" || f == "courier" || f == "courier new" || f == "consolas")
        return f == "halvornlcd" ? "DejaVu Sans Mono" : "Liberation Mono";
    if (f == "times" || f == "times new roman" || f == "georgia")
        return "Liberation Serif";
    return mappedFace;
}

namespace {
// Sizes come from description and font files: anything beyond this is no font to draw (and its
// pixel height would overflow).
constexpr int kMaxFontSize = 1000;
} // namespace

XFont::XFont(const XString& faceName, int sizeIn, bool boldIn, bool italicIn, bool underlineIn)
    : face(MapFace(faceName)), size(std::clamp(sizeIn, 0, kMaxFontSize)), bold(boldIn), italic(italicIn),
      underline(underlineIn)
{
    int style = juce::Font::plain;
    // "arial black" is a heavy face: its stand-in is drawn bold.
    if (bold || Lower(face) == "arial black")
        style |= juce::Font::bold;
    if (italic)
        style |= juce::Font::italic;
    if (underline)
        style |= juce::Font::underlined;
    font = juce::Font(juce::String(SystemTypeface(face)), static_cast<float>(Height()), style);
}
