// What the screen shows, read back from the display itself: a window's title bar follows the
// focus as it moves in and out of the window.
#include "EditorSession.h"
#include "ScreenPixels.h"

#include "app/MainContent.h"
#include "app/QX1App.h"
#include "app/WindowSet.h"
#include "app/XMainWindow.h"
#include "gui/EventLoop.h"
#include "windows/base/SubWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
using namespace editortest;

/** The pixels the display shows in a rectangle of the screen. */
juce::Image Screen(juce::Rectangle<int> area)
{
    juce::Image out(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    const std::vector<uint32_t> pixels = ScreenPixels(area.getX(), area.getY(), area.getWidth(), area.getHeight());
    if (pixels.size() == size_t(area.getWidth()) * size_t(area.getHeight()))
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                out.setPixelAt(x, y, juce::Colour(0xff000000u | pixels[size_t(y * area.getWidth() + x)]));
    return out;
}

/** Columns of a row where the screen differs from what the component draws now. */
int StaleColumns(juce::Component& c, int row, int fromX, int toX)
{
    const auto onScreen = c.getScreenBounds();
    const juce::Image shown = Screen({onScreen.getX() + fromX, onScreen.getY() + row, toX - fromX, 1});
    const juce::Image drawn = c.createComponentSnapshot({fromX, row, toX - fromX, 1}, true, 1.0f);
    int stale = 0;
    for (int x = 0; x < toX - fromX; ++x)
    {
        const juce::Colour a = shown.getPixelAt(x, 0), b = drawn.getPixelAt(x, 0);
        if (std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
                std::abs(a.getBlue() - b.getBlue()) >
            12)
            ++stale;
    }
    return stale;
}

TEST(ScreenRepaint, AWindowsTitleBarOnTheScreenFollowsTheFocus)
{
    // A menu, a chooser or another window takes the focus and gives it back: each time the
    // whole title bar on the screen must show the state the window is in, not the part a
    // menu happened to uncover in one colour and the rest in the other.
    App().Window()->toFront(true);
    ASSERT_TRUE(PumpUntil([] { return App().Window()->isActiveWindow(); }, 3000));
    SubWindow* crossover = App().Windows().FindByCommand("xOvrWndCmd");
    ASSERT_NE(crossover, nullptr);
    crossover->ShowWindow(true);
    ASSERT_TRUE(PumpUntil([&] { return crossover->isShowing(); }, 3000));
    Pump(300);
    const int titleHeight = crossover->TitleHeight();
    ASSERT_GT(titleHeight, 4);
    auto stale = [&] {
        int columns = 0;
        for (int row : {2, titleHeight / 2, titleHeight - 3})
            columns += StaleColumns(*crossover, row, 4, crossover->getWidth() - 40);
        return columns;
    };
    for (int round = 0; round < 2; ++round)
    {
        crossover->grabKeyboardFocus();
        Pump(300);
        ASSERT_TRUE(crossover->hasKeyboardFocus(true));
        EXPECT_EQ(stale(), 0) << "focus in the window, round " << round;
        App().Window()->Content().grabKeyboardFocus();
        Pump(300);
        ASSERT_FALSE(crossover->hasKeyboardFocus(true));
        EXPECT_EQ(stale(), 0) << "focus in the main window, round " << round;
    }
    crossover->ShowWindow(false);
}
TEST(ScreenRepaint, ADialogAMenuItemOpensStandsOverTheMainWindowNotOverTheClosedMenu)
{
    App().Window()->toFront(true);
    ASSERT_TRUE(PumpUntil([] { return App().Window()->isActiveWindow(); }, 3000));
    XView& main = App().Window()->Content();
    juce::MenuBarComponent* bar = App().Content()->MenuBar();
    ASSERT_NE(bar, nullptr);
    bar->showMenu(0); // File
    juce::Component* popup = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (popup = juce::Component::getCurrentlyModalComponent()) != nullptr; }, 2000));
    juce::Component::SafePointer<juce::Component> menu(popup);
    Pump(300); // drawn on the screen
    ASSERT_NE(menu, nullptr) << "the menu closed by itself";
    const auto menuArea = main.getLocalArea(nullptr, menu->getScreenBounds()).getIntersection(main.getLocalBounds());
    ASSERT_FALSE(menuArea.isEmpty());

    // While the quit (or save) question waits (answered "No"), the screen where the menu was shows the
    // main window.
    int stale = -1;
    ClearDialogs();
    AnswerDialogs([&](const XString&) {
        qx::gui::RunEventLoopFor(600); // as the question's own loop runs while it waits
        stale = 0;
        for (int row = menuArea.getY() + 2; row < menuArea.getBottom() - 2; row += 7)
            stale += StaleColumns(main, row, menuArea.getX() + 2, menuArea.getRight() - 2);
        return X_DIALOG_CANCEL;
    });
    menu->keyPressed(juce::KeyPress(juce::KeyPress::upKey)); // the last item: "Exit"
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(PumpUntil([&] { return !DialogsShown().empty(); }, 3000)) << "no quit question";
    AnswerDialogs(nullptr);
    // Earlier cases may have left unsaved changes: then the quit asks to save them instead.
    EXPECT_THAT(DialogsShown().front(), testing::AnyOf("Quit Qorvex Editor?", "Save?"));
    EXPECT_EQ(stale, 0) << "pixels of the closed menu's picture behind the question";
}
} // namespace
