// The program and edit paths of FloatParam: texts, hooks, clamping, control events, stepping,
// notifications, document marking and change times.

#include "ParamTestSupport.h"

#include <cmath>

using qxtest::MakeDesc;
using qxtest::RecordingWatcher;

namespace {
// Drives a FloatParam through its different setters and compares the stored value, the return
// value, the watcher's notifications and the host's document marks. SetValue is the edit path: it
// runs the hooks and sends PN_VALUE_EDITED. SetValueRaw is the program path and sends
// PN_VALUE_CHANGED, as does SetValueDirect, which leaves out hooks, change signal and document
// mark. Hooks reach their HookLog through the user word, so a log must stay alive while its
// parameter can call them.
class SettingPathTest : public qxtest::ParamTest
{
protected:
    ParamDesc level = MakeDesc(1, "level", PT_NUMBER, -20, 20, 0, 41);
};

TEST_F(SettingPathTest, SetTextAcceptsOnlyPlainNumbers)
{
    // Accepted texts have an optional sign, digits and at most one dot, with at least one digit.
    // Exponents, spaces, units and hex are refused. Refused rows list 0 because the value must
    // stay at the default.
    const struct
    {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {"5", true, 5},     {"-5", true, -5},  {"+7", true, 7},     {"2.", true, 2},   {"-2.5", true, -2.5},
        {".5", true, 0.5},  {"1e3", false, 0}, {" 5", false, 0},    {"5 ", false, 0},  {"5 ms", false, 0},
        {"", false, 0},     {"abc", false, 0}, {"1.2.3", false, 0}, {"+", false, 0},   {".", false, 0},
        {"0x10", false, 0}, {"nan", false, 0}, {"inf", false, 0},   {"--1", false, 0},
    };
    for (const auto& c : cases)
    {
        // A new parameter for each row, so a refused text is checked against the default and not
        // against the previous row's value.
        FloatParam p(&level);
        EXPECT_EQ(p.SetText(c.text, true), c.accepted) << c.text;
        EXPECT_EQ(p.GetValue(), c.accepted ? c.value : 0.0) << c.text;
    }
}

TEST_F(SettingPathTest, SetTextMatchesValueTextsOnShortGrids)
{
    const ParamDesc sw = MakeDesc(1, "sw", PT_SWITCH, 0, 1, 0, 1);
    FloatParam s(&sw);
    EXPECT_TRUE(s.SetText("On", false));
    EXPECT_EQ(s.GetValue(), 1.0);
    EXPECT_TRUE(s.SetText("Off", false));
    EXPECT_EQ(s.GetValue(), 0.0);
    EXPECT_FALSE(s.SetText("on", false)); // value texts compare with case

    const ParamDesc longGrid = MakeDesc(2, "g", PT_LEVEL_DB, -15, 15, 0, 61);
    // The grid is 30 / 60 = 0.5 dB apart, so 1.0 lies on it. The refusals below therefore come
    // from the length of the grid, not from a value between positions.
    FloatParam g(&longGrid);
    EXPECT_FALSE(g.SetText("1.00 dB", false)); // 61 steps: texts are not searched
    EXPECT_FALSE(g.SetText(g.FormatValue(1.0), false));
}

TEST_F(SettingPathTest, SetTextWithItsOwnValueTextBuffer)
{
    const ParamDesc sw = MakeDesc(1, "sw", PT_SWITCH, 0, 1, 0, 1);
    FloatParam s(&sw);
    // The text passed in lives in the parameter's own buffer. A search that formatted its
    // candidates into that buffer would overwrite the text it is comparing.
    EXPECT_TRUE(s.SetText(s.FormatValue(1.0), false));
    EXPECT_EQ(s.GetValue(), 1.0);
}

TEST_F(SettingPathTest, SetValueFromTextForPercentAndRefusals)
{
    const ParamDesc pct = MakeDesc(1, "pct", PT_PERCENT, 0, 1, 0, 101);
    FloatParam p(&pct);
    // Percent texts are divided by 100 before they are stored: "25" becomes 0.25 in the 0..1
    // range.
    EXPECT_TRUE(p.SetValueFromText("25", true));
    EXPECT_DOUBLE_EQ(p.GetValue(), 0.25);
    // 0.125 lies between two positions of the 0.01 grid and is kept as it is, so text entry does
    // not snap.
    EXPECT_TRUE(p.SetValueFromText("12.5", true));
    EXPECT_DOUBLE_EQ(p.GetValue(), 0.125);
    EXPECT_FALSE(p.SetValueFromText("lots", true));
    // Even a percent parameter refuses the sign itself; the value stays at the last accepted
    // 0.125.
    EXPECT_FALSE(p.SetValueFromText("50%", true));
    EXPECT_DOUBLE_EQ(p.GetValue(), 0.125);
    // "500" becomes 5.0 and is limited to the maximum of 1, and the call still reports success.
    EXPECT_TRUE(p.SetValueFromText("500", true)); // clamped
    EXPECT_EQ(p.GetValue(), 1.0);

    FloatParam q(&level);
    EXPECT_FALSE(q.SetValueFromText("1e1", true));
    EXPECT_FALSE(q.SetValueFromText("3 dB", true));
    EXPECT_TRUE(q.SetValueFromText("-3", true));
    EXPECT_EQ(q.GetValue(), -3.0);
}

TEST_F(SettingPathTest, ProgramPathClampsNotifiesAndMarks)
{
    // The default equals the maximum, so the parameter starts on its upper bound.
    const ParamDesc d = MakeDesc(1, "p", PT_NUMBER, 0, 20, 20, 21);
    FloatParam p(&d);
    RecordingWatcher w;
    w.Watch(p, 7, false);

    EXPECT_FALSE(p.SetValueRaw(20, true)); // current value: nothing happens
    EXPECT_TRUE(w.received.empty());
    EXPECT_EQ(host.modifiedMarks, 0);

    // The request is compared with the current value before it is clamped: 25 differs from 20 and
    // counts as a change, although the stored number stays the same.
    EXPECT_TRUE(p.SetValueRaw(25, true)); // beyond the bound it sits on: stores 20, notifies
    EXPECT_EQ(p.GetValue(), 20.0);
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].code, PN_VALUE_CHANGED);
    EXPECT_EQ(w.received[0].key, 7);
    EXPECT_EQ(w.received[0].param, &p);
    EXPECT_EQ(host.modifiedMarks, 1);

    // Passing false silences the watcher but not the document: the marks still go from 1 to 2.
    EXPECT_TRUE(p.SetValueRaw(-5, false));
    EXPECT_EQ(p.GetValue(), 0.0);
    EXPECT_EQ(w.received.size(), 1u);
    EXPECT_EQ(host.modifiedMarks, 2);

    // NaN compares false with both bounds, so clamping by comparison alone would not catch it; it
    // has to be refused.
    EXPECT_FALSE(p.SetValueRaw(std::nan(""), true));
    EXPECT_EQ(p.GetValue(), 0.0);
}

TEST_F(SettingPathTest, TransientParametersDoNotMarkTheDocument)
{
    const ParamDesc d = MakeDesc(1, "meter", PT_NUMBER, 0, 1, 0, 2, PF_TRANSIENT);
    FloatParam p(&d);
    // Both setters return true, so the zero count below is due to the flag and not to a refused
    // value.
    EXPECT_TRUE(p.SetValueRaw(0.5, true));
    EXPECT_TRUE(p.SetValue(0.7, true));
    EXPECT_EQ(host.modifiedMarks, 0);
}

// Records the hook calls and steers their answers. NaN in replaceWith means that the value is left
// alone.
struct HookLog
{
    std::vector<int32_t> phases;
    std::vector<int32_t> controlTypes;
    bool refuse = false;
    double replaceWith = std::nan("");
};

// Logs the phase before answering, so refused calls are counted too. The value is replaced through
// the pointer, and only in the set phase; returning false refuses the change.
bool Validate(XParam*, double* value, ParamUserWord user, int32_t phase)
{
    auto* log = reinterpret_cast<HookLog*>(user);
    log->phases.push_back(phase);
    if (phase == PEP_SET && !std::isnan(log->replaceWith))
        *value = log->replaceWith;
    return !log->refuse;
}

// Only logs and answers. When it returns true, the parameter still does the setting itself.
bool Control(XParam*, ParamControlEvent* e, ParamUserWord user)
{
    auto* log = reinterpret_cast<HookLog*>(user);
    log->controlTypes.push_back(e->type);
    return !log->refuse;
}

TEST_F(SettingPathTest, EditPathRunsTheValidateHookAndNotifiesEdited)
{
    HookLog log;
    FloatParam p(&level);
    p.SetValidateHook(Validate, reinterpret_cast<ParamUserWord>(&log));
    RecordingWatcher w;
    w.Watch(p, 0, false);

    // The hook turns the requested 3 into 4, and the parameter stores what the hook wrote.
    log.replaceWith = 4.0;
    EXPECT_TRUE(p.SetValue(3.0, true));
    EXPECT_EQ(p.GetValue(), 4.0);
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].code, PN_VALUE_EDITED);

    // The replacement is switched off so that the next call tests the refusal alone.
    log.replaceWith = std::nan("");
    log.refuse = true;
    EXPECT_FALSE(p.SetValue(8.0, true));
    EXPECT_EQ(p.GetValue(), 4.0);
    EXPECT_EQ(w.received.size(), 1u);
    // A SetValue outside a gesture runs the set phase only, with no begin or end around it. The
    // refused call is logged as well.
    EXPECT_EQ(log.phases, (std::vector<int32_t>{PEP_SET, PEP_SET}));
}

TEST_F(SettingPathTest, ControlHookTakesPrecedenceOverValidate)
{
    HookLog validateLog, controlLog;
    FloatParam p(&level);
    p.SetValidateHook(Validate, reinterpret_cast<ParamUserWord>(&validateLog));
    p.SetControlHook(Control, reinterpret_cast<ParamUserWord>(&controlLog));
    // With both hooks installed, only the control hook is asked, and it sees the edit as a
    // PCE_SET_VALUE event.
    EXPECT_TRUE(p.SetValue(2.0, true));
    EXPECT_TRUE(validateLog.phases.empty());
    EXPECT_EQ(controlLog.controlTypes, (std::vector<int32_t>{PCE_SET_VALUE}));

    controlLog.refuse = true;
    // An event handed in directly passes the same hook, so the refusal keeps the value at 2.
    ParamControlEvent e{PCE_SET_VALUE, 5.0f, 0, 0};
    EXPECT_FALSE(p.HandleControlEvent(&e));
    EXPECT_EQ(p.GetValue(), 2.0);
}

TEST_F(SettingPathTest, GesturesCallHooksInOrder)
{
    HookLog log;
    FloatParam p(&level);
    p.SetValidateHook(Validate, reinterpret_cast<ParamUserWord>(&log));
    EXPECT_FALSE(p.IsEditing());
    p.BeginEdit();
    EXPECT_TRUE(p.IsEditing());
    p.SetValue(1.0, true);
    p.EndEdit();
    EXPECT_FALSE(p.IsEditing());
    EXPECT_EQ(log.phases, (std::vector<int32_t>{PEP_BEGIN, PEP_SET, PEP_END}));
}

TEST_F(SettingPathTest, ControlEvents)
{
    FloatParam p(&level); // -20 .. 20, 41 steps: one per unit
    ParamControlEvent set{PCE_SET_VALUE, 3.0f, 0, 0};
    EXPECT_TRUE(p.HandleControlEvent(&set));
    EXPECT_EQ(p.GetValue(), 3.0);

    // The fraction is dropped: 30.7 becomes position 30, which is -20 + 30 = 10. Rounding would
    // give 11.
    ParamControlEvent pos{PCE_SET_POSITION, 30.7f, 0, 0};
    EXPECT_TRUE(p.HandleControlEvent(&pos));
    EXPECT_EQ(p.GetValue(), 10.0);

    // A quarter of the 40-wide range above the minimum: -20 + 0.25 * 40 = -10.
    ParamControlEvent norm{PCE_SET_NORMALISED, 0.25f, 0, 0};
    EXPECT_TRUE(p.HandleControlEvent(&norm));
    EXPECT_EQ(p.GetValue(), -10.0);

    // Added to the current -10 this makes 90, which is clamped to 20.
    ParamControlEvent add{PCE_ADD_VALUE, 100.0f, 0, 0};
    EXPECT_FALSE(p.HandleControlEvent(&add)); // the event reports false even though it set
    EXPECT_EQ(p.GetValue(), 20.0);

    ParamControlEvent unknown{42, 1.0f, 0, 0};
    EXPECT_FALSE(p.HandleControlEvent(&unknown));

    ParamControlEvent begin{PCE_BEGIN_EDIT, 0, 0, 0}, end{PCE_END_EDIT, 0, 0, 0};
    EXPECT_TRUE(p.HandleControlEvent(&begin));
    EXPECT_TRUE(p.IsEditing());
    EXPECT_TRUE(p.HandleControlEvent(&end));
    EXPECT_FALSE(p.IsEditing());
}

TEST_F(SettingPathTest, SteppingWrapsOnlySmallSwitchLikeRanges)
{
    // Wrapping needs a range of exactly 0..1 with two positions. The switch has them with a step
    // count of 1, while the integer rows count their positions: 0..4 has 5.
    const struct
    {
        int32_t type;
        double min, max;
        int32_t steps;
        double start;
        int32_t by;
        double expected;
    } cases[] = {
        {PT_SWITCH, 0, 1, 1, 1, 3, 0},   // "On" + 3 wraps to "Off"
        {PT_SWITCH, 0, 1, 1, 0, 1, 1},   // a single step toggles
        {PT_SWITCH, 0, 1, 1, 0, -1, 1},  // below 0 wraps to the last position
        {PT_INTEGER, 0, 4, 5, 3, 3, 4},  // no wrap: stops at the last position
        {PT_INTEGER, 0, 4, 5, 1, -3, 0}, // no wrap: stops at 0
        {PT_INTEGER, 0, 2, 3, 2, 1, 2},  // 3 steps do not wrap
        {PT_INTEGER, 0, 1, 2, 1, 1, 0},  // 2 steps, 0..1 wrap
        {PT_INTEGER, 1, 2, 2, 2, 1, 2},  // min 1: no wrap
    };
    for (const auto& c : cases)
    {
        // The start value goes in as the default, so StepBy is the only call that changes the
        // parameter.
        const ParamDesc d = MakeDesc(1, "s", c.type, c.min, c.max, c.start, c.steps);
        FloatParam p(&d);
        p.StepBy(c.by);
        EXPECT_EQ(p.GetValue(), c.expected) << "type " << c.type << " start " << c.start << " by " << c.by;
    }
    const ParamDesc d = MakeDesc(1, "s", PT_INTEGER, 0, 4, 2, 5);
    FloatParam p(&d);
    EXPECT_FALSE(p.StepBy(0));
    EXPECT_EQ(p.GetValue(), 2.0);
}

TEST_F(SettingPathTest, ResetAndNormalisedSetters)
{
    FloatParam p(&level);
    // Moves away from the default first, so that the reset has something to change.
    p.SetValueRaw(7, false);
    EXPECT_TRUE(p.ResetToDefault());
    EXPECT_EQ(p.GetValue(), 0.0);
    EXPECT_TRUE(p.SetNormalised(1.0, true));
    EXPECT_EQ(p.GetValue(), 20.0);
    EXPECT_TRUE(p.SetNormalisedRaw(0.0, true));
    EXPECT_EQ(p.GetValue(), -20.0);
    EXPECT_DOUBLE_EQ(p.GetNormalised(), 0.0);
    EXPECT_EQ(p.GetPosition(), 0u);
}

TEST_F(SettingPathTest, ChangeTimeSwitch)
{
    FloatParam p(&level);
    host.now = 5000;
    p.SetValueRaw(1, false);
    EXPECT_EQ(p.GetLastChangeTime(), 5000u);

    // Only the time stamp stops: the setter below still stores its value, but the recorded time
    // stays at 5000.
    p.TrackChanges(false);
    host.now = 6000;
    p.SetValueRaw(2, false);
    EXPECT_EQ(p.GetLastChangeTime(), 5000u);
    p.SetFlags(0x40);
    EXPECT_EQ(p.GetLastChangeTime(), 5000u);
    p.SetValueDirect(3, false); // always records
    EXPECT_EQ(p.GetLastChangeTime(), 6000u);
    p.TrackChanges(true);
    host.now = 7000;
    p.SetValue(4, false);
    EXPECT_EQ(p.GetLastChangeTime(), 7000u);
}

TEST_F(SettingPathTest, FlagsNotifyOnlyOnChange)
{
    FloatParam p(&level);
    RecordingWatcher w;
    w.Watch(p, 0, false);
    // The flags are already 0, so this is no change and the watcher hears nothing.
    p.SetFlags(0);
    EXPECT_TRUE(w.received.empty());
    p.SetFlags(0x100);
    EXPECT_EQ(p.GetFlags(), 0x100u);
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].code, PN_FLAGS_CHANGED);
}

TEST_F(SettingPathTest, DirectSetSkipsHooksSignalAndDocument)
{
    HookLog log;
    // If the hook did run, it would both leave a log entry and block the set.
    log.refuse = true;
    FloatParam p(&level);
    p.SetValidateHook(Validate, reinterpret_cast<ParamUserWord>(&log));
    RecordingWatcher w;
    w.Watch(p, 3, false);
    int signals = 0;
    XSlotReceiver receiver;
    p.ChangeSignal().Connect(&receiver, [&](XParam*) { ++signals; });

    // The direct path still clamps, 50 to 20, and still tells watchers when asked to.
    EXPECT_TRUE(p.SetValueDirect(50, true));
    EXPECT_EQ(p.GetValue(), 20.0);
    EXPECT_TRUE(log.phases.empty());
    EXPECT_EQ(host.modifiedMarks, 0);
    EXPECT_EQ(signals, 0);
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].code, PN_VALUE_CHANGED);
    // The value is already 20, so nothing changes and the call returns false.
    EXPECT_FALSE(p.SetValueDirect(20, true));
}

TEST_F(SettingPathTest, DescriptorCopyIsPrivate)
{
    ParamHooks shared;
    shared.validate = Validate;
    HookLog a, b;
    shared.validateUser = reinterpret_cast<ParamUserWord>(&a);
    const ParamDesc d = MakeDesc(1, "p", PT_NUMBER, 0, 10, 5, 11, 0, &shared);
    FloatParam p(&d), q(&d);
    EXPECT_EQ(p.GetValue(), 5.0);
    // Changes the hooks of p only. The set on p then logs to b, while q, built from the same
    // descriptor, still logs to a.
    p.Hooks().validateUser = reinterpret_cast<ParamUserWord>(&b);
    p.SetValue(1, true);
    q.SetValue(1, true);
    EXPECT_EQ(b.phases.size(), 1u);
    EXPECT_EQ(a.phases.size(), 1u);
    EXPECT_EQ(shared.validateUser, reinterpret_cast<ParamUserWord>(&a));
    // The descriptor's hooks pointer leads to the parameter's own copy, not to the shared struct
    // it was built from.
    EXPECT_EQ(p.GetDescriptor()->hooks, &p.Hooks());
}

TEST_F(SettingPathTest, BuiltInDescriptors)
{
    // Without a descriptor the parameter falls back to a built-in one: id -1 and a 0..1 range.
    FloatParam f;
    EXPECT_EQ(f.GetId(), -1);
    EXPECT_EQ(f.GetType(), PT_NUMBER);
    EXPECT_EQ(f.GetMin(), 0.0);
    EXPECT_EQ(f.GetMax(), 1.0);
    EXPECT_EQ(f.GetNumSteps(), 1);
    EXPECT_EQ(f.GetValueKind(), PVK_NUMERIC);
    StringParam s;
    EXPECT_EQ(s.GetType(), PT_TEXT);
    EXPECT_EQ(s.GetValueKind(), PVK_TEXT);
}
} // namespace
