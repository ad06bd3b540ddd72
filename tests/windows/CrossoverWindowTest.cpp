// The crossover window and its parameter group as a user meets them: draw types and Qs that
// follow the outputs' filter types from the start (also while the window was never shown), a
// user's change copied to the linked output, the crossover delay in metres following the
// temperature, the dB range button's alternation, polarity and mute.
#include "WindowTestSupport.h"
#include "WindowsWorld.h"

#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "params/tables/ChannelOutput.h"
#include "windows/base/ColourSelector.h"
#include "windows/base/FocusSlider.h"
#include "windows/base/SpinBox.h"
#include "windows/base/UnitSpinBoxes.h"
#include "windows/crossover/CrossOverWindow.h"
#include "windows/crossover/CrossoverParams.h"
#include "windows/crossover/XOverPanel.h"
#include "windows/graph/XEQView.h"

#include <memory>

using namespace wintest;

namespace {
// Each test starts with a window that is made but not shown. Tests that need controls call Shown()
// first; those that only look at the parameter group use the window as it is.
class CrossoverWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At 20 degrees the speed of sound is 331 + 0.61 * 20 = 343.2 m/s, which the metre values
        // below count on.
        Set("global\\Temp", 20);
        Set("global\\XOverDelayUnits", 0);
        Set("QX1\\enableChannelLinking", 0);
        // The parameters outlive a single test, so types, links, delays, mutes and gains go back
        // to 0 here. With both filters at type 0 the frequencies sit at the ends of the range, 20
        // and 20000.
        for (int i = 1; i <= 6; ++i)
        {
            const std::string o = "Output" + std::to_string(i) + "\\";
            for (const char* name : {"hipassTypeQ", "lopassTypeQ", "linkedChannel", "xoverDelayTime", "outputPolarity",
                                     "outputMute", "outputGain"})
                Set((o + name).c_str(), 0);
            Set((o + "lopassFreq").c_str(), 20000);
            Set((o + "hipassFreq").c_str(), 20);
        }
        window = std::make_unique<CrossOverWindow>();
    }
    // The window belongs to the unique_ptr, not to the root. removeAllChildren only detaches it,
    // so it is deleted once, when the fixture goes.
    void TearDown() override { host.Root().removeAllChildren(); }

    CrossOverWindow& Shown()
    {
        // addChildComponent adds the window without making it visible; ShowWindow does that, and
        // Settle lets the follow-up work finish before a test touches a control.
        host.Root().addChildComponent(*window);
        window->ShowWindow(true);
        Settle();
        return *window;
    }

    // Declared before the window so that it is destroyed after it.
    HostWindow host{1000, 800};
    std::unique_ptr<CrossOverWindow> window;
};

// One filter type of an output with what must be drawn for it: the high-pass and low-pass draw
// types, and the Q that both share.
struct TypeCase
{
    int value;
    int highType, lowType;
    double q;
};

TEST_F(CrossoverWindowTest, DrawParametersFollowTheOutputsBeforeTheWindowWasEverShown)
{
    // Types 2, 4 and 9 draw the same curve kinds, 4 and 3, and differ only in Q: 0.5, 0.7 and 2.0.
    // Apart from type 0, the high-pass number is the low-pass number plus one.
    const TypeCase cases[] = {{0, 0, 0, 1.0},    {1, 8, 7, 1.0},    {2, 4, 3, 0.5},    {4, 4, 3, 0.7},
                              {9, 4, 3, 2.0},    {11, 14, 13, 1.0}, {12, 18, 17, 1.0}, {13, 20, 19, 1.0},
                              {16, 26, 25, 1.0}, {17, 28, 27, 1.0}};
    ASSERT_FALSE(window->IsBuilt());
    for (const TypeCase& c : cases)
    {
        Set("Output4\\hipassTypeQ", c.value);
        Set("Output4\\lopassTypeQ", c.value);
        EXPECT_EQ(P("crossover\\HPFTypeCh4")->GetValue(), c.highType) << c.value;
        EXPECT_EQ(P("crossover\\LPFTypeCh4")->GetValue(), c.lowType) << c.value;
        EXPECT_NEAR(P("crossover\\HPFQCh4")->GetValue(), c.q, 1e-9) << c.value;
        EXPECT_NEAR(P("crossover\\LPFQCh4")->GetValue(), c.q, 1e-9) << c.value;
    }
    EXPECT_EQ(P("crossover\\constantGain")->GetValue(), 0.0);
    EXPECT_EQ(P("crossover\\constantOn")->GetValue(), 1.0);
    // Checked again at the end: following the outputs must not have built the window's controls on
    // the way.
    EXPECT_FALSE(window->IsBuilt());
}

TEST_F(CrossoverWindowTest, AUsersTypeOrFrequencyChangeIsCopiedToTheLinkedOutput)
{
    CrossOverWindow& w = Shown();
    Set("QX1\\enableChannelLinking", 1);
    // linkedChannel counts outputs from 1 and uses 0 for none, while Panel() counts from 0. Output
    // 1 now points at output 2, but output 2 points nowhere.
    Set("Output1\\linkedChannel", 2);

    ASSERT_TRUE(w.Panel(0)->LowPassType()->Choose(12)); // "Linkw 12 dB"
    EXPECT_EQ(P("Output1\\lopassTypeQ")->GetValue(), 12.0);
    EXPECT_EQ(P("Output2\\lopassTypeQ")->GetValue(), 12.0);
    // The copy also reaches output 2's draw parameter: type 12 draws low-pass type 17, as in the
    // table of the first test.
    EXPECT_EQ(P("crossover\\LPFTypeCh2")->GetValue(), 17.0);

    SpinBox& freq = *w.Panel(0)->LowPassFreq();
    // Two pixels above the bottom edge is the lower arrow, which steps the frequency down from the
    // 20000 set in SetUp.
    Click(freq, {freq.ArrowArea().getCentreX(), freq.getHeight() - 2});
    Settle();
    EXPECT_LT(P("Output1\\lopassFreq")->GetValue(), 20000.0);
    EXPECT_EQ(P("Output2\\lopassFreq")->GetValue(), P("Output1\\lopassFreq")->GetValue());

    // A value from a preset or the unit is each output's own.
    Set("Output1\\lopassTypeQ", 3);
    // Still the 12 copied from the user's choice: only the controls start a copy, not a plain
    // change of the parameter.
    EXPECT_EQ(P("Output2\\lopassTypeQ")->GetValue(), 12.0);
    // Not linked the other way: output 2's change stays there.
    ASSERT_TRUE(w.Panel(1)->LowPassType()->Choose(5));
    EXPECT_EQ(P("Output1\\lopassTypeQ")->GetValue(), 3.0);
    // Linking disabled: no copy.
    Set("QX1\\enableChannelLinking", 0);
    ASSERT_TRUE(w.Panel(0)->LowPassType()->Choose(7));
    // 5 is output 2's own choice from above, so the 7 chosen on output 1 did not arrive.
    EXPECT_EQ(P("Output2\\lopassTypeQ")->GetValue(), 5.0);
}

TEST_F(CrossoverWindowTest, MetresShownFollowTheTemperatureWhileTheDelayStays)
{
    CrossOverWindow& w = Shown();
    Set("global\\XOverDelayUnits", 4);
    Set("Output3\\xoverDelayTime", 10);
    Settle();
    UnitSpinBoxes* boxes = w.Panel(2)->Delay();
    // Unit 4 is metres; the box for the chosen unit is the visible one.
    ASSERT_EQ(boxes->Visible(), boxes->ForUnit(4));
    EXPECT_NEAR(boxes->Visible()->Param()->GetValue(), 3.432, 1e-9);
    EXPECT_EQ(boxes->Visible()->Field()->Text(), "3.432 m");
    Set("global\\Temp", 40);
    Settle();
    // At 40 degrees sound travels 355.4 m/s, so the same 10 ms is 3.554 m instead of 3.432 m.
    EXPECT_NEAR(boxes->Visible()->Param()->GetValue(), 10 * (331 + 0.61 * 40) / 1000, 1e-9);
    EXPECT_EQ(boxes->Visible()->Field()->Text(), "3.554 m");
    // Compared exactly: the metres are derived from the delay, and a new temperature must not
    // write a rounded value back.
    EXPECT_EQ(P("Output3\\xoverDelayTime")->GetValue(), 10.0);

    TypeInto(*boxes->Visible()->Field(), "1");
    // One metre at 355.4 m/s is about 2.814 ms, so typing uses the present temperature, not the 20
    // degrees of the start.
    EXPECT_NEAR(P("Output3\\xoverDelayTime")->GetValue(), 1000.0 / (331 + 0.61 * 40), 1e-6);
    Set("global\\XOverDelayUnits", 0);
    Settle();
    EXPECT_EQ(boxes->Visible(), boxes->ForUnit(0));
}

TEST_F(CrossoverWindowTest, TheRangeButtonAlternatesFromTwentyFour)
{
    CrossOverWindow& w = Shown();
    EXPECT_EQ(w.DbRange(), 24.0);
    EXPECT_EQ(w.Graph(0)->DbRange(), 24.0);
    XButton& button = *w.DbRangeButton();
    // 24 is only the starting range. The first click goes to 25.5, and from then on the button
    // swaps 25.5 and 12.75 without coming back to 24.
    for (double expected : {25.5, 12.75, 25.5, 12.75})
    {
        Click(button, {5, 5});
        Settle();
        EXPECT_EQ(w.DbRange(), expected);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w.Graph(i)->DbRange(), expected) << "graph " << i;
    }
}

TEST_F(CrossoverWindowTest, ThroughOnBothFiltersDrawsAFlatLineAtTheGain)
{
    CrossOverWindow& w = Shown();
    XEQView& graph = *w.Graph(1);
    graph.UpdateCurves();
    // Both filters are through and the gain is 0, so the height at column 0 is the 0 dB line, the
    // reference for the checks below.
    const int zeroY = graph.CurveY(0);
    Set("Output2\\outputGain", -6);
    Settle();
    graph.UpdateCurves();
    // 6 dB of +-24 dB over the inner height (190 - 4 pixels).
    const double sixDb = 6.0 * (20.0 / 24.0) * (186.0 / 40.0);
    // 6 dB comes to 5 * 4.65 = 23.25 pixels. It is added because y grows downwards, so a gain of
    // -6 dB lies below the zero line.
    for (int column = 0; column < graph.getWidth() - 4; column += 37)
        EXPECT_NEAR(graph.CurveY(column), zeroY + sixDb, 1.0) << "column " << column;

    // A 24 dB low-pass at 1 kHz bends the line down at the top end only.
    Set("Output2\\lopassTypeQ", 16);
    Set("Output2\\lopassFreq", 1000);
    Settle();
    graph.UpdateCurves();
    EXPECT_NEAR(graph.CurveY(0), zeroY + sixDb, 1.0);
    // Column width - 5 is the last one of the inner area. At 3.875 pixels per dB, 20 pixels
    // further down means more than 5 dB of extra loss there.
    EXPECT_GT(graph.CurveY(graph.getWidth() - 5), zeroY + sixDb + 20);
}

TEST_F(CrossoverWindowTest, MutingGreysTheCurveAndColoursFollowTheOutputs)
{
    CrossOverWindow& w = Shown();
    EXPECT_TRUE(w.Graph(3)->IsGraphEnabled());
    Click(*w.Panel(3)->Mute(), {10, 10});
    Settle();
    EXPECT_FALSE(w.Graph(3)->IsGraphEnabled());
    Click(*w.Panel(3)->Mute(), {10, 10});
    Settle();
    EXPECT_TRUE(w.Graph(3)->IsGraphEnabled());

    // SetUp does not reset the preset colours, so the old value is kept here and put back at the
    // end.
    const double colour = P("preset\\ColorChan4")->GetValue();
    Set("preset\\ColorChan4", 4);
    Settle();
    // The parameter counts colours from 0 and the key names from 1, so value 4 is outputColor5.
    const juce::Colour green = qx::gui::KeyColour("outputColor5", juce::Colours::black);
    EXPECT_EQ(XView::ToColour(w.Graph(3)->Look().curveColor), green);
    Set("preset\\ColorChan4", colour);
}

TEST_F(CrossoverWindowTest, PolarityMuteAndColourControls)
{
    CrossOverWindow& w = Shown();
    XOverPanel& panel = *w.Panel(4);
    EXPECT_FALSE(panel.ShowsInverted());
    Set("Output5\\outputPolarity", 1);
    Settle();
    EXPECT_TRUE(panel.ShowsInverted());
    Set("Output5\\outputPolarity", 0);
    Settle();
    EXPECT_FALSE(panel.ShowsInverted());

    Click(*panel.Mute(), {10, 10});
    Settle();
    EXPECT_EQ(P("Output5\\outputMute")->GetValue(), 1.0);
    Click(*panel.Mute(), {10, 10});
    Settle();
    EXPECT_EQ(P("Output5\\outputMute")->GetValue(), 0.0);

    // The fader's knob lights while held and its drag sets the gain.
    FocusSlider& fader = *panel.GainFader();
    const auto knob = fader.KnobBounds().getCentre();
    const double gain = P("Output5\\outputGain")->GetValue();
    // Press, drag and release: calls with kLeft hold the button and the last one lets it go. The
    // release is at the drag's end point, so it adds no movement of its own.
    Mouse(fader, knob, kLeft);
    EXPECT_TRUE(fader.ShowsFocus());
    Mouse(fader, knob.translated(0, 30), kLeft);
    Mouse(fader, knob.translated(0, 30));
    EXPECT_FALSE(fader.ShowsFocus());
    // Dragging down lowers the gain.
    EXPECT_LT(P("Output5\\outputGain")->GetValue(), gain);

    const double colour = P("preset\\ColorChan5")->GetValue();
    ASSERT_TRUE(panel.Colour()->Choose(1));
    EXPECT_EQ(P("preset\\ColorChan5")->GetValue(), 1.0);
    Set("preset\\ColorChan5", colour);
}
} // namespace
