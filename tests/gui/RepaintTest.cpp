// Repaints of desktop windows on demand: an idle window runs no repaint timer, yet every
// repaint asked for (after idling, from a timer, a message or a mouse callback, or while
// painting) is painted soon, and painting at once needs no timer at all.

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

namespace {
using namespace qx::test;

// Long enough for the repaint timer of a window painted last to have stopped (its first
// tick without anything to draw stops it).
constexpr int kIdleMs = 120;
// A repaint is expected within a couple of display frames; the limit only keeps a
// failing test from hanging.
constexpr int kPaintDeadlineMs = 500;

/** Counts the ticks of a window's repaint timer (the library calls its vertical-blank
    listeners from that timer). While attached, the timer keeps running. */
class VBlankProbe : public juce::ComponentPeer::VBlankListener
{
public:
    explicit VBlankProbe(juce::Component& window) : peer(*window.getPeer()) { peer.addVBlankListener(this); }
    ~VBlankProbe() override { peer.removeVBlankListener(this); }
    void onVBlank() override { ++ticks; }
    int ticks = 0;

private:
    juce::ComponentPeer& peer;
};

/** Repaints itself whenever the mouse moves over it. */
class MouseWindow : public DesktopWindow
{
public:
    void mouseEnter(const juce::MouseEvent&) override { repaint(); }
    void mouseMove(const juce::MouseEvent&) override { repaint(); }
};

/** Paints a few more times by asking for the next repaint while painting. */
class ChainWindow : public DesktopWindow
{
public:
    void paint(juce::Graphics& g) override
    {
        DesktopWindow::paint(g);
        if (more > 0)
        {
            --more;
            repaint();
        }
    }
    int more = 0;
};

class RepaintTest : public GuiTest
{
protected:
    /** True when the window gets painted (again) within the deadline. */
    static bool PaintedSoon(DesktopWindow& w, int before)
    {
        return RunUntil([&] { return w.paints > before; }, kPaintDeadlineMs);
    }
};

TEST_F(RepaintTest, IdleWindowRunsNoRepaintTimerUntilARepaintIsAsked)
{
    DesktopWindow w;
    ASSERT_TRUE(w.Settle());
    RunFor(kIdleMs);
    {
        VBlankProbe probe(w);
        RunFor(60);
        EXPECT_EQ(probe.ticks, 0) << "an idle window still wakes the GUI thread for repaints";

        const int before = w.paints;
        w.repaint();
        EXPECT_TRUE(PaintedSoon(w, before));
        EXPECT_GT(probe.ticks, 0);
    }
    // Once drawn, the timer stops again.
    RunFor(kIdleMs);
    VBlankProbe probe(w);
    RunFor(60);
    EXPECT_EQ(probe.ticks, 0);
}

enum class Asker
{
    Test,    // straight from the code running the loop
    Timer,   // from a timer callback
    Message, // from a message posted to the loop
    Mouse,   // from the window's mouse callback, for a move the window system reported
};

class RepaintAfterIdleTest : public RepaintTest, public ::testing::WithParamInterface<Asker>
{
};

TEST_P(RepaintAfterIdleTest, EachRepaintIsPaintedSoon)
{
    MouseWindow w;
    ASSERT_TRUE(w.Settle());
    juce::Component::SafePointer<juce::Component> safe(&w);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        RunFor(kIdleMs);
        const int before = w.paints;
        switch (GetParam())
        {
        case Asker::Test: w.repaint(); break;
        case Asker::Timer:
            juce::Timer::callAfterDelay(5, [safe] {
                if (safe)
                    safe->repaint();
            });
            break;
        case Asker::Message:
            juce::MessageManager::callAsync([safe] {
                if (safe)
                    safe->repaint();
            });
            break;
        case Asker::Mouse:
            juce::MessageManager::callAsync([safe, round] {
                if (safe)
                    SendMouse(*safe, {20.0f + float(round * 7), 30.0f});
            });
            break;
        }
        EXPECT_TRUE(PaintedSoon(w, before));
    }
}

INSTANTIATE_TEST_SUITE_P(Askers, RepaintAfterIdleTest,
                         ::testing::Values(Asker::Test, Asker::Timer, Asker::Message, Asker::Mouse),
                         [](const auto& info) {
                             switch (info.param)
                             {
                             case Asker::Test: return "FromTheLoop";
                             case Asker::Timer: return "FromATimer";
                             case Asker::Message: return "FromAMessage";
                             case Asker::Mouse: return "FromAMouseMove";
                             }
                             return "Unknown";
                         });

TEST_F(RepaintTest, RepaintsAskedWhilePaintingAreAllPainted)
{
    ChainWindow w;
    ASSERT_TRUE(w.Settle());
    RunFor(kIdleMs);
    const int before = w.paints;
    w.more = 3;
    w.repaint();
    EXPECT_TRUE(RunUntil([&] { return w.paints >= before + 4; }, kPaintDeadlineMs))
        << "painted " << (w.paints - before) << " of 4 times";
    EXPECT_EQ(w.more, 0);
}

TEST_F(RepaintTest, PaintingAtOnceNeedsNoTimer)
{
    DesktopWindow w;
    struct Counting : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            ++paints;
            g.fillAll(juce::Colours::orange);
        }
        int paints = 0;
    } inner;
    inner.setBounds(10, 10, 50, 30);
    w.addAndMakeVisible(inner);
    ASSERT_TRUE(w.Settle());
    RunFor(kIdleMs);
    auto* peer = w.getPeer();
    ASSERT_NE(peer, nullptr);

    const int before = w.paints;
    const int innerBefore = inner.paints;
    inner.repaint();
    peer->performAnyPendingRepaintsNow();
    EXPECT_EQ(inner.paints, innerBefore + 1);

    // Nothing is left to draw: the timer is not started for the repaint already done.
    {
        VBlankProbe probe(w);
        RunFor(60);
        EXPECT_EQ(probe.ticks, 0);
    }
    EXPECT_EQ(inner.paints, innerBefore + 1);

    // A repaint asked right after painting at once, before the loop ran, is not lost.
    w.repaint();
    peer->performAnyPendingRepaintsNow();
    EXPECT_EQ(w.paints, before + 2); // the child's area paints its parent's background too
    inner.repaint();
    EXPECT_TRUE(RunUntil([&] { return inner.paints == innerBefore + 3; }, kPaintDeadlineMs));
}
} // namespace
