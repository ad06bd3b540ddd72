// The generated System folder supplies every picture, colour key, font key and dialog
// file the editor names, whether read from System.rsc or from the disk folders.
#include "GuiTestSupport.h"
#include "SkinNames.h"

#include "gui/XTokenizer.h"

namespace {
// Checks a generated skin against lists of names: pictures, cursors, colour keys, font keys and
// dialog files. Every test first picks the source with UseGeneratedSystem, then puts its names to
// the shared XImageManager, XColorDictionary or XFontDictionary. That order matters, because the
// lookups go through these shared objects and not through anything the test holds itself. The
// SkinData tests run once from the disk folders and once from the archive; the two GuiTest cases
// at the end use the archive alone.
const char* const kColourKeys[] = {"popupText",
                                   "popupTextHighlight",
                                   "popupBackground",
                                   "menuItem",
                                   "windowTitlebar",
                                   "listBack",
                                   "listFore",
                                   "listHeaderBack",
                                   "listHeaderText",
                                   "listRowBack",
                                   "listRowSelected",
                                   "listRowText",
                                   "listRowTextSelected",
                                   "windowBackground",
                                   "windowText",
                                   "windowTextDim",
                                   "windowLabel",
                                   "widgetBack",
                                   "widgetText",
                                   "dialogLabel",
                                   "menubarBack",
                                   "menubarFore",
                                   "statusBar",
                                   "statusBarText",
                                   "scrollbarBack",
                                   "progressBarBack",
                                   "progressBarFore",
                                   "windowTitlebarText",
                                   "windowTitlebarTextDim",
                                   "outputColor1",
                                   "outputColor2",
                                   "outputColor3",
                                   "outputColor4",
                                   "outputColor5",
                                   "outputColor6",
                                   "inputA",
                                   "inputB",
                                   "button",
                                   "buttonDim",
                                   "buttonLit",
                                   "buttonText",
                                   "buttonTextLit",
                                   "genButtonTextColor",
                                   "genButtonTextLitColor"};

// Looked up with FindFont after LoadFonts; a key added here must also be defined by the generated
// skin, or both the disk and the archive run fail.
const char* const kFontKeys[] = {"tiny",     "mini",      "small",       "smallbold", "medium",     "large",
                                 "menuItem", "statusBar", "dialogLabel", "listText",  "buttonTiny", "buttonSmall"};

// Paths are passed to ReadSkinTextFile exactly as written, backslash included. A file listed here
// only has to be readable and contain "view:"; the children it must name are listed separately, in
// DialogFilesNameTheChildrenTheirDialogsLookUp.
const char* const kDialogFiles[] = {"Dialogs\\OKDialog.txt",           "Dialogs\\okcanceldialog.txt",
                                    "Dialogs\\YesNoCancelDialog.txt",  "Dialogs\\QuitDialog.txt",
                                    "Dialogs\\uploadPresetdialog.txt", "Dialogs\\storePresetDialog.txt",
                                    "Dialogs\\recallPresetDialog.txt", "Dialogs\\FirmwareUpdatedialog.txt"};

// Returns the fixed names of kSkinImageNames followed by 84 names built from a colour, number or
// state. Duplicates are not removed; one would merely be looked up twice.
std::vector<std::string> ExpandedNames()
{
    std::vector<std::string> names(std::begin(kSkinImageNames), std::end(kSkinImageNames));
    static const char* colours[] = {"red", "yellow", "blue", "magenta", "green", "purple"};
    for (auto* c : colours)
    {
        // Each colour yields five names, 30 in all; "red" gives ChannelEq\ChannelEqTabBarred.png
        // here. The std::string around the literal is needed because two char pointers cannot be
        // joined with +.
        names.push_back(std::string("ChannelEq\\ChannelEqTabBar") + c + ".png");
        names.push_back(std::string("ChannelEq\\ChannelEqTab") + c + ".png");
        names.push_back(std::string("block\\blockDelaySpeaker") + c + ".png");
        names.push_back(std::string("OutputDelay\\Speaker") + c + ".png");
        names.push_back(std::string("colorblocks\\") + c + ".png");
    }
    // Bands count from 0, so this gives ParametricBand0Dim.png to ParametricBand9Lit.png, 20
    // names.
    for (int k = 0; k < 10; ++k)
        for (auto* s : {"Dim", "Lit"})
            names.push_back("InputParametricEq\\ParametricBand" + std::to_string(k) + s + ".png");
    for (int k = 0; k < 5; ++k)
        for (auto* s : {"Dim", "Lit"})
            names.push_back("ChannelEq\\Band" + std::to_string(k) + s + ".png");
    // Labels count from 1, unlike the bands above: label1.png to label6.png.
    for (int n = 1; n <= 6; ++n)
        names.push_back("text\\label" + std::to_string(n) + ".png");
    // Starts at 2, so the first pair is link2Knobs.png and link2Panels.png and no link1 picture is
    // asked for.
    for (int n = 2; n <= 6; ++n)
    {
        names.push_back("OutputDelay\\link" + std::to_string(n) + "Knobs.png");
        names.push_back("OutputDelay\\link" + std::to_string(n) + "Panels.png");
    }
    for (auto* t : {"toolbarMainNewUp.png", "toolbarMainBlocks.png", "toolbarMainFreqRespDown.png"})
        names.push_back(std::string("toolbarMain\\") + t);
    for (auto* p : {"Top", "Bottom"})
        names.push_back(std::string("scrollbars\\vScrollbarButton") + p + "_Pressed.png");
    // The slider has a Middle piece, which the buttons above do not, hence a loop of its own.
    for (auto* p : {"Top", "Middle", "Bottom"})
        names.push_back(std::string("scrollbars\\vScrollbarSlider") + p + "_Pressed.png");
    return names;
}
} // namespace

// The parameter is the source of the skin: true reads the archive, false the disk folders.
class SkinData : public GuiTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SkinData, EveryNamedPictureResolvesToARealImage)
{
    UseGeneratedSystem(GetParam());
    // Stops the test if the wrong source is active; otherwise the disk run could pass on pictures
    // that came from the archive, or the other way round.
    ASSERT_EQ(XImageManager::Get().HasArchive(), GetParam());
    std::vector<std::string> missing;
    for (const auto& name : ExpandedNames())
    {
        // A null picture and one without area both count as missing. Names are collected rather
        // than asserted one by one, so a single failure lists them all.
        XImage* img = XImageManager::Get().GetImage(name);
        if (!img || img->Width() < 1 || img->Height() < 1)
            missing.push_back(name);
    }
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

// A zoomed interface draws every picture from its twice-as-dense form.
TEST_P(SkinData, EveryNamedPictureHasADenseFormOfTwiceItsSize)
{
    UseGeneratedSystem(GetParam());
    // Set before the first GetImage of this test, so that the pictures are requested at the
    // doubled scale.
    XImageManager::Get().SetPixelScale(2.0);
    std::vector<std::string> missing;
    for (const auto& name : ExpandedNames())
    {
        XImage* img = XImageManager::Get().GetImage(name);
        // A null picture is passed over, since EveryNamedPictureResolvesToARealImage reports
        // those. The size must match exactly: a 20 by 10 picture needs a dense form of 40 by 20,
        // and 40 by 21 is listed with "(size)".
        if (img != nullptr && !img->HasHiDensity())
            missing.push_back(name);
        else if (img != nullptr &&
                 (img->HiDensity().getWidth() != 2 * img->Width() || img->HiDensity().getHeight() != 2 * img->Height()))
            missing.push_back(name + " (size)");
    }
    EXPECT_TRUE(missing.empty()) << "no @2x picture: " << ::testing::PrintToString(missing);
}

TEST_P(SkinData, EveryCursorLoadsFromTheCursorsFolder)
{
    UseGeneratedSystem(GetParam());
    for (auto* name : {"eraser.png", "magnify.png", "shrink.png", "pencil.png", "down.png", "up.png", "fadeIn.png",
                       "ibeamL.png", "ibeamR.png", "fadeOut.png"})
    {
        // Read anew for every name, because the check is on the difference: asking for one cursor
        // must raise the count by exactly one. A cursor served without decoding would fail, so no
        // name may appear twice in the list.
        int before = XImageManager::Get().DecodeCount();
        XImageManager::Get().GetCursor(name, 15, 15);
        EXPECT_EQ(XImageManager::Get().DecodeCount(), before + 1) << name;
    }
}

TEST_P(SkinData, EveryColourAndFontKeyIsDefinedAndEveryDialogFileReads)
{
    UseGeneratedSystem(GetParam());
    // The colours must be loaded before any key is looked up; a failed load ends the test here
    // instead of reporting every key.
    ASSERT_EQ(LoadGlobalColors(), X_OK);
    for (auto* key : kColourKeys)
        EXPECT_TRUE(XColorDictionary::Get().Has(key)) << key;
    // The file defines every key, so none falls back to the red of a missing entry.
    XRGB window = XColorDictionary::Get().Color("windowBackground");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(window, (XRGB{64, 64, 65, 255}));

    // No result is checked here; a font that did not load shows up as a null FindFont below.
    XFontDictionary::Get().LoadFonts();
    for (auto* key : kFontKeys)
        EXPECT_NE(XFontDictionary::Get().FindFont(key), nullptr) << key;

    for (auto* file : kDialogFiles)
    {
        XString text;
        // An unreadable file ends the test at once, so files after it in the list are not tried in
        // that run.
        ASSERT_TRUE(XImageManager::Get().ReadSkinTextFile(file, &text)) << file;
        EXPECT_NE(text.find("view:"), XString::npos) << file;
    }
}

// Bool() supplies false and true, and the lambda turns them into the test name suffixes Disk and
// Archive.
INSTANTIATE_TEST_SUITE_P(ArchiveAndDisk, SkinData, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Archive" : "Disk"; });

TEST_F(GuiTest, DialogFilesNameTheChildrenTheirDialogsLookUp)
{
    UseGeneratedSystem(true);
    struct Case
    {
        const char* file;
        std::vector<const char*> children;
    };
    // The number of children varies from two to four, hence a vector per file. When a dialog
    // starts looking up another child, add its name to the row of its file.
    const Case cases[] = {
        {"Dialogs\\OKDialog.txt", {"DialogText", "OKButton"}},
        {"Dialogs\\okcanceldialog.txt", {"DialogText", "OKButton", "CancelButton"}},
        {"Dialogs\\YesNoCancelDialog.txt", {"DialogText", "OKButton", "NoButton", "CancelButton"}},
        {"Dialogs\\uploadPresetdialog.txt", {"DialogText", "OKButton", "NoButton", "CancelButton"}},
        {"Dialogs\\storePresetDialog.txt", {"DialogText", "OKButton", "CancelButton", "QX1\\storeMemLocation"}},
        {"Dialogs\\recallPresetDialog.txt", {"DialogText", "OKButton", "CancelButton", "QX1\\recallMemLocation"}},
        {"Dialogs\\FirmwareUpdatedialog.txt", {"DialogText", "OKButton", "CancelButton", "QX1\\SaveUserPreset"}},
    };
    for (const auto& c : cases)
    {
        XString text;
        ASSERT_TRUE(XImageManager::Get().ReadSkinTextFile(c.file, &text));
        // A plain, case-sensitive text search: the name counts wherever it stands in the file, and
        // the layout is not parsed.
        for (auto* child : c.children)
            EXPECT_NE(text.find(child), XString::npos) << c.file << " lacks " << child;
    }
}

// The sizes are lower limits, so a larger background passes. For InputParametricEqBg.png, 793 by
// 564 is just enough, while a width of 792 would fail.
TEST_F(GuiTest, WindowBackgroundsAreSizedForTheirLayouts)
{
    UseGeneratedSystem(true);
    struct Case
    {
        const char* name;
        int minW, minH;
    };
    // The right and bottom edges of the furthest rectangle each window places.
    const Case cases[] = {{"InputParametricEQ\\InputParametricEqBg.png", 793, 564},
                          {"xover\\CrossoverBg.png", 797, 637},
                          {"outputFreqRespBg.png", 793, 572},
                          {"Configuration\\configbg.png", 790, 233},
                          {"FrontPanelAccess\\frontPanelAccessBg.png", 780, 429},
                          {"PresetsWindow\\PresetsWindowBg.png", 782, 430},
                          {"RS232Configuration\\RS232ConfiguarionBg.png", 466, 402},
                          {"INPUTPARAMETERLINKWINDOW\\BasicWindowBg.png", 425, 388},
                          {"outputLevelsbg.png", 788, 487},
                          {"qx1DeviceBg.png", 1004, 145},
                          {"FreqResp\\outputPanelBg.png", 787, 94},
                          {"output\\outputPanelBg.png", 127, 308}};
    for (const auto& c : cases)
    {
        XImage* img = XImageManager::Get().GetImage(c.name);
        // Must be an ASSERT: the lines below dereference the picture, so a null has to end the
        // test first.
        ASSERT_NE(img, nullptr) << c.name;
        EXPECT_GE(img->Width(), c.minW) << c.name;
        EXPECT_GE(img->Height(), c.minH) << c.name;
    }
}
