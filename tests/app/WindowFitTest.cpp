// Where editor windows stand in the main window's client area: the default placement from a
// window's own size, and placements moved back inside.
#include "app/WindowFit.h"

#include <gtest/gtest.h>

namespace {
using qx::app::WindowFit;
using R = juce::Rectangle<int>;

const R kClient(0, 60, 1024, 686); // between the toolbar and the status bar
constexpr int kBelowPanel = 232;

TEST(WindowFitTest, DefaultPlacementFromTheWindowsOwnSize)
{
    const struct
    {
        const char* what;
        int width, height;
        R expected;
    } cases[] = {
        {"fits below the front panel", 806, 406, {109, 232, 806, 406}},
        {"just fits below it", 806, 514, {109, 232, 806, 514}},
        {"moved up over the panel as far as it must", 806, 673, {109, 73, 806, 673}},
        {"as tall as the area", 806, 686, {109, 60, 806, 686}},
        {"taller than the area: title bar at the top", 806, 700, {109, 60, 806, 700}},
        {"wider than the area: left edge inside", 1100, 300, {0, 232, 1100, 300}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowFit::Default(R(5, 5, c.width, c.height), kClient, kBelowPanel), c.expected);
    }
}

TEST(WindowFitTest, ATallerWindowCoversTheStatusBarThenTheToolbar)
{
    const R below(0, 24, 1024, 744); // the main window below its menu bar
    const struct
    {
        int height;
        R area;
    } cases[] = {
        {686, kClient},            // fits between toolbar and status bar
        {699, {0, 60, 1024, 708}}, // over the status bar
        {720, {0, 48, 1024, 720}}, // and the lower part of the toolbar
        {800, below},              // as much as there is
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        const R area = WindowFit::AreaFor(R(0, 0, 806, c.height), kClient, below);
        EXPECT_EQ(area, c.area);
        if (c.height <= below.getHeight())
        {
            EXPECT_TRUE(area.contains(WindowFit::Default(R(0, 0, 806, c.height), area, kBelowPanel)));
        }
    }
}

TEST(WindowFitTest, PlacementsMoveTheLeastThatBringsThemInside)
{
    const struct
    {
        R window;
        R expected;
    } cases[] = {
        {{100, 300, 400, 300}, {100, 300, 400, 300}}, // inside: stays
        {{900, 700, 400, 300}, {624, 446, 400, 300}}, // past the right and bottom edges
        {{-50, 0, 400, 300}, {0, 60, 400, 300}},      // above the toolbar, left of the window
        {{300, 100, 400, 800}, {300, 60, 400, 800}},  // too tall: its top inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFit::Into(c.window, kClient), c.expected) << c.window.toString();
}
} // namespace
