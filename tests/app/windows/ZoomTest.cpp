// Window > Zoom in the whole editor: the main window is drawn at the chosen size on the screen,
// its pictures at their own density (pixel for pixel the skin's "@2x" pictures at 200 %), the
// choice is remembered, and 100 % brings the skin's own pixels back.
#include "EditorSession.h"
#include "ScreenGrab.h"

#include "app/MainContent.h"
#include "app/MainMenuBar.h"
#include "app/QX1App.h"
#include "app/UiZoom.h"
#include "app/XMainWindow.h"
#include "gui/XImage.h"
#include "gui/XImageManager.h"
#include "gui/controls/XButton.h"
#include "platform/SettingsRegistry.h"
#include "runtime/commands/XCommandManager.h"

#include <gtest/gtest.h>

namespace {
using namespace editortest;

constexpr int kWindowMenu = 2;
const XString kPrefs = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenvik\\Qorvex Editor\\Prefs";

/** The main window on the screen once the zoom has been drawn: its size in pixels, and the
    part of it the screen shows. */
struct Shot
{
    juce::Rectangle<int> size;
    juce::Image pixels;
};

Shot Screen(juce::Rectangle<int> expected)
{
    XMainWindow& window = *App().Window();
    Shot shot;
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return shot;
    PumpUntil([&] { return WindowPixels(peer->getNativeHandle()) == expected; }, 4000);
    Pump(200);
    peer->performAnyPendingRepaintsNow();
    shot.size = WindowPixels(peer->getNativeHandle());
    shot.pixels = GrabWindow(peer->getNativeHandle());
    return shot;
}

/** How many of the picture's opaque pixels the screen shows unchanged at (x, y). */
double ShareShown(const juce::Image& screen, const juce::Image& picture, int x, int y)
{
    int opaque = 0, same = 0;
    for (int py = 0; py < picture.getHeight(); ++py)
        for (int px = 0; px < picture.getWidth(); ++px)
        {
            const juce::Colour c = picture.getPixelAt(px, py);
            if (c.getAlpha() != 255)
                continue;
            ++opaque;
            const juce::Colour s = screen.getPixelAt(x + px, y + py);
            same += std::abs(s.getRed() - c.getRed()) <= 2 && std::abs(s.getGreen() - c.getGreen()) <= 2 &&
                    std::abs(s.getBlue() - c.getBlue()) <= 2;
        }
    return opaque == 0 ? 0.0 : double(same) / opaque;
}

void ChooseZoom(const char* command)
{
    App().Content()->Menus().Select(kWindowMenu, command);
    Pump(100);
}

TEST(ZoomTest, TheWindowMenuZoomsTheWholeInterfaceWithPicturesOfItsDensity)
{
    // The menu: a "Zoom" sub-menu of the five steps, the one in effect ticked.
    const juce::PopupMenu menu = App().Content()->Menus().getMenuForIndex(kWindowMenu, "Window");
    juce::StringArray zoom;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text.endsWith("%"))
            zoom.add(it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    EXPECT_EQ(zoom.joinIntoString(" "), "100%* 125% 150% 175% 200%");

    XMainWindow& window = *App().Window();
    XButton* newButton = App().Content()->ToolbarButton("New File");
    ASSERT_NE(newButton, nullptr);
    ASSERT_FALSE(newButton->Images().empty());
    const XImage& picture = *newButton->Images()[0];
    const juce::Point<int> at = window.getLocalPoint(newButton, juce::Point<int>());

    const Shot plain = Screen({1024, 768});
    EXPECT_EQ(plain.size, juce::Rectangle<int>(1024, 768));
    ASSERT_TRUE(plain.pixels.isValid());
    EXPECT_GT(ShareShown(plain.pixels, picture.Image(), at.x, at.y), 0.99) << "100 %: the skin's own pixels";

    ChooseZoom("zoom200Cmd");
    EXPECT_EQ(App().Zoom().Current(), 200);
    EXPECT_EQ(window.getWidth(), 1024) << "the interface keeps its own size";
    const Shot twice = Screen({2048, 1536});
    EXPECT_EQ(twice.size, juce::Rectangle<int>(2048, 1536));
    ASSERT_TRUE(twice.pixels.isValid());
    ASSERT_TRUE(picture.HasHiDensity()) << "the image manager took the @2x picture";
    EXPECT_GT(ShareShown(twice.pixels, picture.HiDensity(), at.x * 2, at.y * 2), 0.99)
        << "200 %: the @2x picture pixel for pixel, not the plain one enlarged";
    const juce::Image enlarged =
        picture.Image().rescaled(picture.Width() * 2, picture.Height() * 2, juce::Graphics::lowResamplingQuality);
    EXPECT_LT(ShareShown(twice.pixels, enlarged, at.x * 2, at.y * 2), 0.9) << "the check tells the two apart";
    EXPECT_EQ(SettingsRegistry::instance().readNumber(kPrefs, "uiZoom", 0), 200) << "the choice is remembered";
    EXPECT_EQ(qx::app::UiZoom(SettingsRegistry::instance(), kPrefs).StartZoom(), 200) << "for the next start";

    ChooseZoom("zoom150Cmd");
    EXPECT_EQ(Screen({1536, 1152}).size, juce::Rectangle<int>(1536, 1152));

    ChooseZoom("zoom100Cmd");
    const Shot back = Screen({1024, 768});
    EXPECT_EQ(back.size, juce::Rectangle<int>(1024, 768));
    EXPECT_GT(ShareShown(back.pixels, picture.Image(), at.x, at.y), 0.99);
    EXPECT_EQ(SettingsRegistry::instance().readNumber(kPrefs, "uiZoom", 0), 100);
}
} // namespace
