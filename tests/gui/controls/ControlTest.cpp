// Controls bound to parameters: refresh coalescing and visibility, the knob's angle,
// wheel steps under the editor's style, buttons, lock tooltips and unbinding.

#include "GuiTestSupport.h"

#include "gui/AppState.h"
#include "gui/QX1Style.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XPot.h"
#include "gui/controls/XSpinner.h"
#include "params/ParamHost.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"

#include <memory>
#include <thread>

namespace {
// The tests bind controls to parameters running from 0 to a given maximum and follow changes in
// both directions. A notified parameter change puts a visible control into a queue shared by all
// controls, and the control takes its new position when that queue is refreshed. Wheel, drag,
// press and step calls go the other way and write the parameter at once. Because the queue and the
// current style are shared, the fixture sets the style and empties the queue around each test.
std::unique_ptr<FloatParam> MakeParam(int32_t steps, double max, int32_t type = PT_INTEGER)
{
    ParamDesc d;
    d.type = type;
    d.min = 0.0;
    d.max = max;
    d.steps = steps;
    return std::make_unique<FloatParam>(&d);
}

class ControlTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        XStyleRegistry::SetCurrentStyle(&style);
        // Controls still queued from earlier would upset the tests that expect an exact number of
        // pending controls.
        XControl::RefreshPendingControls();
    }
    void TearDown() override
    {
        XControl::RefreshPendingControls();
        GuiTest::TearDown();
    }
    QX1Style style;
};

TEST_F(ControlTest, KnobAtIndexFiftyOfHundredAndOneStepsPointsUp)
{
    auto p = MakeParam(101, 100.0);
    p->SetValue(50.0, false);
    XPot pot;
    pot.setBounds(0, 0, 40, 40);
    pot.SetParam(p.get());
    // The two ends, 22 and 338, each lie 158 from 180, so index 50, the middle of 0 to 100, lands
    // exactly on 180.
    EXPECT_EQ(pot.Position(), 180u);
    EXPECT_DOUBLE_EQ(XPot::AngleOf(p.get()), 180.0);
    p->SetValue(0.0, false);
    // Computed from the parameter's present value, so no refresh is needed after the silent
    // change.
    EXPECT_EQ(pot.ValueToPosition(p.get()), 22u);
    p->SetValue(100.0, false);
    EXPECT_EQ(pot.ValueToPosition(p.get()), 338u);
}

TEST_F(ControlTest, WheelStepsTwoOrFifteenWithAlt)
{
    auto p = MakeParam(101, 100.0);
    XPot pot;
    pot.setBounds(0, 0, 40, 40);
    pot.SetParam(p.get());
    // The sign of the wheel movement gives the direction and Alt picks the larger step: 0 + 2 = 2,
    // then 2 + 15 = 17, then 17 - 2 = 15.
    pot.Wheel(1.0f, {});
    EXPECT_DOUBLE_EQ(p->GetValue(), 2.0);
    pot.Wheel(1.0f, juce::ModifierKeys(juce::ModifierKeys::altModifier));
    EXPECT_DOUBLE_EQ(p->GetValue(), 17.0);
    pot.Wheel(-1.0f, {});
    EXPECT_DOUBLE_EQ(p->GetValue(), 15.0);

    XPot unbound;
    unbound.Wheel(1.0f, {}); // ignored without a parameter
    EXPECT_EQ(unbound.Position(), 0u);
}

TEST_F(ControlTest, ChangesFromAnotherThreadAreCoalescedUntilThePulse)
{
    auto p = MakeParam(101, 100.0);
    XPot pot;
    pot.setBounds(0, 0, 40, 40);
    // A hidden control would not be queued at all.
    pot.setVisible(true);
    pot.SetParam(p.get());
    std::thread worker([&] {
        for (int i = 1; i <= 100; ++i)
            p->SetValueRaw(i % 101, true);
    });
    // Joining first means that all hundred changes are done before anything is checked. The last
    // one sets 100, which is position 338.
    worker.join();
    EXPECT_TRUE(pot.IsPending());
    // A control already waiting is not queued again: a hundred changes leave one entry, and the
    // refresh below handles one control.
    EXPECT_EQ(XControl::PendingCount(), 1u);
    EXPECT_EQ(pot.Position(), 22u); // nothing drawn off the GUI thread
    EXPECT_EQ(XControl::RefreshPendingControls(), 1);
    EXPECT_EQ(pot.Position(), 338u);
    EXPECT_FALSE(pot.IsPending());

    // The pulse refreshes at most once per 100 ms.
    p->SetValueRaw(50.0, true);
    // The time is passed in, so the test need not wait. At 10050 only 50 ms have gone by and the
    // control stays queued; at 10100 the full 100 ms have passed, which is just enough.
    EXPECT_TRUE(XControl::PulseRefresh(10000));
    p->SetValueRaw(60.0, true);
    EXPECT_FALSE(XControl::PulseRefresh(10050));
    EXPECT_TRUE(pot.IsPending());
    EXPECT_TRUE(XControl::PulseRefresh(10100));
    EXPECT_FALSE(pot.IsPending());
}

TEST_F(ControlTest, HiddenControlIsNotRefreshedUntilShown)
{
    auto p = MakeParam(101, 100.0);
    XPot pot;
    pot.setBounds(0, 0, 40, 40);
    pot.SetParam(p.get());
    pot.setVisible(false);
    // A change to a hidden control is not queued, so it costs no refresh and the old position
    // stays.
    p->SetValueRaw(100.0, true);
    EXPECT_FALSE(pot.IsPending());
    EXPECT_EQ(XControl::RefreshPendingControls(), 0);
    EXPECT_EQ(pot.Position(), 22u);
    // Once shown, the control catches up with the value it missed, although the parameter does not
    // change again.
    pot.setVisible(true);
    XControl::RefreshPendingControls();
    EXPECT_EQ(pot.Position(), 338u);
}

TEST_F(ControlTest, DestroyedParameterUnbindsAndQueueForgetsDestroyedControl)
{
    auto p = MakeParam(101, 100.0);
    p->SetValue(100.0, false);
    XPot pot;
    pot.setBounds(0, 0, 40, 40);
    pot.SetParam(p.get());
    p.reset();
    EXPECT_EQ(pot.Param(), nullptr);
    // Position 0 means no parameter; a bound knob at its lowest value stands at 22.
    EXPECT_EQ(pot.Position(), 0u);

    auto q = MakeParam(3, 2.0);
    {
        // The inner scope destroys the button while it is still queued. Its entry has to go with
        // it, or the next refresh would reach a deleted control.
        XButton b;
        b.setVisible(true);
        b.SetParam(q.get());
        q->SetValueRaw(1.0, true);
        EXPECT_EQ(XControl::PendingCount(), 1u);
    }
    EXPECT_EQ(XControl::PendingCount(), 0u);
}

TEST_F(ControlTest, AControlOutlivingItsParametersDuringShutdownLeavesThemAlone)
{
    // While the application shuts down, dying parameters tell nobody: a window's own
    // parameters may go before the controls bound to them, which must then not reach back
    // into them (the sanitizer build reports any such use after free).
    struct ShuttingDown : IParamHost
    {
        bool IsShuttingDown() override { return true; }
    } host;
    // Has to be in place before the parameters die, since it is what keeps them from telling their
    // controls.
    SetParamHost(&host);
    auto value = MakeParam(3, 2.0);
    auto disable = MakeParam(3, 2.0);
    auto button = std::make_unique<XButton>();
    button->SetParam(value.get());
    // A second binding beside the value, so that the button's destructor meets two dead
    // parameters.
    button->SetDisableParam(disable.get(), 1);
    value.reset();
    disable.reset();
    // There is nothing to compare afterwards: the test passes if this destructor does not touch
    // the deleted parameters.
    button.reset();
    // The host is a local object and must be withdrawn before it goes out of scope.
    SetParamHost(nullptr);
}

TEST_F(ControlTest, MatchValueButtonLightsAndSelects)
{
    auto p = MakeParam(6, 5.0);
    XButton b;
    b.setBounds(0, 0, 40, 20);
    b.SetParam(p.get());
    // With a match value the button stands for one choice: it is lit while the parameter equals 3,
    // and pressing it sets 3 instead of stepping.
    b.SetMatchValue(3);
    EXPECT_FALSE(b.IsLit());
    b.Press();
    b.Release(true);
    EXPECT_DOUBLE_EQ(p->GetValue(), 3.0);
    EXPECT_TRUE(b.IsLit());
    p->SetValue(4.0, false);
    EXPECT_FALSE(b.IsLit());
}

TEST_F(ControlTest, MomentaryButtonHoldsOneWhilePressedEvenWhenReleasedOutside)
{
    auto p = MakeParam(1, 1.0, PT_SWITCH);
    XButton b;
    b.SetParam(p.get());
    b.SetMomentary(true);
    for (bool inside : {true, false})
    {
        b.Press();
        EXPECT_DOUBLE_EQ(p->GetValue(), 1.0);
        // The value must drop back to 0 even when the pointer has left the button, or the
        // parameter would stay on.
        b.Release(inside);
        EXPECT_DOUBLE_EQ(p->GetValue(), 0.0);
    }
}

TEST_F(ControlTest, ToggleButtonStepsWithWrap)
{
    auto p = MakeParam(1, 1.0, PT_SWITCH);
    XButton b;
    b.SetParam(p.get());
    b.Press();
    b.Release(true);
    EXPECT_DOUBLE_EQ(p->GetValue(), 1.0);
    // The second press is at the top value, so the step wraps round to 0.
    b.Press();
    b.Release(true);
    EXPECT_DOUBLE_EQ(p->GetValue(), 0.0);
}

TEST_F(ControlTest, LockTooltips)
{
    auto lockMode = MakeParam(1, 1.0, PT_SWITCH);
    struct LockState : qx::gui::IAppState
    {
        XParam* lock = nullptr;
        bool AllControlsLocked() override { return lock->GetValue() != 0.0; }
    } state;
    state.lock = lockMode.get();
    qx::gui::SetAppState(&state);
    // Withdraws the state at the end of the test, however it is left. Declared after the state, it
    // is destroyed first, so no pointer to a dead object remains installed.
    struct Uninstall
    {
        ~Uninstall() { qx::gui::SetAppState(nullptr); }
    } uninstall;
    auto p = MakeParam(101, 100.0);
    XPot pot;
    pot.SetParam(p.get());
    pot.setTooltip("Gain");

    p->SetFlags(p->GetFlags() | X_PARAM_FLAG_LOCKED);
    // The tests call this after each change of flags or lock mode, so that the control takes up
    // the new state.
    pot.CheckLock();
    EXPECT_FALSE(pot.IsControlEnabled());
    EXPECT_EQ(pot.getTooltip(), "This Parameter is Locked");

    // Both locks are now on, and the preset's text wins over the parameter's.
    lockMode->SetValue(1.0, false);
    pot.CheckLock();
    EXPECT_EQ(pot.getTooltip(), "Current Preset is Locked");

    lockMode->SetValue(0.0, false);
    p->SetFlags(0);
    pot.CheckLock();
    EXPECT_TRUE(pot.IsControlEnabled());
    // Unlocking clears the lock text but does not bring back the "Gain" set earlier.
    EXPECT_EQ(pot.getTooltip(), "");

    // A locked control ignores the wheel.
    p->SetFlags(X_PARAM_FLAG_LOCKED);
    pot.CheckLock();
    pot.Wheel(1.0f, {});
    EXPECT_DOUBLE_EQ(p->GetValue(), 0.0);
}

TEST_F(ControlTest, KnobDragUsesFineStepsAndCarriesRemainders)
{
    auto p = MakeParam(101, 100.0);
    XPot pot;
    pot.setBounds(0, 0, 40, 40);
    pot.SetParam(p.get());
    // Fine unless Alt: half a step per pixel; upward movement is positive.
    pot.DragBy(0, -1, {});
    // Half a step is not enough to move the value, but it is kept: the next pixel completes a
    // whole step. Without that remainder a slow drag would never move the knob.
    EXPECT_DOUBLE_EQ(p->GetValue(), 0.0);
    pot.DragBy(0, -1, {});
    EXPECT_DOUBLE_EQ(p->GetValue(), 1.0);
    // Movement to the right counts as upward. With Alt each pixel is two steps, so 1 + 3 * 2 = 7.
    pot.DragBy(3, 0, juce::ModifierKeys(juce::ModifierKeys::altModifier));
    EXPECT_DOUBLE_EQ(p->GetValue(), 7.0);
}

TEST_F(ControlTest, SpinnerStepsItsParameter)
{
    auto p = MakeParam(21, 20.0);
    XSpinner s;
    s.setBounds(0, 0, 120, 20);
    s.SetParam(p.get());
    s.Step(1);
    s.Step(1);
    EXPECT_DOUBLE_EQ(p->GetValue(), 2.0);
    // The spinner creates its button and text field itself; the test only looks them up by name.
    EXPECT_NE(s.FindView("spinner_upbtn"), nullptr);
    EXPECT_NE(s.FindView("spinner_textedit"), nullptr);
}
} // namespace
