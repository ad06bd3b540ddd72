// Collects every file of the System folder in memory, then writes the folder and
// packs the same files into the ZIP archive "System.rsc". At density 2 it takes the
// pictures' "@2x" forms ("eqOnLit@2x.png") and nothing else.
#pragma once

#include <juce_graphics/juce_graphics.h>
#include <map>

namespace skin {
class SkinWriter
{
public:
    explicit SkinWriter(juce::String skinName) : skin(std::move(skinName)) {}

    // A skin image under the skin's "Images" folder; name uses "\" separators as
    // the program names it ("subwindow\TitleBarLeftActive.png"). The extension
    // picks the encoding (png, jpg, bmp).
    void image(const juce::String& name, const juce::Image& img);
    // The same encoded bytes under a second name (a picture the program names both
    // with and without its folder).
    void alias(const juce::String& existing, const juce::String& other);
    void cursor(const juce::String& file, const juce::Image& img);
    // A text file under the skin folder ("Dialogs\OKDialog.txt").
    void skinText(const juce::String& name, const juce::String& text);
    // A text file directly in the System folder ("GlobalColors.dat").
    void systemText(const juce::String& name, const juce::String& text);

    bool hasImage(const juce::String& name) const;
    // Pixels per unit of the pictures given from now on (see Paint.h).
    void setDensity(int pixelsPerUnit) { densityOfImages = pixelsPerUnit; }
    size_t fileCount() const { return files.size(); }

    // Writes the folder tree and System.rsc; returns false with a message on failure.
    bool write(const juce::File& systemDir, juce::String& error) const;

private:
    juce::String imagePath(const juce::String& name) const;
    juce::String canonical(const juce::String& path) const;
    mutable std::map<juce::String, juce::String> folders; // lower-case folder -> first spelling
    juce::String skin;
    int densityOfImages = 1;
    std::map<juce::String, juce::MemoryBlock> files; // path relative to System, "/" separated
};

juce::MemoryBlock encodeBmp(const juce::Image& img);
} // namespace skin
