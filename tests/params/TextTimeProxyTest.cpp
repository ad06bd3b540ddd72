// StringParam, TimeParam and XProxyParam.

#include "ParamTestSupport.h"

using qxtest::MakeDesc;
using qxtest::RecordingWatcher;

namespace {
class TextParamTest : public qxtest::ParamTest
{
};

// Truncates the value to an index, so 2.9 still gives "Three Way" and -0.5 gives "Stereo".
// Anything outside 0 to 2 gives "N/A" instead of reading past the array. The returned pointer
// stays good because the names are static.
const char* ConfigNames(XParam*, double value, ParamUserWord)
{
    static const char* names[] = {"Stereo", "Mono", "Three Way"};
    const int i = int(value);
    return (i >= 0 && i < 3) ? names[i] : "N/A";
}

TEST_F(TextParamTest, FreeTextAcceptsAnyTextAndCompareIgnoringCase)
{
    const ParamDesc d = MakeDesc(-1, "label", PT_TEXT, 0, 1, 0, 1);
    StringParam s(&d);
    RecordingWatcher w;
    w.Watch(s, 0, false);
    EXPECT_TRUE(s.SetText("Sub Left", true));
    EXPECT_EQ(s.GetText(), "Sub Left");
    EXPECT_FALSE(s.SetText("SUB LEFT", true)); // equal ignoring case: no change
    EXPECT_EQ(w.Count(PN_VALUE_CHANGED), 1);
    EXPECT_EQ(host.modifiedMarks, 1);
    EXPECT_STREQ(s.GetValueText(), "Sub Left");
    EXPECT_STREQ(s.FormatValue(42), "Sub Left");
    EXPECT_EQ(s.GetValue(), 0.0);
    // The value of a free text is the number it spells: "12.5" reads as 12.5, while "Sub Left"
    // read as 0 above. SetValueRaw goes the other way and stores the number as text, 25 becoming
    // "25".
    s.SetText("12.5", false);
    EXPECT_EQ(s.GetValue(), 12.5);
    EXPECT_TRUE(s.SetValueRaw(25, false));
    EXPECT_EQ(s.GetText(), "25");
    EXPECT_TRUE(s.ResetToDefault());
    EXPECT_EQ(s.GetText(), "");
}

TEST_F(TextParamTest, HookedTextMustBeOneOfTheHookTexts)
{
    ParamHooks hooks;
    hooks.format = ConfigNames;
    // The default is index 1, which is why the reset further down ends on "Mono" and not on the
    // first name.
    const ParamDesc d = MakeDesc(9, "config", PT_TEXT, 0, 2, 1, 3, 0, &hooks);
    StringParam s(&d);
    // The match ignores case, but the stored text takes the hook's spelling, "Three Way", and the
    // value becomes its index, 2. A text the hook does not know is refused and leaves both as they
    // were.
    EXPECT_TRUE(s.SetText("three way", true));
    EXPECT_EQ(s.GetValue(), 2.0);
    EXPECT_STREQ(s.GetValueText(), "Three Way");
    EXPECT_FALSE(s.SetText("Quad", true));
    EXPECT_EQ(s.GetValue(), 2.0);
    EXPECT_TRUE(s.SetValueRaw(0, true));
    EXPECT_EQ(s.GetText(), "Stereo");
    EXPECT_TRUE(s.ResetToDefault());
    EXPECT_EQ(s.GetText(), "Mono");
    EXPECT_TRUE(s.SetText("", true)); // the empty text is always accepted
    EXPECT_EQ(s.GetValue(), 0.0);
}

// Refuses the value 2 in the PEP_SET phase only; calls for other phases pass.
bool RefuseTwo(XParam*, double* value, ParamUserWord, int32_t phase) { return !(phase == PEP_SET && *value == 2.0); }

TEST_F(TextParamTest, ValidateHookSeesTheIndexOfAText)
{
    ParamHooks hooks;
    hooks.format = ConfigNames;
    hooks.validate = RefuseTwo;
    const ParamDesc d = MakeDesc(9, "config", PT_TEXT, 0, 2, 0, 3, 0, &hooks);
    StringParam s(&d);
    RecordingWatcher w;
    w.Watch(s, 0, false);
    // The hook is handed the index that the text stands for, here 2, so one numeric rule covers
    // both text and number edits.
    EXPECT_FALSE(s.SetValueFromText("Three Way", true));
    EXPECT_FALSE(s.SetValue(2, true));
    EXPECT_TRUE(s.SetValueFromText("Mono", true));
    // An accepted edit is announced as PN_VALUE_EDITED alone. The two refused attempts announce
    // nothing, so the count stays at one.
    EXPECT_EQ(w.Count(PN_VALUE_EDITED), 1);
    EXPECT_EQ(w.Count(PN_VALUE_CHANGED), 0);
}

TEST_F(TextParamTest, TimeParamIsMinimal)
{
    const ParamDesc d = MakeDesc(1, "t", PT_TIME, 0, 0, 0, 0);
    TimeParam t(&d);
    EXPECT_EQ(t.GetValueKind(), PVK_TIME);
    // 3723.5 seconds are 3600 + 120 + 3.5, hence one hour, two minutes and 3.5 seconds.
    EXPECT_TRUE(t.SetValueRaw(3723.5, true));
    EXPECT_STREQ(t.GetValueText(), "01:02:03.500");
    EXPECT_STREQ(t.FormatValue(1), "error");
    EXPECT_FALSE(t.SetText("00:00:01.000", true));
    EXPECT_FALSE(t.SetValueFromText("1", true));
    EXPECT_FALSE(t.SetValueDirect(1, true));
    // Setting the value already held reports no change.
    EXPECT_FALSE(t.SetValueRaw(3723.5, true));
    // The step count is not used as a distance: StepBy(30) moves the time by 1.0, from 3723.5 to
    // 3724.5.
    EXPECT_TRUE(t.StepBy(30));
    EXPECT_DOUBLE_EQ(t.GetValue(), 3724.5);
    EXPECT_EQ(t.GetDefault(), 0.0);
}

// Holds the descriptors as members so that they outlive the parameters built on their addresses in
// a test body. The range of sel is wider than any candidate list used here, so that -1 and 5 can
// be selected.
class ProxyTest : public qxtest::ParamTest
{
protected:
    ParamDesc a = MakeDesc(1, "a", PT_NUMBER, 0, 10, 2, 11);
    ParamDesc b = MakeDesc(2, "b", PT_INTEGER, 0, 4, 3, 5);
    ParamDesc sel = MakeDesc(3, "sel", PT_INTEGER, -1, 5, 0, 7);
};

TEST_F(ProxyTest, NeutralWithoutTarget)
{
    XProxyParam proxy;
    EXPECT_EQ(proxy.GetType(), PT_PROXY);
    EXPECT_EQ(proxy.GetValueKind(), PVK_PROXY);
    EXPECT_EQ(proxy.GetNumSteps(), 1);
    EXPECT_EQ(proxy.GetMin(), 0.0);
    EXPECT_EQ(proxy.GetMax(), 1.0);
    EXPECT_EQ(proxy.GetValue(), 0.0);
    EXPECT_STREQ(proxy.GetValueText(), "");
    EXPECT_FALSE(proxy.SetValue(1, true));
    EXPECT_FALSE(proxy.SetValueRaw(1, true));
    EXPECT_FALSE(proxy.SetText("1", true));
    EXPECT_EQ(proxy.GetId(), -1);
    EXPECT_EQ(proxy.GetDescriptor(), nullptr);
    // With no target the proxy resolves to itself, so the caller still gets a parameter and not
    // null.
    EXPECT_EQ(proxy.Resolve(), &proxy);
}

TEST_F(ProxyTest, SelectorChoosesTheTargetAndChangesAreForwarded)
{
    FloatParam pa(&a), pb(&b), selector(&sel);
    XProxyParam proxy;
    proxy.AddCandidate(&pa);
    proxy.AddCandidate(&pb);
    RecordingWatcher control;
    control.Watch(proxy, 0, false);

    // The selector's current value applies at once: it is 0, so the first candidate becomes the
    // target, and the control hears one change although no value was set.
    proxy.SetSelector(&selector);
    EXPECT_EQ(proxy.GetTarget(), &pa);
    EXPECT_EQ(control.Count(PN_VALUE_CHANGED), 1);
    EXPECT_EQ(proxy.Resolve(), &pa);
    EXPECT_EQ(proxy.GetValue(), 2.0);

    selector.SetValueRaw(1, true);
    EXPECT_EQ(proxy.GetTarget(), &pb);
    EXPECT_EQ(proxy.GetType(), PT_INTEGER);
    EXPECT_EQ(control.Count(PN_VALUE_CHANGED), 2);

    // The edit lands on pb, and pb's own notification comes back through the proxy to the control.
    EXPECT_TRUE(proxy.SetValue(4, true));
    EXPECT_EQ(pb.GetValue(), 4.0);
    EXPECT_EQ(control.Count(PN_VALUE_EDITED), 1);

    selector.SetValueRaw(-1, true); // negative: nothing happens
    EXPECT_EQ(proxy.GetTarget(), &pb);
    selector.SetValueRaw(5, true); // past the end: no target
    EXPECT_EQ(proxy.GetTarget(), nullptr);
}

TEST_F(ProxyTest, DestroyedTargetIsDropped)
{
    XProxyParam proxy;
    // Allocated on the heap so that it can be destroyed while the proxy still points to it.
    auto* target = new FloatParam(&a);
    proxy.SetTarget(target);
    delete target;
    EXPECT_EQ(proxy.GetTarget(), nullptr);
    EXPECT_EQ(proxy.GetValue(), 0.0);
}

bool RefuseAboveFive(XParam*, double* value, ParamUserWord, int32_t phase)
{
    return !(phase == PEP_SET && *value > 5.0);
}

TEST_F(ProxyTest, EditHookOnTheProxy)
{
    FloatParam pa(&a);
    XProxyParam proxy;
    proxy.SetTarget(&pa);
    proxy.SetValidateHook(RefuseAboveFive, 0);
    EXPECT_FALSE(proxy.SetValue(7, true));
    EXPECT_TRUE(proxy.SetValue(4, true));
    // The first step takes 4 to 5, which the hook allows. The second would give 6, so the event is
    // refused and the target keeps 5.
    ParamControlEvent step{PCE_STEP, 1.0f, 0, 0};
    EXPECT_TRUE(proxy.HandleControlEvent(&step));
    EXPECT_EQ(pa.GetValue(), 5.0);
    EXPECT_FALSE(proxy.HandleControlEvent(&step));
    EXPECT_EQ(pa.GetValue(), 5.0);
}
} // namespace
