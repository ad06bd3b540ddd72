/*
 * Loads the ".ttf" files of a folder into typefaces held in one process-wide registry, and lets
 * the editor's style look there before its base style. A mutex guards both maps of the registry,
 * and names are lower-cased on storing and on look-up, so case never matters.
 */
#include "app/CustomFonts.h"

#include <map>
#include <mutex>

namespace qx::app {
namespace {
struct Registry
{
    std::mutex lock;
    std::map<juce::String, juce::Typeface::Ptr> byName; // lower-case family and file names
    std::map<juce::String, bool> files;                 // lower-case file names seen
};

Registry& Get()
{
    static Registry registry;
    return registry;
}
} // namespace

int CustomFonts::RegisterFolder(const XString& folder)
{
    const juce::File dir{juce::String(folder)};
    if (!dir.isDirectory())
        return 0;
    auto& r = Get();
    int added = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(dir, false, "*", juce::File::findFiles))
    {
        const juce::File file = entry.getFile();
        if (!file.getFileExtension().equalsIgnoreCase(".ttf"))
            continue;
        // "Foo Bold.TTF" gives the key "foo bold".
        const juce::String key = file.getFileNameWithoutExtension().toLowerCase();
        {
            // Held only for the look-up, so other threads can find fonts while the file is read
            // and parsed.
            std::lock_guard hold(r.lock);
            if (r.files.count(key) != 0)
                continue;
        }
        juce::MemoryBlock data;
        if (!file.loadFileAsData(data) || data.getSize() == 0)
            continue;
        juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
        if (face == nullptr)
            continue;
        std::lock_guard hold(r.lock);
        // Marked only once the typeface exists, so a file that failed to load is tried again by
        // the next call.
        r.files[key] = true;
        r.byName[key] = face;
        r.byName[face->getName().toLowerCase()] = face;
        ++added;
    }
    return added;
}

juce::Typeface::Ptr CustomFonts::Find(const juce::String& name)
{
    auto& r = Get();
    std::lock_guard hold(r.lock);
    auto it = r.byName.find(name.toLowerCase());
    return it != r.byName.end() ? it->second : nullptr;
}

int CustomFonts::Count()
{
    auto& r = Get();
    std::lock_guard hold(r.lock);
    // Counts files, not names: a font can have two entries in byName.
    return int(r.files.size());
}

void CustomFonts::Clear()
{
    auto& r = Get();
    std::lock_guard hold(r.lock);
    r.byName.clear();
    r.files.clear();
}
} // namespace qx::app

juce::Typeface::Ptr AppStyle::getTypefaceForFont(const juce::Font& font)
{
    if (auto face = qx::app::CustomFonts::Find(font.getTypefaceName()))
        return face;
    return QX1Style::getTypefaceForFont(font);
}
