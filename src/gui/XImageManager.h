#pragma once
// Finds skin images, cursors and text files of the System folder, from the packed
// archive "System.rsc" when it is open and holds the entry, otherwise from disk, and
// caches every image under its normalised name so each decodes once. Where the interface is
// drawn at more than one pixel per unit, each picture also gets its twice-as-dense form, the
// file of the same name with "@2x" before its extension ("eqOnLit@2x.png"), when the skin has
// one.

#include "gui/XImage.h"
#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <set>

class XMessage;

class XImageManager
{
public:
    static XImageManager& Get();
    ~XImageManager();

    /** The System folder; relative names are resolved against it. */
    void SetBaseFolder(const XString& systemFolder);
    const XString& BaseFolder() const { return base; }
    /** Skins are searched in the order added; an empty name means the base "Images" folder. */
    void AddSkin(const XString& name);
    const XList<XString>& Skins() const { return skins; }

    /** Opens a ZIP archive whose entry names are paths relative to the System folder. */
    bool OpenArchive(const XString& path);
    void CloseArchive();
    bool HasArchive() const { return archive != nullptr; }
    /** Start-up rule: base folder, and unless resFromDisk, "System.rsc" in it. */
    void InitImageSource(const XString& systemFolder, bool resFromDisk);

    /** Lower case with ":" turned into "\". */
    static XString NormaliseName(const XString& name);

    /** The skin image of that name, or null. */
    XImage* GetImage(const XString& name);
    /** The image of element index of the nested "imageDesc" messages ("imagePath", optional
        crop "x", "y", "w", "h"), or else of the string item "imagename" at that index. */
    XImage* GetImageFromDescription(const XMessage& message, int32_t index);
    /** A cursor image of the "Cursors" folder with its hot spot; the normal cursor when it
        cannot be loaded. */
    juce::MouseCursor GetCursor(const XString& name, int hotX, int hotY);

    /** Reads a text file: path absolute or relative to the System folder; from the archive
        when it holds the entry, otherwise from disk. */
    bool ReadTextFile(const XString& path, XString* text);
    XString ReadTextFile(const XString& path);
    /** A file relative to the skin folders ("Dialogs\OKDialog.txt"): for each skin the
        System folder, "Skins", the skin name and the name; the first that reads wins. */
    bool ReadSkinTextFile(const XString& name, XString* text);

    /** Screen pixels per unit of the interface. Above 1 the pictures, those cached already
        and those found later, get their twice-as-dense form; at 1 no such file is read. */
    void SetPixelScale(double scale);
    double PixelScale() const { return pixelScale; }
    /** The name of a picture's twice-as-dense file ("a\\b.png" -> "a\\b@2x.png"). */
    static XString HiDensityName(const XString& name);

    /** Drops every cached image and cursor (the GUI's exit). */
    void ReleaseAll();
    /** Forgets skins, archive, base folder and caches (tests). */
    void Reset();
    /** How many images were decoded so far. */
    int DecodeCount() const { return decodes; }

private:
    bool ReadRelative(const XString& relative, juce::MemoryBlock* data);
    XString Relative(const XString& path) const;
    juce::File ResolveOnDisk(const XString& relative) const;
    void LoadHiDensity(const XString& key, XImage& image);

    struct Crop
    {
        XString whole; // the cached key of the picture it was cut from
        juce::Rectangle<int> area;
    };

    XString base;
    XList<XString> skins;
    std::unique_ptr<juce::ZipFile> archive;
    std::map<XString, int> archiveIndex; // lower-cased entry name -> index
    std::map<XString, std::unique_ptr<XImage>> cache;
    std::set<XString> misses;
    std::map<XString, juce::MouseCursor> cursors;
    std::map<XString, XString> sources; // cached key -> the file it was read from
    std::map<XString, Crop> crops;      // cached key of a cut-out -> where it was cut
    double pixelScale = 1.0;
    int decodes = 0;
};
