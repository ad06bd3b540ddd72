// XTooltips: a tooltip window only while the mouse moves over a watched window, for every
// kind of mouse event anywhere inside it; gone (with a tip it shows) once the mouse rests;
// Watch/Unwatch; either side may be destroyed first.

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "gui/XTooltips.h"

#include <functional>
#include <memory>

namespace {
using namespace qx::test;

constexpr int kLingerMs = 60;
constexpr int kDelayMs = 0;

struct Tipped : juce::Component, juce::SettableTooltipClient
{
};

int VisibleTooltipWindows()
{
    auto& desktop = juce::Desktop::getInstance();
    int n = 0;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* tip = dynamic_cast<juce::TooltipWindow*>(desktop.getComponent(i)); tip && tip->isVisible())
            ++n;
    return n;
}

void Wheel(juce::Component& window, juce::Point<float> pos)
{
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.25f;
    window.getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, pos,
                                       juce::Time::currentTimeMillis(), wheel);
}

/** A window with a child holding a grandchild with a tooltip. */
class TooltipsTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        child.setBounds(10, 10, 150, 100);
        grandchild.setBounds(20, 20, 60, 30);
        grandchild.setTooltip("Gain");
        child.addAndMakeVisible(grandchild);
        window.addAndMakeVisible(child);
        ASSERT_TRUE(window.Settle());
        // The mouse starts off the test windows (a move to where it already is is no event).
        SendMouse(window, kOff);
    }
    void TearDown() override
    {
        window.removeAllChildren();
        GuiTest::TearDown();
    }

    // Window coordinates: on the window only, on the child, on the grandchild.
    static constexpr juce::Point<float> kOnWindow{200.0f, 140.0f};
    static constexpr juce::Point<float> kOnChild{15.0f, 15.0f};
    static constexpr juce::Point<float> kOnGrandchild{45.0f, 45.0f};
    static constexpr juce::Point<float> kOff{-30.0f, -30.0f};

    DesktopWindow window;
    juce::Component child;
    Tipped grandchild;
};

TEST_F(TooltipsTest, EveryMouseEventInsideAWatchedWindowBringsTheTooltipWindow)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // Where the mouse is (and whether its button is down) before the tooltips watch, then
    // the one kind of event that follows.
    const struct
    {
        const char* what;
        juce::Point<float> before;
        bool pressed;
        std::function<void(juce::Component&)> deliver;
    } cases[] = {
        {"entering the window", kOff, false, [](auto& w) { SendMouse(w, kOnWindow); }},
        {"entering it onto a grandchild", kOff, false, [](auto& w) { SendMouse(w, kOnGrandchild); }},
        {"moving on a child", kOnChild, false,
         [](auto& w) { SendMouse(w, kOnChild + juce::Point<float>(2.0f, 0.0f)); }},
        {"a click on a grandchild", kOnGrandchild, false, [](auto& w) { Click(w, kOnGrandchild); }},
        {"the wheel on a child", kOnChild, false, [](auto& w) { Wheel(w, kOnChild); }},
        {"a drag from a child", kOnChild, true,
         [left](auto& w) { SendMouse(w, kOnChild + juce::Point<float>(5.0f, 5.0f), left); }},
        {"leaving the window", kOnGrandchild, false, [](auto& w) { SendMouse(w, kOff); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SendMouse(window, kOff);
        SendMouse(window, c.before);
        if (c.pressed)
            SendMouse(window, c.before, left);
        XTooltips tips(kDelayMs, kLingerMs);
        tips.Watch(window);
        EXPECT_FALSE(tips.IsActive());
        c.deliver(window);
        EXPECT_TRUE(tips.IsActive());
        if (c.pressed)
            SendMouse(window, c.before); // released
    }
    SendMouse(window, kOff);
}

TEST_F(TooltipsTest, StaysWhileTheMouseMovesAndGoesOnceItRests)
{
    XTooltips tips(kDelayMs, kLingerMs);
    tips.Watch(window);
    RunFor(kLingerMs / 2);
    EXPECT_FALSE(tips.IsActive()) << "created without any mouse event";

    // Moves every 20 ms for several times the linger time keep it.
    auto lastMove = juce::Time::getMillisecondCounter();
    for (int i = 0; i < 10; ++i)
    {
        lastMove = juce::Time::getMillisecondCounter();
        SendMouse(window, kOnChild + juce::Point<float>(float(i), 0.0f));
        RunFor(20);
        // It may only go once the linger time has passed since the last event.
        if (juce::Time::getMillisecondCounter() - lastMove < juce::uint32(kLingerMs))
        {
            EXPECT_TRUE(tips.IsActive()) << "gone while the mouse moved, move " << i;
        }
    }
    ASSERT_TRUE(RunUntil([&] { return !tips.IsActive(); }, 1000)) << "still there with the mouse at rest";
    EXPECT_GE(juce::Time::getMillisecondCounter() - lastMove, juce::uint32(kLingerMs));

    // The next move brings it back.
    SendMouse(window, kOnWindow);
    EXPECT_TRUE(tips.IsActive());
    EXPECT_TRUE(RunUntil([&] { return !tips.IsActive(); }, 1000));
}

TEST_F(TooltipsTest, ATipShownGoesWithTheTooltipWindow)
{
    window.toFront(true); // tips show only for the application in front
    XTooltips tips(kDelayMs, kLingerMs);
    tips.Watch(window);
    // The library's tooltip window looks for the tip under the mouse on its own timer; keep
    // the mouse moving a little on the tipped component until it shows.
    float nudge = 0.0f;
    const bool shown = RunUntil(
        [&] {
            nudge = 1.0f - nudge;
            SendMouse(window, kOnGrandchild + juce::Point<float>(nudge, 0.0f));
            RunFor(15);
            return VisibleTooltipWindows() == 1;
        },
        1500);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(tips.IsActive());
    EXPECT_TRUE(RunUntil([&] { return !tips.IsActive(); }, 1000));
    EXPECT_EQ(VisibleTooltipWindows(), 0);
}

TEST_F(TooltipsTest, OnlyWatchedWindowsCount)
{
    // (Moving from a watched window to another one is a mouse exit in the watched one: each
    // step starts off the windows.)
    DesktopWindow other({300, 40, 100, 100});
    ASSERT_TRUE(other.Settle());
    XTooltips tips(kDelayMs, kLingerMs);
    SendMouse(window, kOnChild);
    EXPECT_FALSE(tips.IsActive()) << "not watched yet";
    SendMouse(window, kOff);

    tips.Watch(window);
    tips.Watch(window); // twice is once
    SendMouse(other, {50.0f, 50.0f});
    SendMouse(other, {70.0f, 50.0f});
    SendMouse(window, kOff);
    EXPECT_FALSE(tips.IsActive()) << "events on a window not watched";

    tips.Watch(other);
    tips.Unwatch(window);
    SendMouse(window, kOnChild);
    SendMouse(window, kOnGrandchild);
    SendMouse(window, kOff);
    EXPECT_FALSE(tips.IsActive()) << "events on a window no longer watched (watched twice)";
    SendMouse(other, {60.0f, 50.0f});
    EXPECT_TRUE(tips.IsActive());
    SendMouse(window, kOff);
}

TEST_F(TooltipsTest, EitherMayBeDestroyedFirst)
{
    // The tooltips first, with their tooltip window in use: the window stays usable.
    auto tips = std::make_unique<XTooltips>(kDelayMs, kLingerMs);
    tips->Watch(window);
    XTooltips::Install(tips.get());
    SendMouse(window, kOnGrandchild);
    ASSERT_TRUE(tips->IsActive());
    tips.reset();
    EXPECT_EQ(XTooltips::Installed(), nullptr);
    SendMouse(window, kOnChild);
    Click(window, kOnChild);
    RunFor(kLingerMs + 20);

    // The watched window first: the tooltips still go away, watch others and are destroyed.
    tips = std::make_unique<XTooltips>(kDelayMs, kLingerMs);
    {
        DesktopWindow popup({300, 40, 100, 100});
        ASSERT_TRUE(popup.Settle());
        tips->Watch(popup);
        SendMouse(popup, {50.0f, 50.0f});
        EXPECT_TRUE(tips->IsActive());
    }
    EXPECT_TRUE(RunUntil([&] { return !tips->IsActive(); }, 1000));
    tips->Watch(window);
    SendMouse(window, kOnWindow);
    EXPECT_TRUE(tips->IsActive());
    tips.reset();
    RunFor(20);
}
} // namespace
