// The LED meters: lit counts against their thresholds, peak hold, the front-panel meter's
// indicator lights, and repainting only when what is shown changes.
#include "WindowsWorld.h"

#include "gui/XImageManager.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XControl.h"
#include "windows/front/QX1Panel.h"
#include "windows/front/XLEDMeter.h"
#include "windows/front/XQX1FrontPanelLEDMeter.h"
#include "params/tables/ChannelOutput.h"

namespace {
// Every test gets a fresh panel, but the parameter tree behind it is shared by the whole program.
// SetUp therefore puts the levels back to their lowest before the panel is built, whatever an
// earlier test left there. A test then writes a level, calls Refresh, and only after that reads
// the meter.
class LEDMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Set("QX1_ZEBL\\globalVuMode", 0);
        Set("InputA\\inputMeter", -69);
        for (int k = 1; k <= 6; ++k)
        {
            Set(("Output" + std::to_string(k) + "\\outputGuiMeter").c_str(), -96);
            Set(("Output" + std::to_string(k) + "\\gainReduction").c_str(), 0);
            Set(("Output" + std::to_string(k) + "\\outputMeter").c_str(), -96);
        }
        panel = std::make_unique<QX1Panel>(nullptr);
        host.Root().addAndMakeVisible(*panel);
        Refresh();
    }
    void TearDown() override
    {
        host.Root().removeChildComponent(panel.get());
        panel.reset();
        // The queue of pending controls is reached through a static call and outlives the panel,
        // so it is run once more here instead of being left to the next test.
        XControl::RefreshPendingControls();
    }
    /** The controls' 100 ms refresh, run now. */
    static void Refresh() { XControl::RefreshPendingControls(); }

    // Declared before the panel, so that it is destroyed after it.
    HostWindow host;
    std::unique_ptr<QX1Panel> panel;
};

TEST_F(LEDMeterTest, InputLevelsLightSegmentsUpToTheFirstThresholdNotReached)
{
    struct Case
    {
        double level;
        int lit;
    };
    // Neighbouring cases bracket a threshold: -16.01 lights 6 and -1.01 lights 7, so the seventh
    // segment's threshold lies between them, and -0.5 lighting 8 puts the eighth's just above
    // -1.01.
    const Case cases[] = {{-69, 0}, {-52, 1}, {-42.5, 1}, {-22, 5}, {-16.01, 6}, {-1.01, 7}, {-0.5, 8}, {0, 8}};
    XLEDMeter* meter = panel->InputMeter(0);
    for (const Case& c : cases)
    {
        Set("InputA\\inputMeter", c.level);
        Refresh();
        EXPECT_EQ(meter->LitCount(), c.lit) << c.level;
    }
    EXPECT_EQ(meter->LabelText(4), "0");
    EXPECT_EQ(meter->LabelText(7), "Clip");
}

TEST_F(LEDMeterTest, PeakHoldFallsStraightToOneAfterThirtyLowerUpdates)
{
    Set("QX1_ZEBL\\globalVuMode", 1);
    XLEDMeter* meter = panel->InputMeter(0);
    Set("InputA\\inputMeter", -19); // 6 segments
    Refresh();
    ASSERT_EQ(meter->HeldCount(), 6);
    for (int i = 0; i < 29; ++i)
    {
        Set("InputA\\inputMeter", i % 2 == 0 ? -42.0 : -52.0); // 1 segment, alternating so each is a change
        Refresh();
        EXPECT_EQ(meter->HeldCount(), 6) << i;
    }
    Set("InputA\\inputMeter", -52.0); // the thirtieth lower update (the last loop pass set -42)
    Refresh();
    // The hold does not step down through 5, 4 and so on: it stays at 6 for 29 lower updates, and
    // the thirtieth takes it to the present count of 1.
    EXPECT_EQ(meter->HeldCount(), 1);
}

TEST_F(LEDMeterTest, HeldLightIsDrawnOnlyInVuMode)
{
    XLEDMeter* meter = panel->InputMeter(0);
    // Segments are indexed from 0, so index 5 is the sixth, the topmost one that a held count of 6
    // covers.
    const auto seg5 = meter->SegmentBounds(5).getCentre();
    for (int vu : {1, 0})
    {
        Set("QX1_ZEBL\\globalVuMode", vu);
        Set("InputA\\inputMeter", -19); // 6 segments: held = 6
        Refresh();
        Set("InputA\\inputMeter", -52); // 1 segment lit
        Refresh();
        const juce::Image shot = meter->createComponentSnapshot(meter->getLocalBounds());
        // Segment 0 is lit at -52 and supplies the reference colour, so no colour value is written
        // here. The comparison holds only while segments 0 and 5 share one lit colour.
        const juce::Colour lit =
            shot.getPixelAt(meter->SegmentBounds(0).getCentreX(), meter->SegmentBounds(0).getCentreY());
        const juce::Colour held = shot.getPixelAt(seg5.x, seg5.y);
        if (vu == 1)
            EXPECT_EQ(held, lit) << "the held segment is drawn lit";
        else
            EXPECT_NE(held, lit) << "no held light without VU mode";
        // Both passes begin with nothing lit.
        Set("InputA\\inputMeter", -69);
        Refresh();
    }
}

TEST_F(LEDMeterTest, LimiterAndClipLightsFollowTheirOwnParameters)
{
    // Strips count from 0 and parameter paths from 1, so strip 2 belongs to Output3.
    auto* meter = panel->OutputStrip(2)->Meter();
    // The gain reduction reads 0 while the output is muted or its limiter bypassed.
    Set("Output3\\outputMute", 0);
    GetOutputChannel(2)->FindParam(qx::kOutLimitBypassId)->SetValueRaw(0, true);
    // The output level is kept far below 0, so that only the gain reduction can light anything.
    Set("Output3\\outputMeter", -96);
    Set("Output3\\gainReduction", -0.5);
    Refresh();
    EXPECT_TRUE(meter->BelowLightLit()) << "Lim lights whatever the output level";
    EXPECT_FALSE(meter->AtOrAboveLightLit());
    // The two values swap roles: with no reduction and the level at 0, the first light must go out
    // and the second come on.
    Set("Output3\\gainReduction", 0);
    Set("Output3\\outputMeter", 0);
    Refresh();
    EXPECT_FALSE(meter->BelowLightLit());
    EXPECT_TRUE(meter->AtOrAboveLightLit()) << "an output meter value of 0 lights Clip";
    EXPECT_EQ(meter->LabelText(6), "Lim");
    EXPECT_EQ(meter->LabelText(7), "Clip");
}

TEST_F(LEDMeterTest, RepaintsOnlyWhenWhatIsShownChanges)
{
    XLEDMeter* meter = panel->InputMeter(1);
    Set("InputB\\inputMeter", -30); // 3 segments
    Refresh();
    // Taken after the first refresh, so the repaint for reaching 3 segments is not counted.
    const int before = meter->RepaintRequests();
    Set("InputB\\inputMeter", -29); // still 3
    Refresh();
    Set("InputB\\inputMeter", -31);
    Refresh();
    EXPECT_EQ(meter->RepaintRequests(), before);
    Set("InputB\\inputMeter", -20); // 5
    Refresh();
    EXPECT_EQ(meter->RepaintRequests(), before + 1);
}

TEST_F(LEDMeterTest, RepaintsOnlyTheLightsThatChange)
{
    XLEDMeter* meter = panel->InputMeter(1);
    Set("InputB\\inputMeter", -30); // 3 lit
    Refresh();
    struct Case
    {
        double level;
        int first, last; // segments repainted
    };
    // Each case starts from the count the one before it left, so their order matters. The area
    // runs from the lower count to one below the higher: 3 to 5 lit repaints segments 3 to 4, and
    // 5 to 1 repaints 1 to 4.
    const Case cases[] = {{-22, 3, 4}, {-52, 1, 4}, {-16.01, 1, 5}, {-0.5, 6, 7}, {-69, 0, 7}};
    for (const Case& c : cases)
    {
        const int before = meter->RepaintRequests();
        Set("InputB\\inputMeter", c.level);
        Refresh();
        // Without a new request the area read next would be that of an earlier case, so the test
        // stops here.
        ASSERT_EQ(meter->RepaintRequests(), before + 1) << c.level;
        EXPECT_EQ(meter->LastRepaintArea(), meter->SegmentBounds(c.first).getUnion(meter->SegmentBounds(c.last)))
            << c.level;
    }
}

TEST_F(LEDMeterTest, HiddenMeterOnlyRecordsItsCount)
{
    XLEDMeter* meter = panel->InputMeter(0);
    panel->setVisible(false);
    const int before = meter->RepaintRequests();
    Set("InputA\\inputMeter", -22);
    Refresh();
    EXPECT_EQ(meter->LitCount(), 5);
    EXPECT_EQ(meter->RepaintRequests(), before) << "a hidden meter costs no painting";
    panel->setVisible(true);
}
// The limiter light repaints when it goes on or off, and only itself; readings that leave the
// limiter and clip lights as they are repaint nothing.
TEST_F(LEDMeterTest, GainReductionLightRepaintsOnlyItselfAndOnlyWhenItChanges)
{
    XQX1FrontPanelLEDMeter* meter = panel->OutputStrip(2)->Meter();
    struct Case
    {
        const char* path;
        double value;
        int segment; // repainted, or -1 for none
    };
    Set("Output3\\outputMeter", 0); // Clip on, the level at full
    Refresh();
    const Case cases[] = {
        {"Output3\\gainReduction", -0.5, 6}, // Lim on
        {"Output3\\gainReduction", -3, -1},  // still on
        {"Output3\\outputMeter", 0.5, -1},   // Clip still on, the level still full
        {"Output3\\gainReduction", 0, 6},    // Lim off
    };
    for (const Case& c : cases)
    {
        const int before = meter->RepaintRequests();
        Set(c.path, c.value);
        Refresh();
        if (c.segment < 0)
            EXPECT_EQ(meter->RepaintRequests(), before) << c.path << " " << c.value;
        else
        {
            ASSERT_EQ(meter->RepaintRequests(), before + 1) << c.path << " " << c.value;
            EXPECT_EQ(meter->LastRepaintArea(), meter->SegmentBounds(c.segment)) << c.path << " " << c.value;
        }
    }
}

// The meters of one window changed in one refresh: lights side by side are one repaint of
// the window, lights far apart stay apart (what lies between them is not painted for them).
TEST_F(LEDMeterTest, RepaintsOfMetersSideBySideAreMergedIntoOne)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, double>> levels;
        int repaints;
    };
    const Case cases[] = {
        {"inputs A and B, side by side", {{"InputA\\inputMeter", -1}, {"InputB\\inputMeter", -1}}, 1},
        {"input A and output 6, far apart", {{"InputA\\inputMeter", -69}, {"Output6\\outputMeter", -1}}, 2},
    };
    for (const Case& c : cases)
    {
        for (const auto& [path, level] : c.levels)
            Set(path, level);
        const int before = qx::gui::FlushedRepaints();
        Refresh();
        EXPECT_EQ(qx::gui::FlushedRepaints() - before, c.repaints) << c.what;
    }
}
} // namespace
