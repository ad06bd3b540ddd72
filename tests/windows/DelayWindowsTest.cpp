// The input and output delay windows as a user drives them: the unit values through the speed
// of sound, typed distances going back into the delay in ms, the ruler's labels and grid per
// unit, the speakers on the ruler, the spin buttons, the panels' colours and sources, and the
// linked outputs.
#include "WindowTestSupport.h"
#include "WindowsWorld.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XSlider.h"
#include "windows/base/DelayUnitParams.h"
#include "windows/base/SpinBox.h"
#include "windows/base/UnitSpinBoxes.h"
#include "windows/delay/ChannelDelayWindow.h"
#include "windows/delay/DelayPanel.h"
#include "windows/delay/DelayWindowParams.h"
#include "windows/delay/InputDelayWindow.h"
#include "windows/delay/LinkedOutputsView.h"
#include "windows/delay/QX1DelayGraph.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace wintest;

namespace {
// Shows the delay windows in a host window and checks them in both directions: a parameter is set
// and the controls are read, or the mouse and keyboard are used and the parameters are read. The
// delay in ms is the value that counts; feet, metres and the rest are worked out from it and
// turned back into it when edited. Parameters are reached by path and outlive a window, so SetUp
// puts the shared ones back first. Settle comes between a change and a look at the controls that
// follow it. Window accessors count from 0, parameter paths from 1.
class DelayWindowsTest : public ::testing::Test
{
protected:
    // At 20 degrees sound travels 331 + 0.61 x 20 = 343.2 m/s, which is 0.3432 m per ms, the
    // factor used throughout the tests. Both windows start in unit 0, ms.
    void SetUp() override
    {
        Set("global\\TempUnits", 1);
        Set("global\\Temp", 20);
        Set("global\\InDelayUnits", 0);
        Set("global\\OutDelayUnits", 0);
        Set("QX1\\enableChannelLinking", 0);
        for (int i = 1; i <= 6; ++i)
        {
            Set(("Output" + std::to_string(i) + "\\delayTime").c_str(), 0);
            Set(("Output" + std::to_string(i) + "\\linkedChannel").c_str(), 0);
        }
        Set("InputA\\delayTime", 0);
        Set("InputB\\delayTime", 0);
    }

    // The test owns the window through the pointer it passes in; the host's root only refers to
    // it. It is added hidden, so that ShowWindow is what makes it appear.
    template <typename W> W& Show(std::unique_ptr<W>& w)
    {
        w = std::make_unique<W>();
        host.Root().addChildComponent(*w);
        w->ShowWindow(true);
        Settle();
        return *w;
    }
    void TearDown() override { host.Root().removeAllChildren(); }

    /** Where the speaker's front stands, in the ruler's coordinates. */
    static int FrontX(XSlider& slider, QX1DelayGraph& ruler)
    {
        // The front is 13 pixels right of the knob's centre. Only x is used, so the height given
        // to the conversion does not matter.
        const auto knob = slider.KnobBounds();
        return ruler.getLocalPoint(&slider, juce::Point<int>(knob.getCentreX() + 13, 0)).x;
    }

    HostWindow host{1000, 750};
};

TEST_F(DelayWindowsTest, MetresFollowTheTemperatureAndATypedDistanceSetsTheDelay)
{
    std::unique_ptr<InputDelayWindow> w;
    InputDelayWindow& window = Show(w);
    Set("global\\InDelayUnits", 4);
    Set("InputA\\delayTime", 10);
    Settle();

    SpinBox* shown = window.SpinBoxes(0)->Visible();
    ASSERT_EQ(shown, window.SpinBoxes(0)->ForUnit(4));
    // 10 ms x 0.3432 m per ms.
    EXPECT_NEAR(shown->Param()->GetValue(), 3.432, 1e-9);
    EXPECT_EQ(shown->Field()->Text(), "3.432 m");

    TypeInto(*window.SpinBoxes(0)->ForUnit(4)->Field(), "5");
    const double typed = P("InputA\\delayTime")->GetValue();
    EXPECT_NEAR(typed, 5.0 / 343.2 * 1000.0, 1e-6) << "5 m at 343.2 m/s";
    EXPECT_NEAR(shown->Param()->GetValue(), 5.0, 1e-9);
    // 30 degrees: the distance grows, the delay stays.
    P("QX1\\TempCelcuis")->SetValue(30, true);
    Settle();
    // Compared exactly: a change of temperature must not send the delay through metres and back,
    // which could shift it by a rounding error.
    EXPECT_EQ(P("InputA\\delayTime")->GetValue(), typed);
    // 331 + 0.61 x 30 = 349.3 m/s, so the typed delay of about 14.569 ms now reads about 5.089 m.
    EXPECT_NEAR(shown->Param()->GetValue(), typed * (331 + 0.61 * 30) / 1000, 1e-9);
    // One unit setting serves both inputs, so the second input's box has changed over as well.
    EXPECT_EQ(window.SpinBoxes(1)->Visible(), window.SpinBoxes(1)->ForUnit(4));
}

TEST_F(DelayWindowsTest, EveryUnitShowsItsOwnBoxAndEditsGoBackToMilliseconds)
{
    std::unique_ptr<ChannelDelayWindow> w;
    ChannelDelayWindow& window = Show(w);
    // What 1 ms amounts to in each unit at 20 degrees, in the order of the unit numbers: ms, us,
    // ft, in, m, cm.
    const double factors[] = {1.0, 1000.0, 0.3432 * 3.2808, 0.3432 * 3.2808 * 12, 0.3432, 34.32};
    for (int unit = 0; unit < 6; ++unit)
    {
        Set("global\\OutDelayUnits", unit);
        // Back to 0 on each pass, so that 20 ms can only come from the text typed in this unit.
        Set("Output2\\delayTime", 0);
        Settle();
        UnitSpinBoxes* boxes = window.Panel(1)->SpinBoxes();
        ASSERT_EQ(boxes->Visible(), boxes->ForUnit(unit)) << unit;
        // The same 20 ms is typed each time in the unit shown, for example 6.864 for metres or
        // 686.4 for centimetres.
        TypeInto(*boxes->ForUnit(unit)->Field(), juce::String(20.0 * factors[unit]));
        EXPECT_NEAR(P("Output2\\delayTime")->GetValue(), 20.0, 1e-4) << "unit " << unit;
    }
}

TEST_F(DelayWindowsTest, RulerLabelsAndGridFollowTheUnit)
{
    std::unique_ptr<ChannelDelayWindow> w;
    ChannelDelayWindow& window = Show(w);
    QX1DelayGraph& ruler = *window.Ruler();
    auto labels = ruler.Labels();
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "0 ms");
    // The tick step for ms is 100, so every second tick has a label. Metres do the same below,
    // with ticks at 25 and labels at 50.
    EXPECT_EQ(labels[1].text, "200 ms");

    Set("global\\OutDelayUnits", 4);
    Settle();
    labels = ruler.Labels();
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(labels[0].text, "0 m");
    EXPECT_EQ(labels[1].text, "50 m");
    EXPECT_EQ(labels[2].text, "100 m");
    for (const auto& l : labels)
        EXPECT_TRUE(l.box.getX() >= 0 && l.box.getRight() <= ruler.getWidth()) << l.text;
    // A tick every 25 m: 25 / 343.2 m/s = 72.84 ms, at 469 px over 880 ms.
    const double tick = 25.0 / 343.2 * 1000.0 * 469.0 / 880.0;
    const auto grid = ruler.GridLines();
    ASSERT_GE(grid.size(), 5u);
    for (size_t i = 1; i < grid.size(); ++i)
    {
        // Only neighbours strictly on one side of zero are measured; a pair that touches or spans
        // the zero line need not be one tick apart.
        if (grid[i - 1] > ruler.ZeroX() || grid[i] < ruler.ZeroX()) // not across the zero line
        {
            EXPECT_NEAR(grid[i] - grid[i - 1], tick, 1.0);
        }
    }
    // Even spacing alone would also pass for a grid that is shifted as a whole, so the first line
    // right of zero is checked against the zero line.
    const auto firstRight = std::find_if(grid.begin(), grid.end(), [&](int x) { return x > ruler.ZeroX(); });
    ASSERT_NE(firstRight, grid.end());
    EXPECT_NEAR(*firstRight, ruler.ZeroX() + tick, 1.0);
    EXPECT_TRUE(window.Panel(0)->SpinBoxes()->Visible() == window.Panel(0)->SpinBoxes()->ForUnit(4));
}

TEST_F(DelayWindowsTest, UnknownUnitsLabelDashesAndDrawNoGrid)
{
    ParamDesc d;
    d.type = PT_INTEGER;
    d.max = 20;
    d.steps = 21;
    FloatParam units(&d);
    // 9 is within this parameter's maximum of 20, so it is kept, but the units run only from 0 to
    // 5.
    units.SetValueRaw(9, false);
    QX1DelayGraph ruler("Ruler", &units, 24, 597, 900.0);
    ruler.setSize(643, 365);
    ASSERT_EQ(ruler.Labels().size(), 1u);
    EXPECT_EQ(ruler.Labels()[0].text, "0 ---");
    // The tick step of an unknown unit is 0. A loop that advanced by it would never finish, which
    // is why the painting below has to return.
    EXPECT_TRUE(ruler.GridLines().empty());
    juce::Image image(juce::Image::ARGB, 643, 365, true);
    juce::Graphics g(image);
    ruler.paintEntireComponent(g, false); // ends
}

TEST_F(DelayWindowsTest, TheSpeakerStandsOnItsDelayAndFollowsADrag)
{
    std::unique_ptr<InputDelayWindow> w;
    InputDelayWindow& window = Show(w);
    QX1DelayGraph& ruler = *window.Ruler();
    XSlider& slider = *window.Slider(0);

    Set("InputA\\delayTime", -50);
    Settle();
    EXPECT_LT(FrontX(slider, ruler), ruler.ZeroX()) << "a negative delay stands left of zero";
    // PixelsPerMs turns the delay into a distance from the zero line, and the sign picks the side.
    EXPECT_NEAR(FrontX(slider, ruler), ruler.ZeroX() - 50 * ruler.PixelsPerMs(), 1.0);
    Set("InputA\\delayTime", 0);
    Settle();
    EXPECT_NEAR(FrontX(slider, ruler), ruler.ZeroX(), 1.0);

    // Drag the speaker 100 pixels to the right.
    const auto knob = slider.KnobBounds().getCentre();
    // Press, two moves with the button held, then a call without it for the release. All points
    // are offsets from the knob's centre before the drag, so the knob moving along does not add to
    // them.
    Mouse(slider, knob, kLeft);
    Mouse(slider, knob.translated(50, 0), kLeft);
    Mouse(slider, knob.translated(100, 0), kLeft);
    Mouse(slider, knob.translated(100, 0));
    Settle();
    // One pixel's worth of delay is allowed, since the knob stands on whole pixels, plus 0.02 ms
    // for the delay's own step.
    EXPECT_NEAR(P("InputA\\delayTime")->GetValue(), 100.0 / ruler.PixelsPerMs(), 1.0 / ruler.PixelsPerMs() + 0.02);
    EXPECT_NEAR(FrontX(slider, ruler), ruler.ZeroX() + 100, 2.0) << "positions are whole pixels";
}

TEST_F(DelayWindowsTest, SpinButtonsStepTheDelayAndTheUnitValues)
{
    std::unique_ptr<ChannelDelayWindow> w;
    ChannelDelayWindow& window = Show(w);
    SpinBox& ms = *window.Panel(0)->SpinBoxes()->ForUnit(0);
    // A click near the top edge steps up and one near the bottom edge steps down.
    Click(ms, {ms.ArrowArea().getCentreX(), 2});
    Settle();
    EXPECT_NEAR(P("Output1\\delayTime")->GetValue(), 0.02, 1e-4);
    Click(ms, {ms.ArrowArea().getCentreX(), ms.getHeight() - 2});
    Click(ms, {ms.ArrowArea().getCentreX(), ms.getHeight() - 2});
    Settle();
    // 0.02 less two steps of 0.02: the delay passes through 0 into the negative range without
    // stopping.
    EXPECT_NEAR(P("Output1\\delayTime")->GetValue(), -0.02, 1e-4);

    Set("global\\OutDelayUnits", 5);
    Settle();
    SpinBox& cm = *window.Panel(0)->SpinBoxes()->ForUnit(5);
    ASSERT_TRUE(cm.isShowing());
    // The box starts from the delay left by the ms clicks, about -0.02 x 34.32 = -0.69 cm.
    const double before = P("OutputDelay\\delayCmCh1")->GetValue();
    Click(cm, {cm.ArrowArea().getCentreX(), 2});
    Settle();
    EXPECT_GT(P("OutputDelay\\delayCmCh1")->GetValue(), before + 0.5);
    // The click changed the centimetre value; dividing by 34.32 cm per ms shows that the delay was
    // set from it.
    EXPECT_NEAR(P("Output1\\delayTime")->GetValue(), P("OutputDelay\\delayCmCh1")->GetValue() / 34.32, 1e-6);
}

TEST_F(DelayWindowsTest, PanelsShowTheOutputsColourAndSource)
{
    std::unique_ptr<ChannelDelayWindow> w;
    ChannelDelayWindow& window = Show(w);
    Set("preset\\ColorChan3", 4);
    Set("Output3\\source", 2);
    Settle();
    EXPECT_EQ(window.Panel(2)->ColourBlock()->ImageIndex(), 4);
    EXPECT_EQ(window.Panel(2)->Assignment()->ImageIndex(), 2);
    EXPECT_TRUE(window.Panel(2)->Assignment()->isVisible());
    // A second round with lower numbers, 0 included, shows that the pictures follow each change
    // and not just the first.
    Set("preset\\ColorChan3", 2);
    Set("Output3\\source", 0);
    Settle();
    EXPECT_EQ(window.Panel(2)->ColourBlock()->ImageIndex(), 2);
    EXPECT_EQ(window.Panel(2)->Assignment()->ImageIndex(), 0);

    Click(*window.Panel(3)->Bypass(), {5, 5});
    Settle();
    EXPECT_EQ(P("Output4\\delayBypass")->GetValue(), 0.0) << "starts bypassed; a click switches it";
}

TEST_F(DelayWindowsTest, LinkedOutputsAreShownTogetherWhileTheBoxIsChecked)
{
    std::unique_ptr<ChannelDelayWindow> w;
    ChannelDelayWindow& window = Show(w);
    Set("QX1\\enableChannelLinking", 1);
    Set("Output2\\linkedChannel", 3);
    Set("Output3\\linkedChannel", 2);
    // Output 6 does not point back, yet the two form a group: a link in one direction is enough.
    Set("Output5\\linkedChannel", 6);
    EXPECT_TRUE(window.LinkedView()->Groups().empty()) << "box unchecked";
    Click(*window.ConnectLinkedBox(), {4, 4});
    Settle();
    const auto groups = window.LinkedView()->Groups();
    ASSERT_EQ(groups.size(), 2u);
    // Links name outputs from 1, groups list them from 0, so outputs 2 and 3 appear as 1 and 2.
    EXPECT_EQ(groups[0], (std::vector<int>{1, 2}));
    EXPECT_EQ(groups[1], (std::vector<int>{4, 5}));
    Set("QX1\\enableChannelLinking", 0);
    // Read without Settle: the groups have to answer to the linking switch at once, even with the
    // box still checked.
    EXPECT_TRUE(window.LinkedView()->Groups().empty());
    // SetUp does not reset the box, so the test unchecks it itself.
    Click(*window.ConnectLinkedBox(), {4, 4});
}

TEST_F(DelayWindowsTest, AJointKnobStandsOnTheLinkedDelayFollowsItAndDragsTheWholeGroup)
{
    std::unique_ptr<ChannelDelayWindow> w;
    ChannelDelayWindow& window = Show(w);
    Set("QX1\\enableChannelLinking", 1);
    Set("Output1\\linkedChannel", 4); // a pair: outputs 1 and 4
    Set("Output4\\linkedChannel", 1);
    // The links form a ring, 2 to 3 to 5 and back to 2, so the group is found only by following
    // them and not by looking for pairs.
    Set("Output2\\linkedChannel", 3); // three: outputs 2, 3 and 5
    Set("Output3\\linkedChannel", 5);
    Set("Output5\\linkedChannel", 2);
    // Equal delays within a group are set by hand, because setting a parameter here stands for the
    // state the unit would report.
    for (const char* o : {"Output1", "Output4"})
        Set((std::string(o) + "\\delayTime").c_str(), 100);
    for (const char* o : {"Output2", "Output3", "Output5"})
        Set((std::string(o) + "\\delayTime").c_str(), -50);
    Click(*window.ConnectLinkedBox(), {4, 4});
    Settle();
    LinkedOutputsView& view = *window.LinkedView();
    ASSERT_EQ(view.Groups().size(), 2u);
    XSlider& pair = *view.JointKnob(0); // groups run by their first output: {0, 3}, then {1, 2, 4}
    XSlider& three = *view.JointKnob(1);
    ASSERT_TRUE(pair.isShowing());
    ASSERT_TRUE(three.isShowing());
    // With two groups the third knob exists but stays hidden.
    EXPECT_FALSE(view.JointKnob(2)->isVisible());

    // On the track of the group's first output, where that output's own speaker stands.
    auto knobIn = [&](XSlider& knob) { return window.Background()->getLocalArea(&knob, knob.KnobBounds()); };
    // Joint knobs and speakers are measured in the background's coordinates, since positions
    // inside two different sliders cannot be compared directly.
    auto speakerOf = [&](int output) {
        XSlider& s = *window.Slider(output);
        return window.Background()->getLocalArea(&s, s.KnobBounds());
    };
    EXPECT_EQ(knobIn(pair), speakerOf(0));
    EXPECT_EQ(knobIn(three), speakerOf(1));
    QX1DelayGraph& ruler = *window.Ruler();
    EXPECT_NEAR(FrontX(pair, ruler), ruler.ZeroX() + 100 * ruler.PixelsPerMs(), 2.0) << "positions are whole pixels";

    // It follows the delay.
    Set("Output1\\delayTime", 300);
    Set("Output4\\delayTime", 300);
    Settle();
    EXPECT_EQ(knobIn(pair), speakerOf(0));
    EXPECT_NEAR(FrontX(pair, ruler), ruler.ZeroX() + 300 * ruler.PixelsPerMs(), 2.0);

    // Dragged, it moves every output of its group and no other.
    const auto start = pair.KnobBounds().getCentre();
    Mouse(pair, start, kLeft);
    Mouse(pair, start.translated(-40, 0), kLeft);
    Mouse(pair, start.translated(-80, 0), kLeft);
    Mouse(pair, start.translated(-80, 0));
    Settle();
    const double moved = P("Output1\\delayTime")->GetValue();
    // 80 pixels at 469 px over 880 ms are about 150 ms, so the pair goes from 300 to about 150 ms.
    EXPECT_NEAR(moved, 300 - 80 / ruler.PixelsPerMs(), 1.0 / ruler.PixelsPerMs() + 0.02);
    // Exactly equal, not just near: the outputs of a group must not drift apart by rounding.
    EXPECT_EQ(P("Output4\\delayTime")->GetValue(), moved);
    EXPECT_EQ(P("Output2\\delayTime")->GetValue(), -50.0);
    EXPECT_EQ(knobIn(pair), speakerOf(0));
    // Only x is compared, because output 4's speaker runs on a track of its own.
    EXPECT_EQ(knobIn(pair).getX(), speakerOf(3).getX()) << "output 4's speaker went with it";

    const auto from = three.KnobBounds().getCentre();
    Mouse(three, from, kLeft);
    Mouse(three, from.translated(30, 0), kLeft);
    Mouse(three, from.translated(60, 0), kLeft);
    Mouse(three, from.translated(60, 0));
    Settle();
    const double threeMoved = P("Output2\\delayTime")->GetValue();
    // The drag is 60 pixels; asking for more than 50 leaves room for rounding to whole pixels.
    EXPECT_GT(threeMoved, -50.0 + 50 / ruler.PixelsPerMs());
    for (const char* o : {"Output3", "Output5"})
        EXPECT_EQ(P((std::string(o) + "\\delayTime").c_str())->GetValue(), threeMoved) << o;
    EXPECT_EQ(P("Output1\\delayTime")->GetValue(), moved);

    // Unchecked, the joint knobs go.
    Click(*window.ConnectLinkedBox(), {4, 4});
    Settle();
    // The knobs are still looked at through the earlier references, so unchecking has to hide them
    // and not delete them.
    EXPECT_FALSE(pair.isVisible());
    EXPECT_FALSE(three.isVisible());
    Set("QX1\\enableChannelLinking", 0);
}

TEST_F(DelayWindowsTest, ALockedDelayLocksItsUnitValuesToo)
{
    std::unique_ptr<ChannelDelayWindow> w;
    ChannelDelayWindow& window = Show(w);
    Set("global\\OutDelayUnits", 4);
    Settle();
    XParam* delay = P("Output6\\delayTime");
    // Kept so that the exact flags can be put back. The checks in between do not end the test when
    // they fail, so the parameter is not left locked for later tests.
    const uint32_t flags = delay->GetFlags();
    delay->SetFlags(flags | X_PARAM_FLAG_LOCKED);
    Settle();
    // The lock passes from the delay to the metre value worked out from it, and through that to
    // the text field.
    EXPECT_TRUE(P("OutputDelay\\delayMtCh6")->GetFlags() & X_PARAM_FLAG_LOCKED);
    EXPECT_FALSE(window.Panel(5)->SpinBoxes()->ForUnit(4)->Field()->AcceptsInput());
    delay->SetFlags(flags);
    Settle();
    EXPECT_FALSE(P("OutputDelay\\delayMtCh6")->GetFlags() & X_PARAM_FLAG_LOCKED);
    EXPECT_TRUE(window.Panel(5)->SpinBoxes()->ForUnit(4)->Field()->AcceptsInput());
}

TEST_F(DelayWindowsTest, LinkIndicatorsFollowTheInputsLinkAndTheDelayLink)
{
    std::unique_ptr<InputDelayWindow> w;
    InputDelayWindow& window = Show(w);
    Set("QX1\\inputChansLinked", 0);
    window.LinkFlag()->SetValueRaw(0, true);
    Settle();
    EXPECT_TRUE(window.UnlinkButton()->isVisible());
    EXPECT_FALSE(window.LinkButton()->isVisible());
    EXPECT_FALSE(window.InputsLinkedPicture()->isVisible());
    window.LinkFlag()->SetValueRaw(1, true);
    Settle();
    EXPECT_TRUE(window.LinkButton()->isVisible());
    EXPECT_FALSE(window.UnlinkButton()->isVisible());
    Set("QX1\\inputChansLinked", 1);
    Settle();
    // State 2, inputs linked, wins over the delay link: the flag is still 1, yet neither button is
    // shown.
    EXPECT_EQ(P("InputDelay\\linkDisplayState")->GetValue(), 2.0);
    EXPECT_TRUE(window.InputsLinkedPicture()->isVisible());
    EXPECT_FALSE(window.LinkButton()->isVisible());
    EXPECT_FALSE(window.UnlinkButton()->isVisible());

    // Either button opens and closes the delay linking window through its switch.
    Set("QX1\\inputChansLinked", 0);
    // Both links are cleared again so that the unlink button is visible for the clicks.
    window.LinkFlag()->SetValueRaw(0, true);
    Settle();
    Click(*window.UnlinkButton(), {5, 5});
    EXPECT_EQ(P("QX1\\WndLinkInputDelay")->GetValue(), 1.0);
    Click(*window.UnlinkButton(), {5, 5});
    EXPECT_EQ(P("QX1\\WndLinkInputDelay")->GetValue(), 0.0);
}

TEST_F(DelayWindowsTest, UnitValuesAreRightBeforeTheWindowIsShownAndSurviveLimits)
{
    // The unit values must be kept up by the window's construction alone, without ShowWindow or
    // Settle.
    InputDelayWindow window; // made, never shown
    Set("InputB\\delayTime", 10);
    EXPECT_NEAR(P("InputDelay\\delayMtrIn2")->GetValue(), 3.432, 1e-9);
    EXPECT_NEAR(P("InputDelay\\delayMicroSecIn2")->GetValue(), 10000, 1e-6);
    for (double ms : {-1e9, 1e9})
    {
        // The raw setter is used to push far past both ends of the delay's range.
        P("InputB\\delayTime")->SetValueRaw(ms, true);
        for (const char* path : {"InputDelay\\delayMtrIn2", "InputDelay\\delayFtIn2", "InputDelay\\delayCmIn2"})
            EXPECT_TRUE(std::isfinite(P(path)->GetValue())) << path;
    }
    // The loop ends with +1e9, which stops at 700 ms: 700 x 0.3432 = 240.24 m.
    EXPECT_NEAR(P("InputDelay\\delayMtrIn2")->GetValue(), 700 * 0.3432, 1e-6) << "the delay's range holds";
}
} // namespace
