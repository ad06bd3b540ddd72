// Window placements in the settings registry, and the installation's custom fonts.
#include "app/CustomFonts.h"
#include "app/WindowPlacement.h"
#include "platform/SettingsRegistry.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace {
// Checks that window placements survive a round trip through a registry file, and that font files
// in a folder become typefaces found by name. ScratchFolder gives a test its own directory and
// deletes it at the end of the scope; declared before the registry, it outlives it. Registered
// fonts are shared by the whole process, so the font test clears them before and after.
class ScratchFolder
{
public:
    ScratchFolder() : dir(juce::File::createTempFile("qx-app-scratch")) { dir.createDirectory(); }
    ~ScratchFolder() { dir.deleteRecursively(); }
    juce::File dir;
};

TEST(WindowPlacementTest, SavedPlacementComesBackAndMissingValuesKeepTheCurrentOne)
{
    ScratchFolder scratch;
    SettingsRegistry registry(scratch.dir.getChildFile("registry.xml").getFullPathName().toStdString());
    qx::app::WindowPlacement placement(registry, "Brenvik", "Qorvex Editor");
    EXPECT_EQ(placement.KeyFor("Crossover"),
              "HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenvik\\Qorvex Editor\\windows\\Crossover");

    juce::Component parent, window;
    parent.setSize(1024, 768);
    parent.addChildComponent(window);
    window.setBounds(40, 250, 300, 200);
    // addChildComponent leaves the window hidden, so this call is what makes "visible" read 1
    // below.
    window.setVisible(true);
    ASSERT_TRUE(placement.Save("Crossover", window, false, false));
    // The fallback -1 differs from both expected values, so a value that was never written fails
    // the check.
    EXPECT_EQ(registry.readNumber(placement.KeyFor("Crossover"), "visible", -1), 1);
    EXPECT_EQ(registry.readNumber(placement.KeyFor("Crossover"), "globalCoord", -1), 0);

    // Moves the window away, so that only the stored placement can bring back 40, 250.
    window.setBounds(0, 0, 300, 200);
    EXPECT_TRUE(placement.Restore("Crossover", window, false));
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(40, 250, 300, 200));

    juce::Component other;
    other.setBounds(5, 6, 100, 100);
    EXPECT_FALSE(placement.Restore("Never Saved", other, false));
    EXPECT_EQ(other.getBounds(), juce::Rectangle<int>(5, 6, 100, 100));

    // A new component has zero width and height.
    juce::Component empty;
    EXPECT_FALSE(placement.Save("Empty", empty, false, false)) << "no placement for an empty window";
    parent.removeChildComponent(&window);
}

TEST(WindowPlacementTest, PlacementFromALargerScreenStaysReachable)
{
    ScratchFolder scratch;
    SettingsRegistry registry(scratch.dir.getChildFile("registry.xml").getFullPathName().toStdString());
    qx::app::WindowPlacement placement(registry, "Brenvik", "Qorvex Editor");
    const XString key = placement.KeyFor("Presets");
    // Only the position is stored, with no size, and Restore must still succeed.
    registry.writeNumber(key, "left", 5000);
    registry.writeNumber(key, "top", -300);
    juce::Component parent, window;
    parent.setSize(1024, 768);
    parent.addChildComponent(window);
    window.setSize(200, 100);
    ASSERT_TRUE(placement.Restore("Presets", window, false));
    // Only the top left corner is checked: from 5000, -300 it must come to x 0 to 1023 and y 0 to
    // 767.
    EXPECT_TRUE(parent.getLocalBounds().contains(window.getPosition()));
    parent.removeChildComponent(&window);
}

TEST(CustomFontsTest, FontsOfTheFolderAreRegisteredOnceForThisProcess)
{
    const juce::File source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!source.existsAsFile())
        GTEST_SKIP() << "no DejaVu font on this system";
    ScratchFolder scratch;
    const juce::File fonts = scratch.dir.getChildFile("Custom Fonts");
    fonts.createDirectory();
    // The upper-case extension must still count as a font, while readme.txt must not, hence the
    // result 1 below.
    ASSERT_TRUE(source.copyFileTo(fonts.getChildFile("QxTest.TTF")));
    fonts.getChildFile("readme.txt").replaceWithText("not a font");

    qx::app::CustomFonts::Clear();
    EXPECT_EQ(qx::app::CustomFonts::RegisterFolder(fonts.getFullPathName().toStdString()), 1);
    EXPECT_EQ(qx::app::CustomFonts::RegisterFolder(fonts.getFullPathName().toStdString()), 0) << "already present";
    // The file's name without its extension finds the font, in lower case too; the family name
    // inside the file works as well.
    EXPECT_NE(qx::app::CustomFonts::Find("qxtest"), nullptr);
    auto face = qx::app::CustomFonts::Find("DejaVu Sans");
    ASSERT_NE(face, nullptr);

    AppStyle style;
    // Compares pointers: the style must hand out the registered typeface itself, not an equal one
    // from the system.
    EXPECT_EQ(style.getTypefaceForFont(juce::Font("DejaVu Sans", 12.0f, juce::Font::plain)), face);
    // A folder that does not exist registers nothing and counts as 0.
    EXPECT_EQ(qx::app::CustomFonts::RegisterFolder(scratch.dir.getChildFile("missing").getFullPathName().toStdString()),
              0);
    qx::app::CustomFonts::Clear();
}
} // namespace
