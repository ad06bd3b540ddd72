/*
 * Turns names into files, and files into cached pictures, cursors or text. Images, cursors, texts
 * and denser forms are all read through ReadRelative, which tries the open archive and then the
 * disk. The cache owns the pictures, so a pointer handed out stays valid until ReleaseAll or
 * Reset. Names that gave no picture are kept in misses, which has to be emptied whenever the base
 * folder, the skins or the archive change.
 */
#include "gui/XImageManager.h"

#include "runtime/XMessage.h"

#include <cctype>

namespace {
XString Lower(XString s)
{
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 may have.
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

XString Slashes(XString s)
{
    for (auto& c : s)
        if (c == '\\')
            c = '/';
    return s;
}
} // namespace

XImageManager& XImageManager::Get()
{
    static XImageManager manager;
    return manager;
}

XImageManager::~XImageManager() = default;

void XImageManager::SetBaseFolder(const XString& systemFolder)
{
    base = Slashes(systemFolder);
    // Relative expects a slash straight after the base, so the base itself must not end in one; a
    // lone "/" is kept.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    misses.clear();
}

void XImageManager::AddSkin(const XString& name)
{
    skins.push_back(name);
    // A name that was missing before may exist in the new skin. Pictures already cached stay as
    // they are.
    misses.clear();
}

bool XImageManager::OpenArchive(const XString& path)
{
    // The old archive goes first, so a failed open leaves none in use and reads come from disk.
    CloseArchive();
    juce::File file(juce::String(Slashes(path)));
    if (!file.existsAsFile())
        return false;
    auto zip = std::make_unique<juce::ZipFile>(file);
    if (zip->getNumEntries() == 0)
        return false;
    // Keys get the same form that ReadRelative looks up: lower case with forward slashes. If two
    // entries end up with the same key, the later one wins.
    for (int i = 0; i < zip->getNumEntries(); ++i)
        archiveIndex[Lower(Slashes(zip->getEntry(i)->filename.toStdString()))] = i;
    archive = std::move(zip);
    misses.clear();
    return true;
}

void XImageManager::CloseArchive()
{
    archive.reset();
    archiveIndex.clear();
    misses.clear();
}

void XImageManager::InitImageSource(const XString& systemFolder, bool resFromDisk)
{
    SetBaseFolder(systemFolder);
    if (!resFromDisk)
        OpenArchive(base + "/System.rsc");
}

XString XImageManager::NormaliseName(const XString& name)
{
    // "Main:Play.PNG" becomes "main\play.png"; forward slashes are left unchanged.
    XString n = Lower(name);
    for (auto& c : n)
        if (c == ':')
            c = '\\';
    return n;
}

XString XImageManager::Relative(const XString& path) const
{
    XString p = Slashes(path);
    // With base "/app/System", the path "/APP/system/Dialogs/a.txt" gives "Dialogs/a.txt". The
    // slash test keeps "/app/System2/a.txt" from counting as inside the base, and the size test
    // makes that character exist.
    if (!base.empty() && p.size() > base.size() && Lower(p.substr(0, base.size())) == Lower(base) &&
        p[base.size()] == '/')
        p = p.substr(base.size() + 1);
    while (!p.empty() && p.front() == '/')
        p.erase(p.begin());
    return p;
}

namespace {
// Follows the path one component at a time; a component that does not exist as written
// is matched without case, trying every folder that matches (two folders may differ
// only in case on this file system).
juce::File ResolveFrom(const juce::File& dir, const juce::StringArray& parts, int index)
{
    // All components are used up, so dir is the match. A default File stands for "not found"
    // throughout the recursion.
    if (index == parts.size())
        return dir;
    const juce::String& part = parts[index];
    if (part == ".." || part == ".")
        return {}; // names stay inside the System folder
    const bool last = index == parts.size() - 1;
    juce::File exact = dir.getChildFile(part);
    // The exact spelling is tried first, but if the rest of the path is not found below it, the
    // search goes on to the siblings that differ in case. The last component must be a file, not a
    // folder.
    if (exact.exists())
        if (auto found = ResolveFrom(exact, parts, index + 1); found != juce::File() && (!last || found.existsAsFile()))
            return found;
    for (const auto& entry : juce::RangedDirectoryIterator(dir, false, "*", juce::File::findFilesAndDirectories))
    {
        const juce::File child = entry.getFile();
        if (child == exact || !child.getFileName().equalsIgnoreCase(part))
            continue;
        if (auto found = ResolveFrom(child, parts, index + 1); found != juce::File() && (!last || found.existsAsFile()))
            return found;
    }
    return {};
}
} // namespace

juce::File XImageManager::ResolveOnDisk(const XString& relative) const
{
    // Skin names are written without regard to case; the folders on disk keep theirs.
    juce::File dir = base.empty() ? juce::File::getCurrentWorkingDirectory() : juce::File(juce::String(base));
    juce::StringArray parts;
    parts.addTokens(juce::String(relative), "/", "");
    parts.removeEmptyStrings();
    // Without components the recursion would return the folder itself.
    if (parts.isEmpty() || !dir.isDirectory())
        return {};
    return ResolveFrom(dir, parts, 0);
}

bool XImageManager::ReadRelative(const XString& relative, juce::MemoryBlock* data)
{
    if (archive)
    {
        auto it = archiveIndex.find(Lower(relative));
        if (it != archiveIndex.end())
        {
            // If the entry's stream cannot be opened, control falls through to the file on disk.
            std::unique_ptr<juce::InputStream> in(archive->createStreamForEntry(it->second));
            if (in)
            {
                // readIntoMemoryBlock appends, so anything already in the block has to go first.
                data->reset();
                in->readIntoMemoryBlock(*data);
                return true;
            }
        }
    }
    juce::File file = ResolveOnDisk(relative);
    return file.existsAsFile() && file.loadFileAsData(*data);
}

XImage* XImageManager::GetImage(const XString& name)
{
    if (name.empty())
        return nullptr;
    const XString key = NormaliseName(name);
    if (auto it = cache.find(key); it != cache.end())
        return it->second.get();
    if (misses.count(key))
        return nullptr;

    const XString file = Slashes(key);
    XList<XString> candidates;
    // For skin "Blue" and name "Main:Play.png" the candidate is "Skins/Blue/Images/main/play.png".
    for (const auto& skin : skins)
        candidates.push_back(skin.empty() ? "Images/" + file : "Skins/" + skin + "/Images/" + file);
    if (skins.empty())
        candidates.push_back("Images/" + file);

    for (const auto& candidate : candidates)
    {
        juce::MemoryBlock data;
        if (!ReadRelative(candidate, &data))
            continue;
        ++decodes;
        juce::Image img = XImage::Decode(data.getData(), data.getSize());
        // A file that cannot be decoded does not end the search; the next skin still gets its
        // turn.
        if (!img.isValid() || img.getWidth() == 0 || img.getHeight() == 0)
            continue;
        auto& slot = cache[key];
        slot = std::make_unique<XImage>(img);
        // LoadHiDensity looks the key up in sources, so this entry must be in place before that
        // call.
        sources[key] = candidate;
        if (pixelScale > 1.0)
            LoadHiDensity(key, *slot);
        return slot.get();
    }
    misses.insert(key);
    return nullptr;
}

XImage* XImageManager::GetImageFromDescription(const XMessage& message, int32_t index)
{
    XMessage desc;
    // Once an "imageDesc" exists at this index it decides the result, even when that is null;
    // "imagename" is then not consulted.
    if (message.FindMessage("imageDesc", index, &desc) == X_OK)
    {
        XString path = desc.FindString("imagePath");
        XImage* whole = GetImage(path);
        int32_t x = 0, y = 0, w = 0, h = 0;
        const bool hasX = desc.FindInt32("x", 0, &x) == X_OK;
        const bool hasY = desc.FindInt32("y", 0, &y) == X_OK;
        const bool hasW = desc.FindInt32("w", 0, &w) == X_OK;
        const bool hasH = desc.FindInt32("h", 0, &h) == X_OK;
        // One of the four items is enough to ask for a cut-out. A width or height that is absent
        // or not positive runs to the picture's edge: x = 30 in a picture 100 wide gives w = 70.
        const bool crop = hasX || hasY || hasW || hasH;
        if (!whole || !crop)
            return whole;
        if (w <= 0)
            w = whole->Width() - x;
        if (h <= 0)
            h = whole->Height() - y;
        auto area = juce::Rectangle<int>(x, y, w, h).getIntersection(whole->Image().getBounds());
        if (area.isEmpty())
            return nullptr;
        // The key is built from the area after clipping, so descriptions that clip to the same
        // area share one entry, such as "main\play.png#30,0,70,20".
        XString key = NormaliseName(path) + "#" + std::to_string(area.getX()) + "," + std::to_string(area.getY()) +
                      "," + std::to_string(area.getWidth()) + "," + std::to_string(area.getHeight());
        auto& slot = cache[key];
        if (!slot)
        {
            slot = std::make_unique<XImage>(whole->Image().getClippedImage(area).createCopy());
            // This must be recorded before LoadHiDensity, which uses it to cut the denser form out
            // of the whole picture's own.
            crops[key] = Crop{NormaliseName(path), area};
            if (pixelScale > 1.0)
                LoadHiDensity(key, *slot);
        }
        return slot.get();
    }
    const char* name = nullptr;
    if (message.FindString("imagename", index, &name) == X_OK && name)
        return GetImage(name);
    return nullptr;
}

juce::MouseCursor XImageManager::GetCursor(const XString& name, int hotX, int hotY)
{
    // The hot spot is part of the key because it is fixed in the cursor object; one image with two
    // hot spots makes two cursors.
    const XString key = Lower(name) + "@" + std::to_string(hotX) + "," + std::to_string(hotY);
    if (auto it = cursors.find(key); it != cursors.end())
        return it->second;
    juce::MemoryBlock data;
    juce::MouseCursor cursor(juce::MouseCursor::NormalCursor);
    if (ReadRelative("Cursors/" + Lower(Slashes(name)), &data))
    {
        ++decodes;
        juce::Image img = XImage::Decode(data.getData(), data.getSize());
        if (img.isValid())
            cursor = juce::MouseCursor(img, hotX, hotY);
    }
    // The normal cursor is stored after a failure too, so the file is not tried again until
    // ReleaseAll.
    cursors.emplace(key, cursor);
    return cursor;
}

bool XImageManager::ReadTextFile(const XString& path, XString* text)
{
    juce::MemoryBlock data;
    if (!ReadRelative(Relative(path), &data))
    {
        // An absolute path outside the System folder is read as it stands.
        juce::File file(juce::String(Slashes(path)));
        if (!juce::File::isAbsolutePath(juce::String(Slashes(path))) || !file.existsAsFile() ||
            !file.loadFileAsData(data))
            return false;
    }
    text->assign(static_cast<const char*>(data.getData()), data.getSize());
    return true;
}

XString XImageManager::ReadTextFile(const XString& path)
{
    XString text;
    // The result is ignored, so an unreadable file and an empty one both give an empty text.
    ReadTextFile(path, &text);
    return text;
}

bool XImageManager::ReadSkinTextFile(const XString& name, XString* text)
{
    const XString file = Slashes(NormaliseName(name));
    XList<XString> candidates;
    // The same skin order as in GetImage, but without the "Images" folder and without caching:
    // each call reads again.
    for (const auto& skin : skins)
        candidates.push_back(skin.empty() ? file : "Skins/" + skin + "/" + file);
    if (skins.empty())
        candidates.push_back(file);
    for (const auto& candidate : candidates)
    {
        juce::MemoryBlock data;
        if (ReadRelative(candidate, &data))
        {
            text->assign(static_cast<const char*>(data.getData()), data.getSize());
            return true;
        }
    }
    return false;
}

XString XImageManager::HiDensityName(const XString& name)
{
    const size_t slash = name.find_last_of("/\\:");
    const size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a folder: "v1.2/play" becomes "v1.2/play@2x".
    if (dot == XString::npos || (slash != XString::npos && dot < slash))
        return name + "@2x";
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

void XImageManager::LoadHiDensity(const XString& key, XImage& image)
{
    if (image.HasHiDensity())
        return;
    // A cut-out has no file of its own. The whole picture gets its denser form first, then the
    // area is doubled: (10, 0, 5, 8) is cut from it as (20, 0, 10, 16).
    if (auto crop = crops.find(key); crop != crops.end())
    {
        auto whole = cache.find(crop->second.whole);
        if (whole == cache.end())
            return;
        LoadHiDensity(whole->first, *whole->second);
        if (whole->second->HasHiDensity())
            image.SetHiDensity(whole->second->HiDensity().getClippedImage(crop->second.area * 2).createCopy());
        return;
    }
    auto source = sources.find(key);
    if (source == sources.end())
        return;
    juce::MemoryBlock data;
    // The name is built from the file the plain picture was read from, so the skins are not
    // searched again.
    if (!ReadRelative(HiDensityName(source->second), &data))
        return;
    ++decodes;
    image.SetHiDensity(XImage::Decode(data.getData(), data.getSize()));
}

void XImageManager::SetPixelScale(double scale)
{
    pixelScale = scale;
    // Denser forms loaded earlier are kept; XImage::ForContext decides at drawing time whether
    // they are used.
    if (pixelScale <= 1.0)
        return;
    for (auto& [key, image] : cache)
        LoadHiDensity(key, *image);
}

void XImageManager::ReleaseAll()
{
    // This destroys the pictures, so views holding pointers from GetImage must not draw them
    // afterwards.
    cache.clear();
    sources.clear();
    crops.clear();
    misses.clear();
    cursors.clear();
}

void XImageManager::Reset()
{
    ReleaseAll();
    CloseArchive();
    skins.clear();
    base.clear();
    pixelScale = 1.0;
    decodes = 0;
}
