// The output EQ window driven as a user does, with real mouse events: output tabs re-binding
// the one graph, balls dragged, a bypassed output, colour changes, the type rules with the
// all-pass types, band focus per output, "EQ Flat" and the dB range.
#include "../EqWindowFixture.h"

#include "filters/UnitFilterMapping.h"
#include "gui/DesktopTestSupport.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SpinBox.h"
#include "windows/graph/QX1EQView.h"
#include "windows/graph/XEQViewBg.h"
#include "windows/inputpeq/InputPEQWindow.h"
#include "windows/outputeq/ChannelEqWindow.h"
#include "windows/outputeq/ChannelPanel.h"
#include "windows/outputeq/FilterPanel.h"
#include "windows/outputeq/OutputEqIds.h"
#include "windows/outputeq/TabButton.h"

#include <memory>

namespace {
using qx::BandField;
using qx::OutputBandId;
using qx::test::RunFor;
namespace Id = qx::OutputEqId;

/** Band k (1..5) of output n (0..5). */
XParam* Band(int n, BandField f, int k) { return GetOutputChannel(n)->FindParam(OutputBandId(f, k)); }
// Finds a parameter of the output as a whole, such as its bypass or its name. Outputs count from 0
// here, so output 4 is n = 3.
XParam* Out(int n, int32_t id) { return GetOutputChannel(n)->FindParam(id); }

class ChannelEqWindowTest : public EqWindowFixture<ChannelEqWindow>
{
protected:
    void StartFrom() override
    {
        for (int n = 0; n < 6; ++n)
        {
            GetOutputChannel(n)->ResetParams(4);
            // Output n gets colour n, while the parameter names count from 1. The tests can then
            // expect the colour index to equal the output index until one of them changes it.
            Set(("preset\\ColorChan" + std::to_string(n + 1)).c_str(), n);
        }
    }
    // Takes the graph's band index, which counts from 0, so DragBallUp(1) moves what Band() calls
    // band 2. The drag ends 60 pixels above the ball's start and settles, so callers can check the
    // parameters and the window at once.
    void DragBallUp(int band)
    {
        QX1EQView& g = *window->Graph();
        const auto start = g.BallCentre(band);
        Drag(g, {start, start + juce::Point<int>(1, -2), start + juce::Point<int>(0, -60)});
        Settle();
    }
    // Tells whether the curve lies on the 0 dB line, at half the graph's height. Every seventh
    // column is sampled after recalculating, which is enough for the broad bump of a band but
    // could step over a feature narrower than that.
    bool CurveFlat()
    {
        QX1EQView& g = *window->Graph();
        g.UpdateCurves();
        for (int x = 0; x < g.getWidth(); x += 7)
            if (g.CurveY(x) != g.getHeight() / 2)
                return false;
        return true;
    }
};

TEST_F(ChannelEqWindowTest, BuildsSixTabsOneGraphAndFivePanelsPerOutput)
{
    ASSERT_TRUE(window->IsBuilt());
    QX1EQView* g = window->Graph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getBounds(), juce::Rectangle<int>(41, 58, 738, 312));
    EXPECT_EQ(g->BandCount(), 5);
    for (int n = 0; n < 6; ++n)
    {
        ASSERT_NE(window->Tab(n), nullptr);
        // The tabs stand edge to edge, 85 pixels apart, so the sixth starts at 16 + 425 = 441.
        EXPECT_EQ(window->Tab(n)->getBounds(), juce::Rectangle<int>(16 + 85 * n, 18, 85, 25));
        EXPECT_EQ(window->Tab(n)->ColourIndex(), n);
        // The six channel panels lie in the same rectangle, so exactly one may be visible at a
        // time.
        EXPECT_EQ(window->Channel(n)->getBounds(), juce::Rectangle<int>(15, 398, 772, 159));
        EXPECT_EQ(window->Channel(n)->isVisible(), n == 0);
        for (int k = 0; k < 5; ++k)
            EXPECT_NE(window->Channel(n)->Panel(k), nullptr);
    }
    // The one graph starts out bound to output 1. Its bands count from 0 and the unit's from 1,
    // hence k + 1.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(g->BandParam(XEQView::kGain, k), Band(0, BandField::Gain, k + 1));
    EXPECT_EQ(g->Look().curveColor, ChannelEqWindow::OutputColour(0));
    EXPECT_EQ(g->Look().ballRadius, 4u);
}

TEST_F(ChannelEqWindowTest, SelectingOutputFourRebindsTheGraph)
{
    Click(*window->Tab(3));
    Settle();
    ASSERT_EQ(window->Params()->Param(Id::CurActiveChannel)->GetValue(), 3.0);
    EXPECT_TRUE(window->Channel(3)->isShowing());
    EXPECT_FALSE(window->Channel(0)->isShowing());
    EXPECT_EQ(window->Graph()->Look().curveColor, ChannelEqWindow::OutputColour(3));
    // The colour index is 3 only because each output was given its own index as colour at the
    // start.
    EXPECT_EQ(window->Params()->Param(Id::CurActiveColor)->GetValue(), 3.0);
    EXPECT_EQ(window->TabBar()->ImageIndex(), 3);

    // Output 1's gain is noted before the drag: the graph was bound to it at first, so a binding
    // left behind would show up here.
    const double out1 = Band(0, BandField::Gain, 2)->GetValue();
    DragBallUp(1);
    EXPECT_GT(Band(3, BandField::Gain, 2)->GetValue(), 3.0) << "output 4's band 2 moved";
    EXPECT_EQ(Band(0, BandField::Gain, 2)->GetValue(), out1) << "output 1 untouched";
    // The focus holds the graph's band index, so 1 stands for band 2.
    EXPECT_EQ(window->Params()->Focus(3)->GetValue(), 1.0);
    EXPECT_EQ(window->Params()->Focus(0)->GetValue(), 0.0) << "focus is per output";
    Settle();
    EXPECT_TRUE(window->Channel(3)->Panel(1)->Header()->IsLit());
}

TEST_F(ChannelEqWindowTest, BypassedOutputShowsAThinDimCurveWithoutBallsAndIgnoresTheMouse)
{
    // The bypass is set before the output is selected, so the re-binding itself has to pick it up.
    Out(3, qx::OutputId::ChEQBypass)->SetValueRaw(1.0, true);
    Click(*window->Tab(3));
    Settle();
    // Held by reference, so the checks after the later click read the graph's current look and not
    // an old copy.
    const auto& look = window->Graph()->Look();
    EXPECT_EQ(look.curveColor, InputPEQWindow::Scaled(ChannelEqWindow::OutputColour(3), 0.6));
    EXPECT_EQ(look.lineWidth, 1u);
    EXPECT_EQ(look.ballRadius, 0u);
    const double before = Band(3, BandField::Gain, 2)->GetValue();
    QX1EQView& g = *window->Graph();
    // A bypassed output has no balls to aim at, so the starting point is worked out from the
    // frequency scale and the middle row, where a ball at 0 dB would be.
    const auto p = juce::Point<int>(window->GraphBackground()->FrequencyX(Band(3, BandField::Freq, 2)->GetValue()),
                                    g.getHeight() / 2);
    Drag(g, {p, p + juce::Point<int>(0, -30), p + juce::Point<int>(0, -60)});
    EXPECT_EQ(Band(3, BandField::Gain, 2)->GetValue(), before);

    // The button clears the bypass, after which the full colour and the thicker line return
    // without selecting the output again.
    Click(*window->EqOnButton(3));
    Settle();
    EXPECT_EQ(Out(3, qx::OutputId::ChEQBypass)->GetValue(), 0.0);
    EXPECT_EQ(look.curveColor, ChannelEqWindow::OutputColour(3));
    EXPECT_EQ(look.lineWidth, 2u);
}

TEST_F(ChannelEqWindowTest, ChangingTheSelectedOutputsColourChangesTabBarTabAndCurve)
{
    Click(*window->Tab(1));
    Settle();
    Set("preset\\ColorChan2", 4); // green
    Settle();
    // The tab bar's picture follows the colour and not the position: the second output is
    // selected, yet the index is 4.
    EXPECT_EQ(window->TabBar()->ImageIndex(), 4);
    EXPECT_EQ(window->Tab(1)->ColourIndex(), 4);
    EXPECT_EQ(window->Graph()->Look().curveColor, ChannelEqWindow::OutputColour(4));
    EXPECT_EQ(window->Graph()->Look().ballColor, InputPEQWindow::Scaled(ChannelEqWindow::OutputColour(4), 0.8));
    EXPECT_EQ(window->Params()->Param(Id::CurActiveColor)->GetValue(), 4.0);
}

TEST_F(ChannelEqWindowTest, TabsAreCaptionedWithTheOutputNames)
{
    // Output 3 is not the selected one, so its caption has to follow the name without a click on
    // its tab.
    Out(2, qx::OutputId::label)->SetText("SUB L", true);
    Settle();
    EXPECT_EQ(window->Tab(2)->Label(), "SUB L");
}

TEST_F(ChannelEqWindowTest, AllPassDrawsFlatAndZeroesTheGain)
{
    // Panels count from 0 and the unit's bands from 1, so panel 2 edits band 3.
    FilterPanel& panel = *window->Channel(0)->Panel(2);
    XParam* gain = Band(0, BandField::Gain, 3);
    gain->SetValue(8.0, true);
    Settle();
    // Shows that the gain does bend the curve, so that the flat curve at the end means something.
    EXPECT_FALSE(CurveFlat());
    ASSERT_TRUE(panel.TypeBox()->Choose(qx::UnitEqType::AllPass1));
    Settle();
    EXPECT_STREQ(Band(0, BandField::Type, 3)->GetValueText(), "ALLPASS 1");
    EXPECT_EQ(gain->GetValue(), 0.0);
    EXPECT_EQ(gain->GetMax(), 0.0);
    EXPECT_FALSE(panel.GainBox()->isVisible());
    // An all-pass filter changes phase and not level, so its curve lies on the 0 dB line.
    EXPECT_TRUE(CurveFlat());
}

TEST_F(ChannelEqWindowTest, LowPassAtTwelveShowsThePassQ)
{
    FilterPanel& panel = *window->Channel(0)->Panel(4);
    ASSERT_TRUE(panel.TypeBox()->Choose(qx::UnitEqType::LowPass));
    // Slope 1 is 12 dB/oct, where a low pass has a Q to set.
    Band(0, BandField::Slope, 5)->SetValue(1, true);
    Settle();
    EXPECT_TRUE(panel.PassQBox()->isVisible());
    EXPECT_TRUE(panel.SlopeBox()->isVisible());
    EXPECT_FALSE(panel.GainBox()->isVisible());
    EXPECT_FALSE(panel.QBox()->isVisible());
    // The pass Q has a narrower range than the ordinary one, so its upper limit must have come
    // down.
    EXPECT_LE(Band(0, BandField::Q, 5)->GetMax(), 2.0);
}

TEST_F(ChannelEqWindowTest, EqFlatZeroesTheSelectedOutputOnly)
{
    Click(*window->FlatButton());
    // Output 1 is selected with its gains at 0. A fixed time is allowed in which an unwanted
    // question could appear.
    RunFor(50);
    EXPECT_TRUE(asked.empty());
    // Output 3 gets two gains and output 1 gets one, which must survive because flattening applies
    // to the selected output.
    Band(2, BandField::Gain, 1)->SetValueRaw(5.0, true);
    Band(2, BandField::Gain, 4)->SetValueRaw(-3.0, true);
    Band(0, BandField::Gain, 1)->SetValueRaw(4.0, true);
    Click(*window->Tab(2));
    // The answer is not set in this test, so it relies on the fixture's starting answer being the
    // one that accepts.
    Click(*window->FlatButton());
    RunFor(80);
    // One question covers both gains, and the earlier click added none.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Band(2, BandField::Gain, 1)->GetValue(), 0.0);
    EXPECT_EQ(Band(2, BandField::Gain, 4)->GetValue(), 0.0);
    EXPECT_EQ(Band(0, BandField::Gain, 1)->GetValue(), 4.0);
}

TEST_F(ChannelEqWindowTest, RangeButtonHalvesTheScale)
{
    // The range goes from 25.5 to 12.75 dB, so the same gain is drawn twice as high.
    Click(*window->RangeButton());
    Settle();
    EXPECT_EQ(window->Graph()->DbRange(), 12.75);
}
} // namespace
