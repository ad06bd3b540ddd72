// The description language: rectangles, arrays, variables, macros, view types, includes
// and the bounds that keep hostile files harmless.

#include "GuiTestSupport.h"

#include "gui/XView.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XPot.h"
#include "gui/controls/XText.h"
#include "gui/describe/XDescriptionLoader.h"
#include "gui/describe/XViewRegistry.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "runtime/XMessage.h"

#include <memory>

namespace {
// Feeds short description texts to XDescriptionLoader and checks the views, rectangles, labels and
// parameters that come out. Load puts the text into the fixture's root view through a loader that
// lives for that one call, and the tests then look at the children by index or by name. The
// loader's previous rectangle is static, so a test that loads several texts calls ResetRoot
// between them. Tests that include files write them first with WriteSkinFiles, which also points
// the process-wide image manager at the folder.
class DescribeTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ResetRoot();
    }

    void ResetRoot()
    {
        // The previous rectangle outlives loader and test, so without this a "frame:next" would
        // build on whatever was loaded before.
        XDescriptionLoader::SetPreviousRect({0, 0, 0, 0});
        root = std::make_unique<XView>("root");
    }

    XView* Load(const XString& text)
    {
        XDescriptionLoader loader(root.get());
        loader.LoadText(text);
        return root.get();
    }

    XView* Child(int i) { return root->ChildViewAt(i); }
    // Takes edges while juce::Rectangle takes a size, so R(10, 20, 110, 50) is 100 wide and 30
    // high.
    static juce::Rectangle<int> R(int l, int t, int r, int b) { return {l, t, r - l, b - t}; }

    // A System folder with one skin "T" whose Dialogs folder holds the given files.
    void WriteSkinFiles(const std::vector<std::pair<XString, XString>>& files)
    {
        // TemporaryFile only supplies an unused path here. A directory is made in its place, which
        // TearDown must empty itself because TemporaryFile deletes no more than a plain file or an
        // empty folder.
        dir = std::make_unique<juce::TemporaryFile>();
        auto base = dir->getFile();
        base.createDirectory();
        for (const auto& [name, text] : files)
        {
            // Description files name each other with backslashes, while JUCE needs forward slashes
            // to build subfolders outside Windows.
            auto f = base.getChildFile("Skins/T").getChildFile(juce::String(name).replaceCharacter('\\', '/'));
            f.getParentDirectory().createDirectory();
            f.replaceWithText(juce::String(text));
        }
        XImageManager::Get().SetBaseFolder(base.getFullPathName().toStdString());
        XImageManager::Get().AddSkin("T");
    }

    void TearDown() override
    {
        root.reset();
        if (dir)
            dir->getFile().deleteRecursively();
        GuiTest::TearDown();
    }

    std::unique_ptr<XView> root;
    std::unique_ptr<juce::TemporaryFile> dir;
};

// The first view block describes the root itself and adds no child, so child counts start with the
// text after it. The blank line at the end closes the block.
const char* kRoot = "view:basic\nframe:0,0,400,300\n\n";

// A bare "next" puts the left edge 100 to the right of the previous one, 10 to 110, and "next,70"
// puts it at 80. "down,25" moves the top from 10 to 35. Each keeps the previous width and height.
TEST_F(DescribeTest, RectangleRules)
{
    struct Case
    {
        const char* lines;
        juce::Rectangle<int> expected;
    } cases[] = {
        {"view:basic\nframewh:10,20,100,30\n", R(10, 20, 110, 50)},
        {"view:basic\nframe:10,10,60,30\n\nview:basic\nframe:next\n", R(110, 10, 160, 30)},
        {"view:basic\nframe:10,10,60,30\n\nview:basic\nframe:next,70\n", R(80, 10, 130, 30)},
        {"view:basic\nframe:10,10,60,30\n\nview:basic\nframe:down,25\n", R(10, 35, 60, 55)},
        {"view:basic\nframe: 1, 2 , 3,4\n", R(1, 2, 3, 4)},
    };
    for (const auto& c : cases)
    {
        ResetRoot();
        Load(XString(kRoot) + c.lines);
        // Cases with two views are judged by the second one, whose rectangle depends on the first.
        XView* last = Child(root->CountChildViews() - 1);
        ASSERT_NE(last, nullptr) << c.lines;
        EXPECT_EQ(last->getBounds(), c.expected) << c.lines;
    }
}

TEST_F(DescribeTest, SixViewArrayBoundToOutputsWithLabels)
{
    std::vector<std::unique_ptr<FloatParam>> gains;
    for (int i = 1; i <= 6; ++i)
    {
        gains.push_back(std::make_unique<FloatParam>());
        // Registered before the load, since the pots look their parameters up by path. The numbers
        // 1 to 6 match arrayBaseIndex:1 in the text below.
        ASSERT_TRUE(gains.back()->Register("Output%d\\gain", i));
    }
    for (bool down : {false, true})
    {
        ResetRoot();
        XString block =
            "view:pot\narraysize:6\narrayBaseIndex:1\nparam:Output%d\\gain\nlabel:Out %i\nframe:10,10,50,50\n";
        if (down)
            block += "arrayheight:60\n";
        Load(XString(kRoot) + block);
        ASSERT_EQ(root->CountChildViews(), 6);
        for (int i = 0; i < 6; ++i)
        {
            auto* pot = dynamic_cast<XPot*>(Child(i));
            ASSERT_NE(pot, nullptr);
            // Compares addresses: pot 0 must hold the very object registered as "Output1\gain",
            // not one with equal values.
            EXPECT_EQ(pot->Param(), gains[i].get());
            EXPECT_EQ(pot->Label(), "Out " + std::to_string(i + 1));
            // arrayheight is read after the frame line, so index 0 stays where written.
            const auto expected =
                down ? R(10, 10 + (i ? 60 * i : 0), 50, 50 + (i ? 60 * i : 0)) : R(10 + 100 * i, 10, 50 + 100 * i, 50);
            // Without arrayheight the step is 100 to the right, so index 2 spans 210 to 250. With
            // arrayheight:60 it goes down instead, and index 2 starts at 130.
            EXPECT_EQ(pot->getBounds(), expected) << i;
        }
    }
}

// No arrayBaseIndex is given, so numbering starts at 1 and the third view, index 2, reads "Item
// 3".
TEST_F(DescribeTest, ArrayIndexReachesConfigure)
{
    Load(XString(kRoot) + "view:text\narraysize:3\nlabel:Item %d\n");
    ASSERT_EQ(root->CountChildViews(), 3);
    EXPECT_EQ(Child(2)->Label(), "Item 3");
}

// Lines are handled in order and the var lines drop out of the result. "arraywidth:w" is replaced
// because w is its whole value, while the w inside the frame list stays. The later w=80 does not
// reach back to the line already replaced by 120.
TEST_F(DescribeTest, VariablesReplaceOnlyWholeValues)
{
    XDescriptionLoader loader(root.get());
    const XString out = loader.ApplyVariables("var:w=120\narraywidth:w\nframe:0,0,w,20\nvar:w=80\n");
    EXPECT_EQ(out, "arraywidth:120\nframe:0,0,w,20\n");
}

// The macro line names a file and gives values for its bracketed words. [size] occurs twice and
// both become 40, and spaces around the equals signs are dropped. [other] has no value and stays
// as literal text.
TEST_F(DescribeTest, MacrosKeepUndefinedReferences)
{
    WriteSkinFiles({{"Dialogs\\part.txt", "view:basic\nname:[who]\nframe:0,0,[size],[size]\nlabel:[other]\n"}});
    Load(XString(kRoot) + "macro:\"Dialogs\\part.txt\", size = 40, who = Knob\n");
    ASSERT_EQ(root->CountChildViews(), 1);
    EXPECT_EQ(Child(0)->Name(), "Knob");
    EXPECT_EQ(Child(0)->getBounds(), R(0, 0, 40, 40));
    EXPECT_EQ(Child(0)->Label(), "[other]");
}

TEST_F(DescribeTest, ViewTypesCompareWithoutCase)
{
    Load(XString(kRoot) + "view:BUTTON\n\nview:BuTtOn\n\nview:toggleswitch\n\nview:nosuchtype\n");
    ASSERT_EQ(root->CountChildViews(), 4);
    EXPECT_NE(dynamic_cast<XButton*>(Child(0)), nullptr);
    EXPECT_NE(dynamic_cast<XButton*>(Child(1)), nullptr);
    EXPECT_NE(dynamic_cast<XToggleSwitch*>(Child(2)), nullptr);
    // Compares the exact type, because a cast to XView would succeed for a button too. An unknown
    // type name still yields a plain view rather than nothing.
    EXPECT_EQ(typeid(*Child(3)), typeid(XView));
}

// The view line starts the view, so a name given above it in the same block reaches nobody, while
// the label below it is kept.
TEST_F(DescribeTest, LinesBeforeTheViewLineAreLost)
{
    Load(XString(kRoot) + "name:Lost\nview:basic\nlabel:kept\n");
    ASSERT_EQ(root->CountChildViews(), 1);
    EXPECT_NE(Child(0)->Name(), "Lost");
    EXPECT_EQ(Child(0)->Label(), "kept");
}

TEST_F(DescribeTest, CommentsBlocksAndParents)
{
    Load(XString(kRoot) + "// a comment\nview:basic\nname:Group\nframe:0,0,100,100\n\npushparent:\n\n"
                          "comment this line\n/*\nview:basic\nname:Hidden\n*/\nview:basic\nname:Inner\n\n"
                          "popparent:\n\nview:basic\nname:Outer\n");
    // Counts direct children only: Group and Outer. Inner sits inside Group after pushparent, and
    // popparent brings Outer back to the root.
    EXPECT_EQ(root->CountChildViews(), 2);
    ASSERT_NE(root->FindView("Inner"), nullptr);
    EXPECT_EQ(root->FindView("Inner")->getParentComponent(), root->FindView("Group"));
    EXPECT_EQ(root->FindView("Hidden"), nullptr);
    EXPECT_EQ(root->FindView("Outer")->getParentComponent(), root.get());
}

// AddItem picks the stored type from the look of the value and from the item's name. The last
// argument is the index used for % conversions.
TEST_F(DescribeTest, ValueRules)
{
    XDescriptionLoader loader(root.get());
    // The colour must be in the process-wide dictionary before AddItem resolves its name.
    XColorDictionary::Get().SetColor("myBlue", {1, 2, 3, 255});
    XMessage m;
    loader.AddItem(m, "count", "12", 0);
    loader.AddItem(m, "ratio", "-1.5", 0);
    loader.AddItem(m, "flag", "true", 0);
    loader.AddItem(m, "prio", "THREAD_PRIORITY", 0);
    loader.AddItem(m, "forecolor", "myBlue", 0);
    loader.AddItem(m, "backcolor", "white", 0);
    loader.AddItem(m, "textcolor", "10, 20, 30, 40", 0);
    // An unknown colour name does not fail: it is stored as opaque black.
    loader.AddItem(m, "color1", "nonsense", 0);
    loader.AddItem(m, "center", "5, 6", 0);
    // The quoted path and its attributes go into a nested message called "imageDesc", each
    // attribute with its own type. The closing semicolon is not part of the last value.
    loader.AddItem(m, "imagename", "\"pots\\knob.png\", x=2, flip=true, tag=\"a\";", 0);
    // Stored twice under one name, as a rectangle and as the original string, so both look-ups
    // below succeed.
    loader.AddItem(m, "geometry", "1,2,3,4", 2);
    // The index is printed as passed, with no base added: 4 with %02d gives "04".
    loader.AddItem(m, "item", "entry %02d", 4);
    EXPECT_EQ(m.FindInt32("count"), 12);
    EXPECT_FLOAT_EQ(m.FindFloat("ratio"), -1.5f);
    EXPECT_TRUE(m.FindBool("flag"));
    EXPECT_EQ(m.FindInt32("prio"), 4);
    EXPECT_EQ(m.FindRGB("forecolor"), (XRGB{1, 2, 3, 255}));
    EXPECT_EQ(m.FindRGB("backcolor"), (XRGB{255, 255, 255, 255}));
    EXPECT_EQ(m.FindRGB("textcolor"), (XRGB{10, 20, 30, 40}));
    EXPECT_EQ(m.FindRGB("color1"), (XRGB{0, 0, 0, 255}));
    EXPECT_EQ(m.FindPoint("center"), (XPoint{5, 6}));
    XMessage desc;
    ASSERT_EQ(m.FindMessage("imageDesc", 0, &desc), X_OK);
    EXPECT_EQ(desc.FindString("imagePath"), "pots\\knob.png");
    EXPECT_EQ(desc.FindInt32("x"), 2);
    EXPECT_TRUE(desc.FindBool("flip"));
    EXPECT_EQ(desc.FindString("tag"), "a");
    EXPECT_EQ(m.FindRect("geometry"), (XRect{1, 2, 3, 4}));
    EXPECT_EQ(m.FindString("geometry"), "1,2,3,4");
    EXPECT_EQ(m.FindString("item"), "entry 04");

    XMessage bad;
    // An attribute without a name discards the whole image description, including the valid path
    // before it.
    loader.AddItem(bad, "imagename", "\"x.png\", = 3", 0);
    EXPECT_FALSE(bad.HasItem("imageDesc"));
}

// Format strings come from description files, so only integer conversions are carried out. %s
// stays as text instead of reading an argument that was never passed, and %% becomes a single
// percent sign.
TEST_F(DescribeTest, FormatTakesOnlyIntegerConversions)
{
    EXPECT_EQ(XDescriptionLoader::FormatWith("Output%d\\gain", 3), "Output3\\gain");
    EXPECT_EQ(XDescriptionLoader::FormatWith("%s and %x %%", 255), "%s and ff %");
    // The requested width would need nearly a gigabyte; the result is held to 64 characters.
    EXPECT_EQ(XDescriptionLoader::FormatWith("%999999999d", 1).size(), 64u);
    EXPECT_EQ(XDescriptionLoader::FormatWith("trail%", 1), "trail%");
}

TEST_F(DescribeTest, CreateParamRegistersAFloatParam)
{
    Load(XString(kRoot) + "createparam:Test\\made\nmin:0\nmax:10\ndefault:4\nunits:integer\n");
    XParam* p = FindParam("Test\\made");
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->GetMax(), 10.0);
    // No maxsteps is given, so the integer range 0 to 10 yields 11 steps, both ends included.
    EXPECT_EQ(p->GetNumSteps(), 11);
    EXPECT_EQ(p->GetType(), PT_INTEGER);
    EXPECT_EQ(root->CountChildViews(), 0);
}

// A file already being loaded is not entered again, but the rest of the including file still is.
// self.txt therefore gives one view, and a.txt with b.txt gives one each, two in all.
TEST_F(DescribeTest, SelfAndDeepIncludesStop)
{
    WriteSkinFiles({{"Dialogs\\self.txt", "addfile:Dialogs\\self.txt\nview:basic\nname:S\n\n"},
                    {"Dialogs\\a.txt", "addfile:Dialogs\\b.txt\nview:basic\nname:A\n\n"},
                    {"Dialogs\\b.txt", "addfile:Dialogs\\a.txt\nview:basic\nname:B\n\n"},
                    {"Dialogs\\add.txt", "view:basic\nframe:0,0,10,10\n\nview:basic\naddtoview:Dialogs\\add.txt\n"}});
    Load(XString(kRoot) + "addfile:Dialogs\\self.txt\n");
    EXPECT_EQ(root->CountChildViews(), 1);
    ResetRoot();
    Load(XString(kRoot) + "addfile:Dialogs\\a.txt\n");
    EXPECT_EQ(root->CountChildViews(), 2);
    ResetRoot();
    EXPECT_EQ(LoadDescription(root.get(), "Dialogs\\add.txt"), X_OK);
    EXPECT_LE(root->CountChildViews(), 1);
}

// What counts is that each load returns and that no text creates more than kMaxArraySize children.
// In the second text, index 1 would start at 2147483000 + 2147483647, far beyond an int.
TEST_F(DescribeTest, HostileTextStopsCleanly)
{
    const char* texts[] = {
        "view:basic\narraysize:2000000000\nframe:0,0,1,1\n",
        "view:basic\narraywidth:2147483647\narraysize:200\nframe:2147483000,0,2147483647,1\n",
        "macro:\"unterminated\nview:basic\nlabel:\"open string\n/* never closed\n",
        "view:basic\nframe:99999999999,1,2,3\nframewh:-1,-2,-3\nlocation:1,\ncenter:,\n",
        "view\n:\n::\n\n\n\x01\x02\xff:\xfe\n[[[]]]\nvar:=\nvar:x\n:x\n",
        "popparent:\npopparent:\n\npopparent:\n\nview:basic\n",
        "createparam:%s%s%n\nmax:1e308\nmaxsteps:-5\n",
    };
    for (const char* t : texts)
    {
        ResetRoot();
        Load(XString(kRoot) + t);
        EXPECT_LE(root->CountChildViews(), XDescriptionLoader::kMaxArraySize) << t;
    }
}

// The eight generated files share the names DialogText and OKButton, which dialog code relies on
// to find its text and button. A width above zero shows that the file's first block sized the
// root.
TEST_F(DescribeTest, GeneratedDialogFilesGiveTheNamedChildren)
{
    UseGeneratedSystem(true);
    const char* files[] = {"Dialogs\\OKDialog.txt",           "Dialogs\\okcanceldialog.txt",
                           "Dialogs\\YesNoCancelDialog.txt",  "Dialogs\\QuitDialog.txt",
                           "Dialogs\\uploadPresetdialog.txt", "Dialogs\\storePresetDialog.txt",
                           "Dialogs\\recallPresetDialog.txt", "Dialogs\\FirmwareUpdatedialog.txt"};
    for (const char* f : files)
    {
        ResetRoot();
        ASSERT_EQ(LoadDescription(root.get(), f), X_OK) << f;
        EXPECT_NE(dynamic_cast<XText*>(root->FindView("DialogText")), nullptr) << f;
        EXPECT_NE(dynamic_cast<XButton*>(root->FindView("OKButton")), nullptr) << f;
        EXPECT_GT(root->getWidth(), 0) << f;
    }
}
} // namespace
