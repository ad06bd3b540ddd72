/*
 * Pictures and texts are turned into file bytes as they arrive and kept in one map, keyed by path,
 * until write() puts them on disk and into the archive. The image methods all build their key
 * through imagePath(), so storing, aliasing and looking up agree on density and folder spelling.
 * Density therefore has to be set before the pictures it applies to, and giving the same key twice
 * keeps the later bytes.
 */
#include "SkinWriter.h"

namespace skin {
static juce::String slashes(const juce::String& s) { return s.replaceCharacter('\\', '/'); }

juce::String SkinWriter::imagePath(const juce::String& name) const
{
    juce::String file = slashes(name);
    if (densityOfImages > 1)
    {
        // "a/b.png" -> "a/b@2x.png": the program asks for the plain name and finds the dense
        // form beside it.
        const int dot = file.lastIndexOfChar('.');
        const juce::String suffix = "@" + juce::String(densityOfImages) + "x";
        // The dot counts only when it lies after the last slash: "a.b/c" has its dot in the
        // folder, so it becomes "a.b/c@2x".
        file = dot > file.lastIndexOfChar('/') ? file.substring(0, dot) + suffix + file.substring(dot) : file + suffix;
    }
    return canonical("Skins/" + skin + "/Images/" + file);
}

juce::String SkinWriter::canonical(const juce::String& path) const
{
    // One spelling per folder: the program writes some folder names in several cases,
    // which would otherwise become sibling folders on a case-sensitive disk.
    if (!path.containsChar('/'))
        return path;
    auto folder = path.upToLastOccurrenceOf("/", false, false);
    auto file = path.fromLastOccurrenceOf("/", false, false);
    auto key = folder.toLowerCase();
    auto it = folders.find(key);
    // The recursion settles the parent folders first, so each level keeps its first spelling.
    // After "Images/Sub/a.png", a request for "Images/sub/b.png" lands in "Images/Sub"; the file
    // name keeps its own case.
    if (it == folders.end())
        it = folders.emplace(key, canonical(folder)).first;
    return it->second + "/" + file;
}

void SkinWriter::image(const juce::String& name, const juce::Image& img)
{
    juce::MemoryBlock block;
    auto lower = name.toLowerCase();
    if (lower.endsWith(".bmp"))
        block = encodeBmp(img);
    else
    {
        juce::MemoryOutputStream out(block, false);
        // Any extension other than bmp, jpg or jpeg ends up as PNG data.
        if (lower.endsWith(".jpg") || lower.endsWith(".jpeg"))
        {
            juce::JPEGImageFormat jpeg;
            jpeg.setQuality(0.92f);
            jpeg.writeImageToStream(img, out);
        }
        else
        {
            juce::PNGImageFormat png;
            png.writeImageToStream(img, out);
        }
    }
    // The stream's scope has closed by now, which trims the block to the bytes really written.
    files[imagePath(name)] = std::move(block);
}

void SkinWriter::alias(const juce::String& existing, const juce::String& other)
{
    // The picture must already be stored at the current density. If not, debug builds assert and
    // release builds add nothing.
    auto it = files.find(imagePath(existing));
    jassert(it != files.end());
    if (it != files.end())
        files[imagePath(other)] = it->second;
}

bool SkinWriter::hasImage(const juce::String& name) const { return files.count(imagePath(name)) != 0; }

void SkinWriter::cursor(const juce::String& file, const juce::Image& img)
{
    if (densityOfImages > 1)
        return;
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    juce::PNGImageFormat().writeImageToStream(img, out);
    // The stream is still alive here and its block may have spare room at the end; flushing cuts
    // it to size before the copy.
    out.flush();
    files["Cursors/" + file.toLowerCase()] = block;
}

void SkinWriter::skinText(const juce::String& name, const juce::String& text)
{
    if (densityOfImages > 1)
        return;
    // The byte count leaves out the terminating zero, so the file ends with the text's last
    // character.
    files[canonical("Skins/" + skin + "/" + slashes(name))] =
        juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void SkinWriter::systemText(const juce::String& name, const juce::String& text)
{
    if (densityOfImages > 1)
        return;
    files[slashes(name)] = juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool SkinWriter::write(const juce::File& systemDir, juce::String& error) const
{
    // Stale files of an earlier run must not survive in the generated tree.
    for (auto sub : {"Skins", "Cursors"})
        systemDir.getChildFile(sub).deleteRecursively();
    if (!systemDir.createDirectory())
    {
        error = "cannot create " + systemDir.getFullPathName();
        return false;
    }

    // Months count from 0, so this is January. A fixed stamp keeps the time of the run out of the
    // archive.
    const juce::Time stamp(2024, 0, 1, 0, 0, 0, 0, false);
    juce::ZipFile::Builder zip;
    // The map iterates in key order, so the archive's entry order does not depend on the drawing
    // order.
    for (const auto& [path, data] : files)
    {
        auto target = systemDir.getChildFile(path);
        target.getParentDirectory().createDirectory();
        if (!target.replaceWithData(data.getData(), data.getSize()))
        {
            error = "cannot write " + target.getFullPathName();
            return false;
        }
        // PNG data is compressed already; deflating it again only costs time.
        int level = path.endsWithIgnoreCase(".png") || path.endsWithIgnoreCase(".jpg") ? 0 : 9;
        // The builder owns the stream and reads it only in writeToStream() below.
        zip.addEntry(new juce::MemoryInputStream(data, true), level, path, stamp);
    }

    auto archive = systemDir.getChildFile("System.rsc");
    auto temp = systemDir.getChildFile("System.rsc.partial");
    // FileOutputStream appends to an existing file, so a leftover partial archive would end up in
    // front of the new one.
    temp.deleteFile();
    {
        // The inner scope closes the file before it is moved; a failure here leaves the previous
        // archive in place.
        juce::FileOutputStream out(temp);
        if (!out.openedOk() || !zip.writeToStream(out, nullptr))
        {
            error = "cannot write " + temp.getFullPathName();
            return false;
        }
    }
    if (!temp.moveFileTo(archive))
    {
        error = "cannot replace " + archive.getFullPathName();
        return false;
    }
    return true;
}

juce::MemoryBlock encodeBmp(const juce::Image& img)
{
    // Uncompressed 24-bit bottom-up BMP, composited over black where transparent.
    const int w = img.getWidth(), h = img.getHeight();
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const int stride = (w * 3 + 3) & ~3;
    const juce::uint32 dataSize = (juce::uint32)(stride * h);
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeByte('B');
    out.writeByte('M');
    // The pixels follow 54 bytes of headers, so a 5 x 2 picture makes 54 + 32 = 86 bytes.
    out.writeInt((int)(54 + dataSize));
    out.writeInt(0);
    out.writeInt(54);
    out.writeInt(40);
    out.writeInt(w);
    out.writeInt(h);
    out.writeShort(1);
    out.writeShort(24);
    out.writeInt(0);
    out.writeInt((int)dataSize);
    out.writeInt(2835);
    out.writeInt(2835);
    out.writeInt(0);
    out.writeInt(0);
    // A positive height in the header means the bottom row comes first.
    for (int y = h - 1; y >= 0; --y)
    {
        for (int x = 0; x < w; ++x)
        {
            auto c = img.getPixelAt(x, y);
            auto over = juce::Colours::black.overlaidWith(c);
            out.writeByte((char)over.getBlue());
            out.writeByte((char)over.getGreen());
            out.writeByte((char)over.getRed());
        }
        for (int pad = w * 3; pad < stride; ++pad)
            out.writeByte(0);
    }
    out.flush();
    return block;
}
} // namespace skin
