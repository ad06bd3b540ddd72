// The input graphic EQ window driven as a user does, with real mouse events: faders moved and
// lamps clicked per input, the draw Q following the gains, the parametric overlay switch, the
// tabs, the dB range, and "EQ Flat" without a unit.
#include "../EqWindowFixture.h"

#include "filters/UnitFilterMapping.h"
#include "gui/DesktopTestSupport.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XSlider.h"
#include "params/tables/ParamIds.h"
#include "windows/graph/XEQView.h"
#include "windows/graph/XEQViewBg.h"
#include "windows/inputgeq/GEQFilterPanel.h"
#include "windows/inputgeq/GraphicEqIds.h"
#include "windows/inputgeq/MasterGraphicEqWindow.h"
#include "windows/inputpeq/InputPEQWindow.h"
#include "windows/base/SkinImages.h"
#include "gui/XImage.h"

#include <cmath>
#include <memory>

namespace {
using qx::BandField;
using qx::test::RunFor;
using qx::test::RunUntil;
namespace Id = qx::GraphicEqId;

// Drives the input graphic EQ window with mouse events and direct parameter changes, then checks
// the input's parameters, the window's own parameters and the rows its curves reach. StartFrom
// puts both inputs back to a known state; a typical test then moves a control, lets the window
// settle and reads the outcome. In and Gain fetch an input's parameter, while Rise turns a curve
// into a height above the flat line, so that a bump can be checked as a number of pixels. Inputs
// and bands count from 0: input 1 is B, and band 17 is 1 kHz.
XParam* In(int input, int32_t id)
{
    XParamGroup* g = GetInputChannel(input);
    return g != nullptr ? g->FindParam(id) : nullptr;
}
XParam* Gain(int input, int m) { return In(input, qx::InputGeqGainId(m)); }

class MasterGraphicEqWindowTest : public EqWindowFixture<MasterGraphicEqWindow>
{
protected:
    void StartFrom() override
    {
        // The parameters are reached through free functions and are no part of the window, so a
        // gain or link set by one test could still hold in the next without this reset.
        for (int c = 0; c < 2; ++c)
            GetInputChannel(c)->ResetParams(4);
        Set("QX1\\inputChansLinked", 0);
    }

    /** How far input c's curve rises above its flat line at a frequency, in pixels. */
    int Rise(int c, double hz)
    {
        XEQView& g = *window->Graph(c);
        g.UpdateCurves();
        const int column = window->GraphBackground()->FrequencyX(hz);
        // Rows count downward, so the subtraction makes a boost positive. With a height of 301 the
        // flat line is at 301 / 2 = 150, and a curve at row 120 rises by 30; a cut gives a
        // negative number.
        return g.getHeight() / 2 - g.CurveY(column);
    }
};

TEST_F(MasterGraphicEqWindowTest, BuildsFortyOneBandGraphsAndThirtyOneFadersPerInput)
{
    ASSERT_TRUE(window->IsBuilt());
    for (int c = 0; c < 2; ++c)
    {
        XEQView* g = window->Graph(c);
        ASSERT_NE(g, nullptr);
        // Bands 0 to 9 are the parametric EQ's ten and 10 to 40 the graphic EQ's 31, hence the 10
        // + m below.
        EXPECT_EQ(g->BandCount(), 41);
        EXPECT_EQ(g->Look().ballRadius, 0u) << "the faders edit the bands";
        for (int m = 0; m < 31; ++m)
        {
            GEQFilterPanel* panel = window->Panel(c, m);
            ASSERT_NE(panel, nullptr);
            // Both inputs' panels take the same places, so visibility alone decides whose faders
            // are seen. The last one, m = 30, starts at 15 + 720 = 735.
            EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(15 + 24 * m, 430, 19, 226));
            EXPECT_EQ(panel->isVisible(), c == 0);
            EXPECT_EQ(panel->Fader()->getName(), "input" + juce::String(c) + "fader");
            // Pointers are compared, not values: the graph has to read the input's own parameter
            // object, or a moved fader would not show.
            EXPECT_EQ(g->BandParam(XEQView::kGain, 10 + m), Gain(c, m));
            EXPECT_EQ(g->BandParam(XEQView::kOn, 10 + m), In(c, qx::InputGeqSwitchId(m)));
            EXPECT_EQ(g->BandParam(XEQView::kFreq, 10 + m)->GetValue(), qx::kGraphicEqCentreHz[m]);
            EXPECT_EQ(g->BandParam(XEQView::kType, 10 + m)->GetValue(), 2.0);
        }
        EXPECT_EQ(g->BandParam(XEQView::kGain, 3), In(c, qx::InputBandId(BandField::Gain, 3)));
    }
    EXPECT_EQ(Rise(0, 1000.0), 0) << "all gains at 0 dB: flat";
}

TEST_F(MasterGraphicEqWindowTest, FaderOfInputBReachesItsGainAndRaisesItsBump)
{
    Click(*window->Tab(1));
    Settle();
    ASSERT_EQ(window->Params()->Param(Id::CurActiveChannel)->GetValue(), 1.0);
    ASSERT_TRUE(window->Panel(1, 17)->isShowing());
    ASSERT_FALSE(window->Panel(0, 17)->isShowing());
    EXPECT_EQ(window->TabBar()->ImageIndex(), 1);

    XSlider& fader = *window->Panel(1, 17)->Fader(); // 1 kHz
    const auto knob = fader.KnobBounds().getCentre();
    Drag(fader, {knob, knob + juce::Point<int>(0, -3), knob + juce::Point<int>(0, -60)});
    Settle();
    const double gain = Gain(1, 17)->GetValue();
    EXPECT_GT(gain, 6.0);
    EXPECT_EQ(Gain(0, 17)->GetValue(), 0.0) << "input A is left alone";
    // The gain reached depends on the fader's travel, so the expected Q is worked out from the
    // gain read back: 10 dB would give 0.234 + 7.22 = 7.454.
    EXPECT_NEAR(window->Params()->DrawQ(1, 17)->GetValue(), 0.234 + 0.722 * gain, 1e-9);
    EXPECT_GT(Rise(1, 1000.0), 20);
    EXPECT_EQ(Rise(0, 1000.0), 0);
    EXPECT_LT(Rise(1, 100.0), 3) << "a narrow bump, not a shelf";
}

TEST_F(MasterGraphicEqWindowTest, FaderKnobsAreDrawnAsTheirPicture)
{
    // The fader draws a half-strength line along its travel first; the knob above it must come
    // out as opaque as its picture, or the track shows through.
    const XImage* picture = qx::win::Image("eq\\eqfaderSlider.png");
    ASSERT_NE(picture, nullptr);
    const juce::Image& want = picture->Image();
    for (int m : {0, 17, 30})
    {
        XSlider& fader = *window->Panel(0, m)->Fader();
        const auto knob = fader.KnobBounds();
        ASSERT_EQ(knob.getWidth(), want.getWidth());
        ASSERT_EQ(knob.getHeight(), want.getHeight());
        const juce::Image drawn = fader.createComponentSnapshot(knob, true, 1.0f);
        int opaque = 0, differing = 0;
        for (int y = 0; y < want.getHeight(); ++y)
            for (int x = 0; x < want.getWidth(); ++x)
                if (want.getPixelAt(x, y).getAlpha() == 255)
                {
                    // Softer pixels at the picture's edges are left out, since the track may
                    // rightly show through those.
                    ++opaque;
                    const juce::Colour d = drawn.getPixelAt(x, y), w = want.getPixelAt(x, y);
                    if (d.getAlpha() != 255 || std::abs(d.getRed() - w.getRed()) > 1 ||
                        std::abs(d.getGreen() - w.getGreen()) > 1 || std::abs(d.getBlue() - w.getBlue()) > 1)
                        ++differing;
                }
        // Without this, a picture with hardly any opaque pixels would pass the next check with
        // nothing compared.
        EXPECT_GT(opaque, want.getWidth() * want.getHeight() / 2);
        EXPECT_EQ(differing, 0) << "band " << m << ": of " << opaque << " opaque pixels";
    }
}

TEST_F(MasterGraphicEqWindowTest, PictureLevelLinesLieWhereTheCurvesDrawThoseLevels)
{
    // The window's picture carries the graph's level lines; the curves are drawn over it by the
    // graph. Both must agree row for row in either dB range.
    const XImage* picture = qx::win::Image("InputGraphicEq\\InputGraphicEqBg.png");
    ASSERT_NE(picture, nullptr);
    const juce::Image& bg = picture->Image();
    XEQView& graph = *window->Graph(0);
    ASSERT_EQ(graph.getParentComponent(), window->Background()) << "graph coordinates are picture coordinates";
    ASSERT_EQ(graph.getBounds(), juce::Rectangle<int>(54, 49, 740, 301));

    // Rows of the picture inside the graph that are brighter than the rows beside them.
    std::vector<int> lines;
    for (int column : {graph.getWidth() / 5, graph.getWidth() / 2, graph.getWidth() - 10})
    {
        const int x = graph.getX() + column;
        auto level = [&](int row) { return bg.getPixelAt(x, graph.getY() + row).getPerceivedBrightness(); };
        std::vector<int> here;
        // Staying three rows clear of the edges keeps both neighbours inside the graph. Each must
        // be strictly darker, so a line counts only if it is one row thick or has one brightest
        // row.
        for (int row = 3; row < graph.getHeight() - 3; ++row)
            if (level(row) > level(row - 1) && level(row) > level(row + 1))
                here.push_back(row);
        if (lines.empty())
            lines = here;
        EXPECT_EQ(here, lines) << "column " << column;
    }

    for (const double step : {6.0, 3.0}) // the wide range first, then the narrow one
    {                                    // (band 17: 1 kHz)
        // The range starts wide, so only the second pass clicks. Range and step are halved
        // together, which keeps the rows: 6 / 25.5 equals 3 / 12.75, and one picture can serve
        // both ranges.
        if (step == 3.0)
            Click(*window->RangeButton());
        Settle();
        ASSERT_EQ(graph.DbRange(), step == 6.0 ? 25.5 : 12.75);
        std::vector<int> levels; // from the top: +4 steps down to -4 steps
        for (int k = 4; k >= -4; --k)
            levels.push_back(graph.LevelY(k * step));
        EXPECT_EQ(lines, levels) << "level lines every " << step << " dB";

        // On the second pass the band still holds the 12 dB of the first, which would bend the
        // curve.
        Gain(0, 17)->SetValueRaw(0.0, true);
        Settle();
        graph.UpdateCurves();
        for (int column = 0; column < graph.Curves().columns(); column += 37)
            EXPECT_EQ(graph.CurveY(column), levels[4]) << "a flat curve lies on the 0 dB line, column " << column;

        // A band raised by two steps peaks on the second line above 0 dB.
        Gain(0, 17)->SetValueRaw(2 * step, true);
        Settle();
        graph.UpdateCurves();
        int peak = graph.getHeight();
        for (int column = 0; column < graph.Curves().columns(); ++column)
            peak = std::min(peak, graph.CurveY(column));
        EXPECT_NEAR(peak, levels[2], 1) << "+" << 2 * step << " dB";
    }
}

// The Q used for drawing grows with the size of the gain, whatever its sign: 0.234 + 0.722 *
// |gain|. For 12 and -12 that is 0.234 + 8.664 = 8.898, and at 0 dB only 0.234 remains.
TEST_F(MasterGraphicEqWindowTest, DrawQFollowsTheGain)
{
    const struct
    {
        double gain, q;
    } cases[] = {{12.0, 8.898}, {0.0, 0.234}, {-12.0, 8.898}, {15.0, 11.064}};
    for (const auto& c : cases)
    {
        Gain(0, 9)->SetValueRaw(c.gain, true);
        Settle();
        EXPECT_NEAR(window->Params()->DrawQ(0, 9)->GetValue(), c.q, 1e-9) << c.gain;
    }
}

TEST_F(MasterGraphicEqWindowTest, BypassingBandFivesLampRemovesItsBump)
{
    const double hz = qx::kGraphicEqCentreHz[4];
    Gain(0, 4)->SetValueRaw(12.0, true);
    Settle();
    EXPECT_GT(Rise(0, hz), 20);
    Click(*window->Panel(0, 4)->Lamp());
    Settle();
    // The parameter names count from 1, so index 4 is number 05, and a value of 1 means bypassed.
    EXPECT_EQ(In(0, qx::InputId::GEQbypass05)->GetValue(), 1.0);
    EXPECT_EQ(Rise(0, hz), 0);
    Click(*window->Panel(0, 4)->Lamp());
    Settle();
    EXPECT_GT(Rise(0, hz), 20);
}

// Three conditions must hold together: show-PEQ at 1, the input's PEQAllBypass at 0 and the band's
// own bypass at 0. The graphic gains are 0 after the reset, so whatever rises comes from
// parametric band 5.
TEST_F(MasterGraphicEqWindowTest, ParametricOverlayOnlyWhileShownAndTheParametricEqIsOn)
{
    XParam* freq = In(0, qx::InputBandId(BandField::Freq, 5));
    In(0, qx::InputBandId(BandField::Type, 5))->SetValueRaw(qx::UnitEqType::Peq, true);
    In(0, qx::InputBandId(BandField::Gain, 5))->SetValueRaw(10.0, true);
    In(0, qx::InputBandId(BandField::Bypass, 5))->SetValueRaw(0.0, true);
    In(0, qx::InputId::PEQAllBypass)->SetValueRaw(0.0, true);
    Settle();
    const double hz = freq->GetValue();
    EXPECT_EQ(Rise(0, hz), 0) << "show-PEQ off";

    Click(*window->ShowPEQButton());
    Settle();
    EXPECT_EQ(window->Params()->Param(Id::ShowPEQ)->GetValue(), 1.0);
    EXPECT_GT(Rise(0, hz), 15) << "show-PEQ on";

    In(0, qx::InputId::PEQAllBypass)->SetValueRaw(1.0, true);
    Settle();
    EXPECT_EQ(Rise(0, hz), 0) << "the parametric EQ bypassed";

    // The overall bypass is lifted again first, so that the flat curve can be due only to the
    // band's own bypass.
    In(0, qx::InputId::PEQAllBypass)->SetValueRaw(0.0, true);
    In(0, qx::InputBandId(BandField::Bypass, 5))->SetValueRaw(1.0, true);
    Settle();
    EXPECT_EQ(Rise(0, hz), 0) << "the band bypassed";
}

// The look depends on whether an input is selected and whether its EQ is on. Selected and on gives
// the full colour and a line width of 2; on but not selected scales the colour by 0.8, selected
// but bypassed by 0.5, and neither by 0.2.
TEST_F(MasterGraphicEqWindowTest, GraphicEqSwitchAndTabsStyleTheCurves)
{
    const XRGB a = InputPEQWindow::InputColour(0), b = InputPEQWindow::InputColour(1);
    EXPECT_EQ(window->Graph(0)->Look().lineWidth, 2u);
    EXPECT_EQ(window->Graph(1)->Look().curveColor, InputPEQWindow::Scaled(b, 0.8));
    Click(*window->EqOnButton(0));
    Settle();
    EXPECT_EQ(In(0, qx::InputId::GEQAllBypass)->GetValue(), 1.0);
    EXPECT_EQ(window->Graph(0)->Look().lineWidth, 1u);
    EXPECT_EQ(window->Graph(0)->Look().curveColor, InputPEQWindow::Scaled(a, 0.5));
    Click(*window->Tab(1));
    Settle();
    EXPECT_EQ(window->Graph(0)->Look().curveColor, InputPEQWindow::Scaled(a, 0.2));
    EXPECT_EQ(window->Graph(1)->Look().lineWidth, 2u);
    EXPECT_EQ(window->Graph(1)->Look().curveColor, b);
    XView* parent = window->Background();
    EXPECT_GT(parent->getIndexOfChildComponent(window->Graph(1)), parent->getIndexOfChildComponent(window->Graph(0)));
}

// GEQLinkOn swaps the unlink button for the link button. Linked input channels take precedence:
// the linked indicator then replaces the link button although GEQLinkOn is still 1.
TEST_F(MasterGraphicEqWindowTest, RangeButtonAndLinkIndicators)
{
    Click(*window->RangeButton());
    Settle();
    EXPECT_EQ(window->Graph(0)->DbRange(), 12.75);
    EXPECT_EQ(window->Graph(1)->DbRange(), 12.75);
    EXPECT_TRUE(window->UnlinkButton()->isVisible());
    window->Params()->Param(Id::GEQLinkOn)->SetValueRaw(1.0, true);
    Settle();
    EXPECT_TRUE(window->LinkButton()->isVisible());
    EXPECT_FALSE(window->UnlinkButton()->isVisible());
    Set("QX1\\inputChansLinked", 1);
    Settle();
    EXPECT_TRUE(window->LinkedIndicator()->isVisible());
    EXPECT_FALSE(window->LinkButton()->isVisible());
    Set("QX1\\inputChansLinked", 0);
}

TEST_F(MasterGraphicEqWindowTest, EqFlatAsksOnlyWhenAGainIsSet)
{
    Click(*window->FlatButton());
    RunFor(50);
    EXPECT_TRUE(asked.empty()) << "all gains at 0: nothing to flatten";

    Gain(0, 3)->SetValueRaw(4.0, true);
    Gain(0, 30)->SetValueRaw(-6.0, true);
    Gain(1, 3)->SetValueRaw(5.0, true);
    answer = X_DIALOG_CANCEL;
    Click(*window->FlatButton());
    RunFor(50);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "EQ Flat");
    EXPECT_EQ(Gain(0, 3)->GetValue(), 4.0) << "\"No\" keeps the gains";

    answer = X_DIALOG_OK;
    Click(*window->FlatButton());
    // Flattening goes on after the answer, so the gains may be read only once the window counts a
    // run as ended.
    ASSERT_TRUE(RunUntil([&] { return window->FlatRunsEnded() == 1; }, 5000));
    EXPECT_EQ(Gain(0, 3)->GetValue(), 0.0);
    EXPECT_EQ(Gain(0, 30)->GetValue(), 0.0);
    EXPECT_EQ(Gain(1, 3)->GetValue(), 5.0) << "only the selected input";
}
} // namespace
