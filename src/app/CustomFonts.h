#pragma once
// Fonts shipped in "System/Custom Fonts": registered with the GUI library for this process
// only (nothing is copied into the system's font folders), and found by the editor's style
// under their family names and their file names.

#include "gui/QX1Style.h"
#include "runtime/XTypes.h"

#include <juce_graphics/juce_graphics.h>

namespace qx::app {
class CustomFonts
{
public:
    /** Registers every ".ttf" (any case) of the folder; a font already registered under the
        same file name is left alone. Returns how many were added. */
    static int RegisterFolder(const XString& folder);
    /** The registered typeface for a family or file name (without case), or null. */
    static juce::Typeface::Ptr Find(const juce::String& name);
    static int Count();
    static void Clear();
};
} // namespace qx::app

/** The editor's style with the custom fonts in its font look-up. */
class AppStyle : public QX1Style
{
public:
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
};
