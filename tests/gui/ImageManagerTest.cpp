// Image manager rules: name normalisation and the decode-once cache, the archive
// preferred over the disk folders, disk-only reading, text files by the same rule.
#include "GuiTestSupport.h"

#include "runtime/XMessage.h"

namespace {
// Encodes a picture of a single colour in memory. The tests give each candidate file its own
// colour, so one pixel of the result tells which file was read.
juce::MemoryBlock Png(juce::Colour colour, int w = 4, int h = 3)
{
    juce::Image img(juce::Image::ARGB, w, h, true);
    img.clear(img.getBounds(), colour);
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    juce::PNGImageFormat().writeImageToStream(img, out);
    // The stream allocates ahead, and flush trims the block to the bytes written. It has to happen
    // before the return, because the stream is destroyed only after the result has been made.
    out.flush();
    return block;
}

// A scratch System folder: files on disk and, optionally, a System.rsc beside them.
class ScratchSystem
{
public:
    // The temporary name is only reserved by being unused; creating System makes the parent folder
    // as well.
    ScratchSystem() { dir.getChildFile("System").createDirectory(); }
    ~ScratchSystem() { dir.deleteRecursively(); }

    juce::File System() const { return dir.getChildFile("System"); }
    void Disk(const juce::String& relative, const juce::MemoryBlock& data)
    {
        auto f = System().getChildFile(relative);
        f.getParentDirectory().createDirectory();
        // ASSERT leaves only this helper, not the calling test, and it compiles here because the
        // function returns void.
        ASSERT_TRUE(f.replaceWithData(data.getData(), data.getSize()));
    }
    void Archive(const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
    {
        juce::ZipFile::Builder zip;
        // The builder takes ownership of the stream, and the stream keeps its own copy of the
        // data. Level 0 stores entries uncompressed. Names are relative to System, just as for
        // Disk.
        for (const auto& [name, data] : entries)
            zip.addEntry(new juce::MemoryInputStream(data, true), 0, name, juce::Time());
        juce::FileOutputStream out(System().getChildFile("System.rsc"));
        ASSERT_TRUE(zip.writeToStream(out, nullptr));
    }

private:
    juce::File dir = juce::File::createTempFile("qxskin");
};

// The terminating zero is left out, so the file holds the visible characters only.
juce::MemoryBlock Text(const char* s) { return juce::MemoryBlock(s, strlen(s)); }
} // namespace

TEST_F(GuiTest, NamesWithColonsAndMixedCaseHitTheSameCacheEntry)
{
    ScratchSystem sys;
    sys.Disk("Skins/QX1/Images/subwindow/TitleBarLeftActive.png", Png(juce::Colours::green));
    auto& m = XImageManager::Get();
    // The second argument, true, limits reading to the disk folders. No archive exists here
    // anyway, so only the naming rules are at work.
    m.InitImageSource(sys.System().getFullPathName().toStdString(), true);
    m.AddSkin("QX1");

    XImage* a = m.GetImage("subwindow\\titlebarleftactive.png");
    ASSERT_NE(a, nullptr);
    // The exact count relies on the fixture having reset the shared manager before the test.
    EXPECT_EQ(m.DecodeCount(), 1);
    // Comparing pointers shows that the spellings share one cache entry, not merely equal
    // pictures.
    EXPECT_EQ(m.GetImage("SubWindow:TitleBarLeftACTIVE.png"), a);
    EXPECT_EQ(m.GetImage("subwindow\\TitleBarLeftActive.png"), a);
    EXPECT_EQ(m.DecodeCount(), 1) << "an image decodes once";
    // Colons become backslashes and letters become lower case; backslashes stay as they are.
    EXPECT_EQ(XImageManager::NormaliseName("A:B\\C.PNG"), "a\\b\\c.png");
}

TEST_F(GuiTest, AnImageInBothArchiveAndDiskComesFromTheArchive)
{
    ScratchSystem sys;
    sys.Disk("Skins/QX1/Images/eq/eqLedYellow.png", Png(juce::Colours::red));
    sys.Disk("Skins/QX1/Images/diskonly.png", Png(juce::Colours::white));
    sys.Archive({{"Skins/QX1/Images/eq/eqLedYellow.png", Png(juce::Colours::blue)}});
    auto& m = XImageManager::Get();
    m.InitImageSource(sys.System().getFullPathName().toStdString(), false);
    m.AddSkin("QX1");
    // Stops here if the archive was not opened, since the colour check below would then fail for a
    // less obvious reason.
    ASSERT_TRUE(m.HasArchive());

    XImage* img = m.GetImage("eq\\eqLedYellow.png");
    ASSERT_NE(img, nullptr);
    // Blue is the archive's copy; red would mean that the disk copy had won.
    EXPECT_EQ(img->Image().getPixelAt(1, 1), juce::Colours::blue);
    // Entries missing from the archive still come from the disk folders.
    ASSERT_NE(m.GetImage("diskonly.png"), nullptr);
    EXPECT_EQ(m.GetImage("diskonly.png")->Image().getPixelAt(0, 0), juce::Colours::white);
}

TEST_F(GuiTest, ResFromDiskReadsTheDiskFoldersOnly)
{
    ScratchSystem sys;
    sys.Disk("Skins/QX1/Images/eq/eqLedYellow.png", Png(juce::Colours::red));
    sys.Archive({{"Skins/QX1/Images/eq/eqLedYellow.png", Png(juce::Colours::blue)}});
    auto& m = XImageManager::Get();
    m.InitImageSource(sys.System().getFullPathName().toStdString(), true);
    m.AddSkin("QX1");
    // System.rsc lies in the folder, but with true it is not even opened.
    EXPECT_FALSE(m.HasArchive());
    ASSERT_NE(m.GetImage("eq\\eqLedYellow.png"), nullptr);
    EXPECT_EQ(m.GetImage("eq\\eqLedYellow.png")->Image().getPixelAt(0, 0), juce::Colours::red);
}

TEST_F(GuiTest, FoldersThatDifferOnlyInCaseAreAllSearched)
{
    ScratchSystem sys;
    // On a case-sensitive file system Widgets and widgets are two folders with one file each. A
    // search that settled for the first matching folder would miss one of the two.
    sys.Disk("Skins/QX1/Images/Widgets/plusMinusBox/plusMinusBoxLeft.png", Png(juce::Colours::red));
    sys.Disk("Skins/QX1/Images/widgets/checkBoxDim.png", Png(juce::Colours::blue));
    auto& m = XImageManager::Get();
    m.InitImageSource(sys.System().getFullPathName().toStdString(), true);
    m.AddSkin("QX1");
    EXPECT_NE(m.GetImage("Widgets\\plusMinusBox\\plusMinusBoxLeft.png"), nullptr);
    EXPECT_NE(m.GetImage("widgets\\checkBoxDim.png"), nullptr);
    // This spelling matches neither folder exactly, so the lookup has to ignore case in the folder
    // as well as in the file name.
    EXPECT_NE(m.GetImage("WIDGETS\\CHECKBOXDIM.PNG"), nullptr);
}

TEST_F(GuiTest, MissingOrUndecodableImagesGiveNullAndSkinsAreSearchedInOrder)
{
    ScratchSystem sys;
    sys.Disk("Skins/Second/Images/only.png", Png(juce::Colours::yellow));
    sys.Disk("Skins/First/Images/broken.png", Text("not an image"));
    sys.Disk("Skins/Second/Images/broken.png", Png(juce::Colours::cyan));
    // Three steps up from Images lead to System, so the file really exists as System/escape.png.
    // The null expected below therefore comes from refusing the climb, not from a missing file.
    sys.Disk("Skins/First/Images/../../../escape.png", Png(juce::Colours::cyan));
    auto& m = XImageManager::Get();
    m.InitImageSource(sys.System().getFullPathName().toStdString(), true);
    // Skins are searched in the order they are added, so First is asked before Second.
    m.AddSkin("First");
    m.AddSkin("Second");
    EXPECT_EQ(m.GetImage("nothing.png"), nullptr);
    EXPECT_NE(m.GetImage("only.png"), nullptr);
    ASSERT_NE(m.GetImage("broken.png"), nullptr) << "a failed candidate is skipped";
    // Cyan is the copy in Second: the text file in First cannot be decoded, and the search goes on
    // instead of giving up.
    EXPECT_EQ(m.GetImage("broken.png")->Image().getPixelAt(0, 0), juce::Colours::cyan);
    EXPECT_EQ(m.GetImage("..\\..\\..\\escape.png"), nullptr) << "names stay inside the System folder";
}

TEST_F(GuiTest, TextFilesComeFromTheArchiveFirstThenDisk)
{
    ScratchSystem sys;
    sys.Disk("GlobalColors.dat", Text("windowText = 1,2,3\n"));
    sys.Disk("Skins/QX1/Dialogs/OKDialog.txt", Text("disk"));
    sys.Disk("Skins/QX1/Dialogs/Other.txt", Text("disk other"));
    sys.Archive(
        {{"GlobalColors.dat", Text("windowText = 9,8,7\n")}, {"Skins/QX1/Dialogs/OKDialog.txt", Text("archive")}});
    auto& m = XImageManager::Get();
    m.InitImageSource(sys.System().getFullPathName().toStdString(), false);
    m.AddSkin("QX1");

    // The colours are loaded through the shared image manager, so its source has to be set before
    // this call.
    ASSERT_EQ(LoadGlobalColors(), X_OK);
    // The archive's numbers, found although the key is asked for in lower case; a line with three
    // numbers gets alpha 255.
    EXPECT_EQ(XColorDictionary::Get().Color("windowtext"), (XRGB{9, 8, 7, 255}));
    XString text;
    ASSERT_TRUE(m.ReadSkinTextFile("Dialogs:OKDialog.txt", &text));
    EXPECT_EQ(text, "archive");
    // The archive has no such entry, so the text comes from the disk folder even with an archive
    // open.
    ASSERT_TRUE(m.ReadSkinTextFile("dialogs\\other.txt", &text));
    EXPECT_EQ(text, "disk other");
    // The full path names the disk file, which holds 1,2,3, yet the archive's text comes back: a
    // path inside System is first looked up as an archive entry.
    EXPECT_EQ(m.ReadTextFile(sys.System().getChildFile("GlobalColors.dat").getFullPathName().toStdString()),
              "windowText = 9,8,7\n");
}

TEST_F(GuiTest, BmpPicturesDecodeAndBrokenOnesAreRejected)
{
    // 2 x 1 pixels, 24 bits, bottom-up rows padded to 4 bytes: blue then red (B, G, R).
    std::vector<uint8_t> bmp(54, 0);
    // BMP header numbers are little-endian, so the lowest byte goes first.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = uint8_t(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The file size: 54 bytes of headers and 8 of pixels. The next two calls give the offset of
    // the pixels (14 + 40 = 54) and the size of the second header, 40.
    put32(2, 62);
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    // A positive height means bottom-up rows.
    put32(22, 1);
    bmp[26] = 1;
    bmp[28] = 24;
    // Two pixels of 3 bytes are 6, padded to 8 for a row length divisible by 4.
    put32(34, 8);
    // Blue is 255, 0, 0 and red is 0, 0, 255 in B, G, R order; the last two zeros are the padding.
    for (uint8_t b : {255, 0, 0, 0, 0, 255, 0, 0})
        bmp.push_back(b);
    auto img = XImage::Decode(bmp.data(), bmp.size());
    ASSERT_TRUE(img.isValid());
    EXPECT_EQ(img.getPixelAt(0, 0), juce::Colour(0, 0, 255));
    EXPECT_EQ(img.getPixelAt(1, 0), juce::Colour(255, 0, 0));
    // A header claiming more pixels than the data holds is refused, not read past.
    put32(18, 200);
    // A row of 200 pixels would need 600 bytes where 8 are present.
    EXPECT_FALSE(XImage::Decode(bmp.data(), bmp.size()).isValid());
}

TEST_F(GuiTest, ImageDescriptionsPickAPictureAndOptionallyCropIt)
{
    ScratchSystem sys;
    sys.Disk("Skins/QX1/Images/strip.png", Png(juce::Colours::orange, 8, 2));
    auto& m = XImageManager::Get();
    m.InitImageSource(sys.System().getFullPathName().toStdString(), true);
    m.AddSkin("QX1");
    XMessage desc;
    // With y and h left out the cut keeps the full height: columns 4 to 7 of the 8 x 2 picture, so
    // 4 x 2.
    desc.AddString("imagePath", "strip.png");
    desc.AddInt32("x", 4);
    desc.AddInt32("w", 4);
    XMessage item;
    item.AddMessage("imageDesc", desc);
    // The item names the same picture twice, so the width of 4 below shows that the nested
    // description goes before the plain name, which would give 8.
    item.AddString("imagename", "strip.png");
    XImage* cropped = m.GetImageFromDescription(item, 0);
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->Width(), 4);
    EXPECT_EQ(cropped->Height(), 2);
    XMessage plain;
    plain.AddString("imagename", "strip.png");
    // Without a crop no new picture is made; the cached one itself is returned.
    EXPECT_EQ(m.GetImageFromDescription(plain, 0), m.GetImage("strip.png"));
}

// Above one pixel per unit each picture gets its "@2x" form (read only then), cut-outs the same
// part of it; a dense file of the wrong size is not used; drawing picks the form by the
// context's pixels per unit.
TEST_F(GuiTest, DensePicturesAreReadAboveOnePixelPerUnitAndDrawnWhereThePixelsAre)
{
    ScratchSystem sys;
    sys.Disk("Skins/QX1/Images/strip.png", Png(juce::Colours::orange, 8, 2));
    {
        juce::Image dense(juce::Image::ARGB, 16, 4, true);
        // The halves differ in colour so that a cut-out taken from the wrong place, or at the
        // wrong scale, shows.
        dense.clear({0, 0, 8, 4}, juce::Colours::blue);
        dense.clear({8, 0, 8, 4}, juce::Colours::green);
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        juce::PNGImageFormat().writeImageToStream(dense, out);
        out.flush();
        sys.Disk("Skins/QX1/Images/strip@2x.png", block);
    }
    sys.Disk("Skins/QX1/Images/odd.png", Png(juce::Colours::red, 4, 3));
    // A fitting dense form of a 4 x 3 picture would be 8 x 6, so this one has to be turned down.
    sys.Disk("Skins/QX1/Images/odd@2x.png", Png(juce::Colours::white, 5, 5));
    sys.Disk("Skins/QX1/Images/later.png", Png(juce::Colours::red, 2, 2));
    sys.Disk("Skins/QX1/Images/later@2x.png", Png(juce::Colours::white, 4, 4));
    auto& m = XImageManager::Get();
    m.InitImageSource(sys.System().getFullPathName().toStdString(), true);
    m.AddSkin("QX1");

    XImage* strip = m.GetImage("strip.png");
    ASSERT_NE(strip, nullptr);
    XMessage desc;
    desc.AddString("imagePath", "strip.png");
    desc.AddInt32("x", 4);
    desc.AddInt32("w", 4);
    XMessage item;
    item.AddMessage("imageDesc", desc);
    XImage* right = m.GetImageFromDescription(item, 0);
    ASSERT_NE(right, nullptr);
    XImage* odd = m.GetImage("odd.png");
    EXPECT_FALSE(strip->HasHiDensity());
    // The two are strip.png and odd.png. The cut-out reuses the decoded strip, and later.png has
    // not been asked for yet.
    EXPECT_EQ(m.DecodeCount(), 2) << "at one pixel per unit no dense file is read";

    // The pictures already handed out gain their dense forms in place, so pointers held by callers
    // stay valid.
    m.SetPixelScale(2.0);
    ASSERT_TRUE(strip->HasHiDensity());
    EXPECT_EQ(strip->HiDensity().getPixelAt(1, 1), juce::Colours::blue);
    ASSERT_TRUE(right->HasHiDensity()) << "a cut-out takes the same part of the dense picture";
    // Columns 4 to 7 of the plain picture are columns 8 to 15 of the dense one, which is the green
    // half.
    EXPECT_EQ(right->HiDensity().getWidth(), 8);
    EXPECT_EQ(right->HiDensity().getPixelAt(1, 1), juce::Colours::green);
    EXPECT_FALSE(odd->HasHiDensity()) << "a dense file that is not twice the size";
    XImage* later = m.GetImage("later.png");
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->HasHiDensity()) << "a picture found later gets its dense form at once";

    // Drawn where each unit has two pixels: the dense picture, pixel for pixel.
    juce::Image twice(juce::Image::ARGB, 16, 4, true);
    {
        juce::Graphics g(twice);
        // The scale belongs to the drawing context, and DrawAt still gets its position in units.
        g.addTransform(juce::AffineTransform::scale(2.0f));
        strip->DrawAt(g, 0, 0);
    }
    EXPECT_EQ(twice.getPixelAt(2, 2), juce::Colours::blue);
    EXPECT_EQ(twice.getPixelAt(13, 2), juce::Colours::green);
    // The manager's pixel scale is still 2 here, so it must be the context without a transform
    // that makes DrawAt take the plain orange picture.
    juce::Image once(juce::Image::ARGB, 8, 2, true);
    {
        juce::Graphics g(once);
        strip->DrawAt(g, 0, 0);
    }
    EXPECT_EQ(once.getPixelAt(6, 1), juce::Colours::orange) << "one pixel per unit: the picture itself";

    // The mark goes in front of the extension. In the last row the only dot belongs to the folder,
    // so the name has no extension and the mark goes at the end.
    for (const auto& [name, dense] : std::vector<std::pair<XString, XString>>{
             {"a\\b.png", "a\\b@2x.png"}, {"b.bmp", "b@2x.bmp"}, {"dir.x/name", "dir.x/name@2x"}})
        EXPECT_EQ(XImageManager::HiDensityName(name), dense) << name;
}
