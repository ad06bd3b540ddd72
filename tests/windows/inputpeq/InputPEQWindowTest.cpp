// The input parametric EQ window driven as a user does, with real mouse events: balls dragged
// in the graph, band headers, the type rules, "EQ Flat" with its question, the input tabs and
// the EQ switches, the dB range, the link indicators and a locked preset.
#include "../EqWindowFixture.h"

#include "filters/DrawType.h"
#include "filters/UnitFilterMapping.h"
#include "gui/DesktopTestSupport.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/ParamHost.h"
#include "params/tables/ParamIds.h"
#include "params/tables/ParamTablesHost.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/SpinBox.h"
#include "windows/graph/QX1EQView.h"
#include "windows/inputpeq/InputPEQIds.h"
#include "windows/inputpeq/InputPEQWindow.h"
#include "windows/inputpeq/PEQFilterPanel.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
using qx::BandField;
using qx::InputBandId;
using qx::test::RunFor;
using qx::test::RunUntil;
namespace Id = qx::InputPEQId;

// Drives the input parametric EQ window through its graphs, band panels, tabs and buttons, and
// checks that graph, panel and parameter agree afterwards. In and Band look up an input's
// parameters, which the tests set and read directly, while the window's Params() holds derived
// state such as the focused band, the draw type and the link display. Changes reach the controls
// when the window settles, so the tests call Settle between an action and a look at the display.
// LockingHost stands in for the unit's preset list, and a test that installs it has to remove it
// again.
XParam* In(int input, int32_t id)
{
    XParamGroup* g = GetInputChannel(input);
    return g != nullptr ? g->FindParam(id) : nullptr;
}
XParam* Band(int input, BandField f, int band) { return In(input, InputBandId(f, band)); }

/** Reports every preset of the unit as locked while `locked` is set. */
struct LockingHost : qx::IParamTablesHost
{
    // The test notifies QX1\currentPresetLockMode after each change of this flag, so that the lock
    // mode is worked out again from the preset's flags.
    bool locked = false;
    bool GetPresetEntry(int32_t, XString& name, int32_t& flags) override
    {
        name = "Locked";
        flags = locked ? 0x4 : 0;
        return true;
    }
};

class InputPEQWindowTest : public EqWindowFixture<InputPEQWindow>
{
protected:
    void StartFrom() override
    {
        // Every input parameter from its default, the inputs unlinked, nothing locked.
        for (int c = 0; c < 2; ++c)
            GetInputChannel(c)->ResetParams(4);
        Set("QX1\\inputChansLinked", 0);
    }
};

TEST_F(InputPEQWindowTest, BuildsBothGraphsAndTwentyPanels)
{
    ASSERT_TRUE(window->IsBuilt());
    for (int c = 0; c < 2; ++c)
    {
        QX1EQView* g = window->Graph(c);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getBounds(), juce::Rectangle<int>(41, 58, 738, 312));
        EXPECT_EQ(g->BandCount(), 10);
        EXPECT_EQ(g->DbRange(), 25.5);
        for (int k = 0; k < 10; ++k)
        {
            PEQFilterPanel* panel = window->Panel(c, k);
            ASSERT_NE(panel, nullptr);
            // The step of 78 leaves 4 pixels between panels 74 wide. Both inputs' panels share
            // these places, so only one set may be visible.
            EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(11 + 78 * k, 401, 74, 163));
            EXPECT_EQ(panel->isVisible(), c == 0);
            EXPECT_EQ(g->BandParam(XEQView::kGain, k), Band(c, BandField::Gain, k));
            // The graph's kOn slot is given the bypass parameter itself, so its sense is reversed:
            // 1 there means the band is off.
            EXPECT_EQ(g->BandParam(XEQView::kOn, k), Band(c, BandField::Bypass, k));
        }
    }
    // Input B was created first, so input A's graph starts above it.
    XView* parent = window->Background();
    EXPECT_LT(parent->getIndexOfChildComponent(window->Graph(1)), parent->getIndexOfChildComponent(window->Graph(0)));
    EXPECT_EQ(window->Graph(0)->Look().ballRadius, 4u);
    EXPECT_EQ(window->Graph(1)->Look().ballRadius, 0u);
    EXPECT_EQ(window->Graph(0)->HighlightedBand(), 1) << "the focus starts at band 1";
    EXPECT_EQ(window->Params()->DrawType(0, 1)->GetValue(), qx::DrawType::ButterworthLowShelf)
        << "band 1 is a 12 dB/oct low shelf";
}

TEST_F(InputPEQWindowTest, DraggingABallSetsTheBandAndMovesThePanelFocus)
{
    QX1EQView& graph = *window->Graph(0);
    Band(0, BandField::Gain, 3)->SetValueRaw(0, true);
    Settle();
    const auto start = graph.BallCentre(3);
    const auto target = start + juce::Point<int>(60, -50);
    Drag(graph, {start, start + juce::Point<int>(2, -2), target});
    XParam* freq = Band(0, BandField::Freq, 3);
    XParam* gain = Band(0, BandField::Gain, 3);
    EXPECT_NEAR(freq->GetNormalised(), double(target.x) / graph.MaxX(3), 0.003);
    const double fy = double(target.y) / graph.getHeight();
    // The graph spans 25.5 dB either side of its middle but the parameter only 15, so the height
    // is stretched by 1.7 and then turned upside down. A ball going up 50 from row 156 of 312
    // gives fy = 0.340, a normalised 0.772 and about 8.2 dB; 0.51 allows for the parameter's steps
    // of 0.5 dB.
    EXPECT_NEAR(gain->GetValue(), gain->NormalisedToValue(1.0 - ((25.5 / 15.0) * (fy - 0.5) + 0.5)), 0.51);
    EXPECT_GT(gain->GetValue(), 3.0);
    // The focus parameter is read before Settle, so the drag itself must set it; the lit header
    // and the highlighted band follow from it and are read after settling.
    EXPECT_EQ(window->Params()->Focus(0)->GetValue(), 3.0);
    Settle();
    EXPECT_TRUE(window->Panel(0, 3)->Header()->IsLit());
    EXPECT_EQ(graph.HighlightedBand(), 3);
}

// The path moves both across and down, so a drag that ignored the Control key would change
// frequency and gain. Moving to the right has to raise Q.
TEST_F(InputPEQWindowTest, ControlDragChangesOnlyQ)
{
    QX1EQView& graph = *window->Graph(0);
    XParam* q = Band(0, BandField::Q, 4);
    const double gain = Band(0, BandField::Gain, 4)->GetValue(), freq = Band(0, BandField::Freq, 4)->GetValue();
    const double q0 = q->GetValue();
    const auto start = graph.BallCentre(4);
    Drag(graph, {start, start + juce::Point<int>(40, 0), start + juce::Point<int>(120, 30)},
         juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_GT(q->GetValue(), q0);
    EXPECT_EQ(Band(0, BandField::Gain, 4)->GetValue(), gain);
    EXPECT_EQ(Band(0, BandField::Freq, 4)->GetValue(), freq);
}

TEST_F(InputPEQWindowTest, ABandHeaderHighlightsItsBandInTheGraph)
{
    Click(*window->Panel(0, 6)->Header());
    Settle();
    EXPECT_EQ(window->Params()->Focus(0)->GetValue(), 6.0);
    EXPECT_EQ(window->Graph(0)->HighlightedBand(), 6);
    EXPECT_TRUE(window->Panel(0, 6)->Header()->IsLit());
    EXPECT_FALSE(window->Panel(0, 1)->Header()->IsLit());
}

TEST_F(InputPEQWindowTest, LowPassZeroesTheGainAndResetsAWideQ)
{
    PEQFilterPanel& panel = *window->Panel(0, 5);
    XParam* gain = Band(0, BandField::Gain, 5);
    XParam* q = Band(0, BandField::Q, 5);
    gain->SetValue(6, true);
    q->SetValue(5, true);
    // A slope of 1 keeps the coming low pass off the first-order case, which has no Q and is tried
    // separately with slope 0 below.
    Band(0, BandField::Slope, 5)->SetValue(1, true);
    Settle();
    EXPECT_TRUE(panel.GainBox()->isVisible());
    EXPECT_TRUE(panel.QBox()->isVisible());
    EXPECT_FALSE(panel.SlopeBox()->isVisible());

    ASSERT_TRUE(panel.TypeBox()->Choose(3)); // "LOPASS", as the drop-down's menu sets it
    Settle();
    EXPECT_STREQ(Band(0, BandField::Type, 5)->GetValueText(), "LOPASS");
    EXPECT_EQ(gain->GetValue(), 0.0);
    EXPECT_EQ(gain->GetMax(), 0.0);
    EXPECT_NEAR(q->GetValue(), 0.7, 1e-9) << "a Q of 5 is outside 0.4..2: back to its default";
    EXPECT_EQ(q->GetMax(), 2.0);
    // 17 steps make 16 intervals, so the range 0.4 to 2 is divided into tenths: 1.6 / 16 = 0.1.
    EXPECT_EQ(q->GetNumSteps(), 17);
    EXPECT_EQ(window->Params()->DrawType(0, 5)->GetValue(), qx::DrawType::LowPass);
    EXPECT_EQ(window->Params()->PassSlope(0, 5)->GetValue(), 1.0);
    // A pass type has no gain to set, so the slope box appears instead, and the Q moves to a box
    // of its own with the narrower range.
    EXPECT_FALSE(panel.GainBox()->isVisible());
    EXPECT_TRUE(panel.SlopeBox()->isVisible());
    EXPECT_TRUE(panel.PassQBox()->isVisible());
    EXPECT_FALSE(panel.QBox()->isVisible());
    EXPECT_EQ(window->Params()->Focus(0)->GetValue(), 5.0) << "a change through the panel selects its band";

    Band(0, BandField::Slope, 5)->SetValue(0, true); // 6 dB/oct: a first-order low pass, no Q
    Settle();
    EXPECT_EQ(window->Params()->DrawType(0, 5)->GetValue(), qx::DrawType::FirstOrderLowPass);
    EXPECT_FALSE(panel.PassQBox()->isVisible());

    ASSERT_TRUE(panel.TypeBox()->Choose(2)); // back to "PEQ": the ranges return
    Settle();
    EXPECT_EQ(gain->GetMax(), 15.0);
    EXPECT_EQ(gain->GetNumSteps(), 61);
    EXPECT_EQ(q->GetMax(), 20.0);
    // The tenths stay: counted from 0.4, the 196 intervals up to 20 are 0.1 each. Likewise 61 gain
    // steps from -15 to 15 are 0.5 dB apart.
    EXPECT_EQ(q->GetNumSteps(), 197);
}

TEST_F(InputPEQWindowTest, ThePassTypeRulesRecordTheValuesTheyResetForTheUnit)
{
    // The device link sends what changed since its last pass: a value a rule resets must count
    // as changed, or the unit keeps the old one while the window shows the new.
    for (const int passType : {qx::UnitEqType::LowPass, qx::UnitEqType::HighPass})
    {
        SCOPED_TRACE(passType);
        XParam* type = Band(0, BandField::Type, 4);
        XParam* gain = Band(0, BandField::Gain, 4);
        XParam* q = Band(0, BandField::Q, 4);
        // The second pass finds the band still a low pass, with a gain range that ends at 0. Going
        // back to PEQ first makes room for a gain of 6 and a Q of 5.
        window->Panel(0, 4)->TypeBox()->Choose(qx::UnitEqType::Peq);
        gain->SetValue(6, true);
        q->SetValue(5, true);
        Settle();
        // Changes are found by their time. The pauses on both sides of reading the clock put the 6
        // and 5 set above clearly before it and the rule's resets after it; otherwise the set-up
        // itself could count as a change.
        RunFor(5);
        const uint32_t before = GetParamHost().Now();
        RunFor(5);
        ASSERT_TRUE(window->Panel(0, 4)->TypeBox()->Choose(passType));
        Settle();
        EXPECT_EQ(type->GetValue(), double(passType));
        EXPECT_EQ(gain->GetValue(), 0.0);
        EXPECT_NEAR(q->GetValue(), 0.7, 1e-9);
        XList<XParam*> changed;
        GetInputChannel(0)->CollectChangedSince(changed, before, false);
        EXPECT_NE(std::find(changed.begin(), changed.end(), gain), changed.end()) << "the gain reset is not sent";
        EXPECT_NE(std::find(changed.begin(), changed.end(), q), changed.end()) << "the Q reset is not sent";
    }
}

TEST_F(InputPEQWindowTest, EqFlatAsksOnlyWhenAGainIsSet)
{
    Click(*window->FlatButton());
    RunFor(30);
    EXPECT_TRUE(asked.empty()) << "all gains at 0: no question";

    Band(0, BandField::Gain, 2)->SetValue(4.5, true);
    // Band 0 is switched on so that its bypass, expected at 1 after the flattening, is seen to
    // have been set by it.
    Band(0, BandField::Bypass, 0)->SetValue(0, true);
    answer = X_DIALOG_CANCEL; // "No"
    Click(*window->FlatButton());
    RunUntil([&] { return !asked.empty(); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "EQ Flat");
    EXPECT_EQ(Band(0, BandField::Gain, 2)->GetValue(), 4.5) << "No keeps the settings";

    answer = X_DIALOG_OK; // "Yes"
    Click(*window->FlatButton());
    // The count of 2 includes the question refused above. No further wait follows, so the gains
    // must already be flat when this one returns.
    RunUntil([&] { return asked.size() == 2; });
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(Band(0, BandField::Gain, k)->GetValue(), 0.0) << k;
    EXPECT_EQ(Band(0, BandField::Bypass, 0)->GetValue(), 1.0) << "the high-pass filter is bypassed";
}

TEST_F(InputPEQWindowTest, SelectingBShowsABypassedAFaintAndWithoutBalls)
{
    // This click has to come before the change of tab, because input A's EQ button is hidden while
    // B is selected. Off and not selected together give the faint 0.2.
    Click(*window->EqOnButton(0)); // input A's EQ off
    Settle();
    EXPECT_EQ(In(0, qx::InputId::PEQAllBypass)->GetValue(), 1.0);
    Click(*window->Tab(1));
    Settle();
    EXPECT_EQ(window->Params()->Param(Id::CurActiveChannel)->GetValue(), 1.0);
    QX1EQView& a = *window->Graph(0);
    QX1EQView& b = *window->Graph(1);
    EXPECT_EQ(a.Look().curveColor, InputPEQWindow::Scaled(InputPEQWindow::InputColour(0), 0.2));
    EXPECT_EQ(a.Look().ballRadius, 0u);
    EXPECT_EQ(a.Look().lineWidth, 1u);
    EXPECT_EQ(b.Look().curveColor, InputPEQWindow::InputColour(1));
    EXPECT_EQ(b.Look().ballRadius, 4u);
    EXPECT_EQ(b.Look().lineWidth, 2u);
    XView* parent = window->Background();
    EXPECT_GT(parent->getIndexOfChildComponent(&b), parent->getIndexOfChildComponent(&a)) << "B on top";
    EXPECT_TRUE(window->Panel(1, 0)->isVisible());
    EXPECT_FALSE(window->Panel(0, 0)->isVisible());
    EXPECT_TRUE(window->Tab(1)->IsLit());
    EXPECT_EQ(window->TabBar()->ImageIndex(), 1);
    EXPECT_FALSE(window->EqOnButton(0)->isVisible());
    EXPECT_TRUE(window->EqOnButton(1)->isVisible());
}

TEST_F(InputPEQWindowTest, ALockedPresetDisablesBothGraphs)
{
    LockingHost host;
    qx::SetParamTablesHost(&host);
    host.locked = true;
    // The test never sets the lock mode itself: the value of 1 checked below has to come from the
    // host's flags when this notification is handled.
    P("QX1\\currentPresetLockMode")->Notify(PN_STATE_CHANGED); // as the application does
    Settle();
    ASSERT_EQ(P("QX1\\currentPresetLockMode")->GetValue(), 1.0);
    EXPECT_FALSE(window->Graph(0)->IsControlEnabled());
    EXPECT_FALSE(window->Graph(1)->IsControlEnabled());
    QX1EQView& graph = *window->Graph(0);
    const double freq = Band(0, BandField::Freq, 3)->GetValue();
    const auto start = graph.BallCentre(3);
    // A move of 50 pixels across would change the frequency of an enabled graph.
    Drag(graph, {start, start + juce::Point<int>(50, 20)});
    EXPECT_EQ(Band(0, BandField::Freq, 3)->GetValue(), freq);
    host.locked = false;
    P("QX1\\currentPresetLockMode")->Notify(PN_STATE_CHANGED);
    // The host is a local object, so its pointer must be withdrawn before the test returns. That
    // comes after the notification, so that the unlocking is still read from it.
    qx::SetParamTablesHost(nullptr);
    Settle();
    EXPECT_TRUE(window->Graph(0)->IsControlEnabled());
}

TEST_F(InputPEQWindowTest, TheRangeButtonSwitchesBothGraphs)
{
    Click(*window->RangeButton());
    Settle();
    EXPECT_EQ(window->Graph(0)->DbRange(), 12.75);
    EXPECT_EQ(window->Graph(1)->DbRange(), 12.75);
    EXPECT_EQ(window->RangeButton()->getTooltip(), "dB range toggle");
    Click(*window->RangeButton());
    Settle();
    EXPECT_EQ(window->Graph(0)->DbRange(), 25.5);
}

// The display state has three values: 0 for unlinked, 1 when the window's own PEQ link flag is
// set, and 2 when the input channels are linked. The last wins over the flag, which is still 1
// when the state becomes 2.
TEST_F(InputPEQWindowTest, LinkIndicatorsFollowTheLinkState)
{
    XParam* state = window->Params()->Param(Id::LinkDisplayState);
    Settle();
    EXPECT_EQ(state->GetValue(), 0.0);
    EXPECT_TRUE(window->UnlinkButton()->isVisible());
    EXPECT_FALSE(window->LinkButton()->isVisible());
    window->PEQLinkFlag()->SetValueRaw(1, true);
    Settle();
    EXPECT_EQ(state->GetValue(), 1.0);
    EXPECT_TRUE(window->LinkButton()->isVisible());
    Set("QX1\\inputChansLinked", 1);
    Settle();
    EXPECT_EQ(state->GetValue(), 2.0);
    EXPECT_TRUE(window->LinkedIndicator()->isVisible());
    EXPECT_FALSE(window->LinkButton()->isVisible());
    Set("QX1\\inputChansLinked", 0);
    window->PEQLinkFlag()->SetValueRaw(0, true);
    Settle();
    XParam* linkWindow = P("QX1\\WndLinkInputPEQ");
    const double before = linkWindow->GetValue();
    Click(*window->UnlinkButton());
    EXPECT_NE(linkWindow->GetValue(), before) << "the button toggles the link window's parameter";
    // Puts the parameter back, so that the link window is not left asked for after this test.
    linkWindow->SetValueRaw(0, true);
}

TEST_F(InputPEQWindowTest, ACompareTextAddedOutsideCompareModeStaysHidden)
{
    // A window built on its first showing adds its texts after the mode was set.
    Set("QX1\\usbActive", 1);
    // With the USB link active, a ListenMode of 1 is the state outside compare mode. It is set
    // before the text exists, so no later change of mode can hide the text: it has to look at the
    // mode by itself.
    Set("global\\ListenMode", 1);
    Settle();
    auto* text = new CompareModeText({0, 0, 100, 20});
    window->Background()->AddChildView(text);
    EXPECT_FALSE(text->isVisible());
    Set("QX1\\usbActive", 0);
}

TEST_F(InputPEQWindowTest, CompareTextsShowOnlyInCompareMode)
{
    Set("QX1\\usbActive", 1);
    // Compare mode is ListenMode 0 while usbActive is 1; going back to 1 below hides the text
    // again.
    Set("global\\ListenMode", 0);
    Settle();
    EXPECT_TRUE(window->CompareText(0)->isVisible());
    EXPECT_EQ(window->CompareText(0)->Label(), "Compare Mode");
    // In compare mode a drag does not edit the unit's parameters.
    QX1EQView& graph = *window->Graph(0);
    const double freq = Band(0, BandField::Freq, 2)->GetValue();
    const auto start = graph.BallCentre(2);
    Drag(graph, {start, start + juce::Point<int>(50, 20)});
    EXPECT_EQ(Band(0, BandField::Freq, 2)->GetValue(), freq);
    Set("global\\ListenMode", 1);
    Settle();
    EXPECT_FALSE(window->CompareText(0)->isVisible());
    Set("QX1\\usbActive", 0);
}

// The total curve holds pixel offsets from the flat line, negative upward, so its smallest value
// is the highest point. With 156 pixels for 25.5 dB, a gain of 12 dB is an offset of about -73.
TEST_F(InputPEQWindowTest, ThePeakOfABandIsAtItsFrequencysColumn)
{
    XParam* gain = Band(0, BandField::Gain, 4);
    Band(0, BandField::Freq, 4)->SetValue(1000, true);
    gain->SetValue(12, true);
    Settle();
    QX1EQView& graph = *window->Graph(0);
    graph.UpdateCurves();
    const auto& curves = graph.Curves();
    int highest = 0, nearest = 0;
    for (int i = 1; i < curves.columns(); ++i)
    {
        if (curves.totalCurve()[i] < curves.totalCurve()[highest])
            highest = i;
        // The columns fall on fixed frequencies that need not include 1000 Hz exactly, so the
        // closest one is looked for.
        if (std::abs(curves.grid().frequency(i) - 1000.0) < std::abs(curves.grid().frequency(nearest) - 1000.0))
            nearest = i;
    }
    // Values are compared, not column numbers: several columns may share the top row, and the
    // search above keeps only the first of them.
    EXPECT_EQ(curves.totalCurve()[nearest], curves.totalCurve()[highest]) << "highest at the 1 kHz column";
    EXPECT_NEAR(curves.totalCurve()[nearest], -12 * curves.pixelsPerDb(), 1.0);
}
} // namespace
