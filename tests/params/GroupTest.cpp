// Parameter groups: tables, look-ups, change lists, watching, state stream, XML and A/B memories.

#include "ParamTestSupport.h"

#include "params/XParamGroup.h"
#include "runtime/XMessage.h"

#include <juce_core/juce_core.h>

#include <cmath>

using qxtest::MakeDesc;
using qxtest::RecordingWatcher;

namespace {
// Checks parameter groups built from one shared table, kTable, whose rows cover numbers, a switch,
// texts and a transient meter. Fill gives the parameters values other than their defaults, and the
// tests then move them through the byte stream, messages, XML or the A/B memories and compare.
// Transfer tests fill a source group and read into a second group built from the same table, so
// ids agree on both sides. Tests that look up registered paths use a prefix made from the test's
// name.
const char* ChoiceText(XParam*, double value, ParamUserWord)
{
    static const char* names[] = {"Low", "Mid", "High"};
    const int i = int(value);
    return (i >= 0 && i < 3) ? names[i] : "N/A";
}

// Only the first hook is set: it turns the values 0, 1 and 2 into Low, Mid and High.
const ParamHooks kChoiceHooks = {ChoiceText, 0, nullptr, 0, nullptr, nullptr, 0, nullptr, 0};

// Ids equal the entry positions, and the tests use one for the other, for example as index into
// the A/B memories. The all-zero row ends the table, so row 99 must never become a parameter.
// Inserting or reordering rows changes the expected counts and bytes below.
const ParamDesc kTable[] = {
    {0, "Gain", PT_LEVEL_DB, -15, 15, 0, 61, 0, nullptr},
    {1, "Freq", PT_FREQUENCY, 20, 20000, 1000, 513, 0, nullptr},
    {2, "Mode", PT_INTEGER, 0, 4, 1, 1, 0, nullptr},
    {3, "Bypass", PT_SWITCH, 0, 1, 0, 1, 0, nullptr},
    {4, "Label", PT_TEXT, 0, 1, 0, 1, 0, nullptr},
    {5, "Meter", PT_LEVEL_DB, -96, 0, -96, 100, PF_TRANSIENT, nullptr},
    {6, "Choice", PT_TEXT, 0, 2, 0, 3, 0, &kChoiceHooks},
    {7, "Delay", PT_MILLISECONDS, 0, 900, 0, 45001, 0, nullptr},
    {0, "", 0, 0, 0, 0, 0, 0, nullptr},
    {99, "AfterTheEnd", PT_NUMBER, 0, 1, 0, 1, 0, nullptr},
};

class GroupTest : public qxtest::ParamTest
{
protected:
    // Each test gets its own path prefix: the registry is process-wide.
    XString Prefix() const { return XString("G_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    // Every value differs from the default in kTable, so a value that was transferred can be told
    // from one that was merely reset. -7.5 fits a float exactly and can be compared as it is;
    // 1234.5678 does not.
    void Fill(XParamGroup& g)
    {
        g.FindParam(0)->SetValueRaw(-7.5, false);
        g.FindParam(1)->SetValueRaw(1234.5678, false);
        g.FindParam(2)->SetValueRaw(3, false);
        g.FindParam(3)->SetValueRaw(1, false);
        g.FindParam(4)->SetText("Left Top", false);
        g.FindParam(5)->SetValueRaw(-20, false);
        g.FindParam(6)->SetText("High", false);
        g.FindParam(7)->SetValueRaw(12.34, false);
    }
};

TEST_F(GroupTest, AddParamsBuildsRegistersAndStopsAtTheEmptyName)
{
    XParamGroup g(Prefix());
    g.AddParams(kTable, Prefix().c_str());
    ASSERT_EQ(g.GetParamCount(), 8);
    EXPECT_EQ(g.FindParam(99), nullptr);
    EXPECT_NE(dynamic_cast<StringParam*>(g.FindParam(4)), nullptr);
    EXPECT_NE(dynamic_cast<FloatParam*>(g.FindParam(3)), nullptr);
    // The table row says 1 step, but an integer parameter takes its steps from the range: 0 to 4
    // gives 5.
    EXPECT_EQ(g.FindParam(2)->GetNumSteps(), 5);
    // The look-up ignores case: the row is named "Freq".
    EXPECT_EQ(FindParam("%s\\freq", Prefix().c_str()), g.FindParam(1));
    int32_t id = 0;
    EXPECT_EQ(g.GetParamAt(7, &id), g.FindParam(7));
    EXPECT_EQ(id, 7);
    // Past the end, the id is overwritten with -1, so the 7 from the call before does not linger.
    EXPECT_EQ(g.GetParamAt(8, &id), nullptr);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(g.GetParamAt(-1), nullptr);
}

// The registry keeps the first owner of a path. The second group still gets all its parameters and
// finds them by id, but their paths stay empty.
TEST_F(GroupTest, SecondGroupWithTheSamePathsKeepsUnregisteredParameters)
{
    XParamGroup first(Prefix()), second(Prefix());
    first.AddParams(kTable, Prefix().c_str());
    second.AddParams(kTable, Prefix().c_str());
    ASSERT_EQ(second.GetParamCount(), 8);
    EXPECT_TRUE(second.FindParam(0)->GetPath().empty());
    EXPECT_EQ(FindParam("%s\\Gain", Prefix().c_str()), first.FindParam(0));
}

// "Band[3]Gain" with id 10 becomes Band1Gain, Band2Gain and Band3Gain with ids 10, 11 and 12. Rows
// that follow such a row must leave those ids free.
TEST_F(GroupTest, BracketRowsExpandIntoNumberedInstances)
{
    const ParamDesc table[] = {
        {10, "Band[3]Gain", PT_NUMBER, 0, 1, 0, 2, 0, nullptr},
        {0, "", 0, 0, 0, 0, 0, 0, nullptr},
    };
    XParamGroup g(Prefix());
    g.AddParams(table, Prefix().c_str());
    ASSERT_EQ(g.GetParamCount(), 3);
    EXPECT_EQ(FindParam("%s\\Band2Gain", Prefix().c_str()), g.FindParam(11));
    EXPECT_EQ(FindParam("%s\\Band3Gain", Prefix().c_str()), g.FindParam(12));
}

TEST_F(GroupTest, FindParamByNameUsesPathOrUnregisteredName)
{
    XParamGroup g(Prefix());
    g.AddParams(kTable, Prefix().c_str());
    const XString path = Prefix() + "\\MODE";
    EXPECT_EQ(g.FindParamByName(path.c_str()), g.FindParam(2));
    EXPECT_EQ(g.FindParamByName(path.c_str()), g.FindParam(2)); // cached
    EXPECT_EQ(g.FindParamByName("Nothing"), nullptr);

    XParamGroup loose("loose");
    loose.AddParams(kTable, "");
    // These parameters have no registered path, so the group compares the plain name, again
    // without regard to case.
    EXPECT_EQ(loose.FindParamByName("gain"), loose.FindParam(0));
}

TEST_F(GroupTest, CollectChangedSinceUsesUnsignedTimes)
{
    XParamGroup g(Prefix());
    g.AddParams(kTable, "");
    host.now = 100;
    g.FindParam(0)->SetValueRaw(1, false);
    host.now = 200;
    g.FindParam(3)->SetValueRaw(1, false);
    g.FindParam(1)->SetValueRaw(50, false);

    // Starts with a null entry to show that the call empties the list before filling it.
    XList<XParam*> changed{nullptr};
    g.CollectChangedSince(changed, 150, false);
    // Bypass was changed before Freq, but the list follows the group's order and not the order of
    // the changes.
    EXPECT_EQ(changed, (XList<XParam*>{g.FindParam(1), g.FindParam(3)})); // entry order
    g.CollectChangedSince(changed, 100, true);
    // Three parameters have been changed by now. Passing true brings in two more that were not
    // changed.
    EXPECT_EQ(changed.size(), 5u);
    g.CollectChangedSince(changed, 201, false);
    EXPECT_TRUE(changed.empty());

    host.now = 0xFFFFFFF0u; // near the tick counter's wrap
    g.FindParam(2)->SetValueRaw(2, false);
    g.CollectChangedSince(changed, 0xFFFFFF00u, false);
    // Times are compared as unsigned. Read as signed, 0xFFFFFF00 would be -256 and the changes
    // made at 200 would wrongly count as later.
    EXPECT_EQ(changed, XList<XParam*>{g.FindParam(2)});
}

TEST_F(GroupTest, WatchParamsByListOrAll)
{
    RecordingWatcher w, all; // outlive the group's parameters
    XParamGroup g(Prefix());
    g.AddParams(kTable, "");
    // -1 ends the list. The first notifications come in list order, 3 before 1, and not in group
    // order.
    const int32_t ids[] = {3, 42, 1, -1};
    g.WatchParams(ids, &w, int32_t(XFourCC("ccfg")));
    ASSERT_EQ(w.received.size(), 2u); // notified at once; unknown ids skipped
    EXPECT_EQ(w.received[0].param, g.FindParam(3));
    EXPECT_EQ(w.received[1].param, g.FindParam(1));
    EXPECT_EQ(w.received[0].key, int32_t(XFourCC("ccfg")));

    // A null list means all entries, the transient meter included.
    g.WatchParams(nullptr, &all, 0);
    EXPECT_EQ(all.received.size(), 8u);
}

// Flags without bit 4 leave the values alone. With it, each goes back to its table default: Gain
// to 0 and Mode to 1.
TEST_F(GroupTest, ResetParamsNeedsBitFour)
{
    XParamGroup g(Prefix());
    g.AddParams(kTable, "");
    Fill(g);
    g.ResetParams(2);
    EXPECT_EQ(g.FindParam(0)->GetValue(), -7.5);
    g.ResetParams(4);
    EXPECT_EQ(g.FindParam(0)->GetValue(), 0.0);
    EXPECT_EQ(g.FindParam(2)->GetValue(), 1.0);
}

TEST_F(GroupTest, StateStreamRoundTripsToSinglePrecision)
{
    XParamGroup source("src"), target("dst");
    source.AddParams(kTable, "");
    target.AddParams(kTable, "");
    Fill(source);
    // Reader and writer must be given the same flags, because they decide the layout of each
    // record.
    for (uint32_t flags : {uint32_t(PSF_VALUES), uint32_t(PSF_WITH_RANGE)})
    {
        XMessage message;
        ASSERT_EQ(source.WriteAllState(&message, flags), X_OK);
        EXPECT_EQ(message.FindInt32("version"), 0);
        ASSERT_EQ(target.ReadState(&message, flags), X_OK);
        for (int32_t id = 0; id < 8; ++id)
        {
            XParam* s = source.FindParam(id);
            XParam* t = target.FindParam(id);
            if (id == 5)
            {
                EXPECT_EQ(t->GetValue(), -96.0) << "transient parameters never travel";
            }
            else if (s->GetValueKind() == PVK_TEXT)
            {
                EXPECT_STREQ(XString(t->GetValueText()).c_str(), XString(s->GetValueText()).c_str()) << id;
            }
            else
            {
                // The stream carries 4-byte floats, so 1234.5678 arrives rounded. Both sides are
                // narrowed before comparing.
                EXPECT_EQ(float(t->GetValue()), float(s->GetValue())) << id;
            }
        }
        // Without this the second pass could succeed on values left by the first. The label is
        // emptied by its own call.
        target.ResetParams(4);
        target.FindParam(4)->SetText("", false);
    }
}

TEST_F(GroupTest, StateStreamLayout)
{
    XParamGroup g("layout");
    g.AddParams(kTable, "");
    Fill(g);
    XMessage none;
    // Flag 1 alone writes no bytes and still counts as success.
    EXPECT_EQ(g.WriteAllState(&none, 1), X_OK);
    EXPECT_FALSE(none.HasItem("serialMem"));

    // The transient id 5 and the unknown id 77 are left out, and the leading count says 2, not 4.
    const int32_t ids[] = {3, 5, 77, 4, -1};
    const XList<uint8_t> plain = g.WriteStateBytes(PSF_VALUES, ids);
    // count, then {named 0, id, flags, float} for Bypass and {named 0, id, flags, string} for Label.
    const XList<uint8_t> expected = {2, 0, 0, 0,                                  //
                                     0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0x80, 0x3F, //
                                     0, 4, 0, 0, 0, 4, 0, 0, 0, 8, 0, 'L',  'e',  'f', 't', ' ', 'T', 'o', 'p'};
    EXPECT_EQ(plain, expected);

    const int32_t one[] = {3, -1};
    const XList<uint8_t> ranged = g.WriteStateBytes(PSF_WITH_RANGE, one);
    // With the range, a record also holds a two-byte name length, the name and three 4-byte
    // numbers. The name starts at 4 + 1 + 4 + 4 + 2 = 15 and its six letters end before 21.
    ASSERT_EQ(ranged.size(), 4u + 1 + 4 + 4 + 2 + 6 + 4 + 4 + 4);
    EXPECT_EQ(XString(ranged.begin() + 15, ranged.begin() + 21), "Bypass");
}

TEST_F(GroupTest, DamagedStreamsStopKeepingWhatWasApplied)
{
    XParamGroup source("s"), target("t");
    source.AddParams(kTable, "");
    target.AddParams(kTable, "");
    Fill(source);
    const int32_t ids[] = {0, 2, 7, -1};
    // Three numeric records of 13 bytes follow the 4-byte count, 43 bytes in all. The cuts and
    // offsets below rely on that size.
    const XList<uint8_t> bytes = source.WriteStateBytes(PSF_VALUES, ids);

    // Cut inside the third record: the first two are applied, the third is not.
    EXPECT_EQ(target.ReadStateBytes(bytes.data(), bytes.size() - 2), X_FAILURE);
    EXPECT_EQ(target.FindParam(0)->GetValue(), -7.5);
    EXPECT_EQ(target.FindParam(2)->GetValue(), 3.0);
    EXPECT_EQ(target.FindParam(7)->GetValue(), 0.0);

    // An id the group does not have stops the stream there.
    XList<uint8_t> unknown = bytes;
    // The second record starts at 4 + 13 = 17, and its id follows one byte later.
    unknown[4 + 13 + 1] = 55; // id of the second record
    target.ResetParams(4);
    EXPECT_EQ(target.ReadStateBytes(unknown.data(), unknown.size()), X_FAILURE);
    EXPECT_EQ(target.FindParam(0)->GetValue(), -7.5);
    EXPECT_EQ(target.FindParam(2)->GetValue(), 1.0);
    // Record 7 is intact but comes after the unknown id. Reading does not skip ahead, so Delay
    // stays at its default.
    EXPECT_EQ(target.FindParam(7)->GetValue(), 0.0);

    // A count larger than the records ends at the end of the data; garbage never crashes.
    XList<uint8_t> counted = bytes;
    counted[0] = 200;
    // Running out of data exactly between two records is accepted, unlike a cut inside one. Two
    // bytes, in the next call, cannot even hold the count.
    EXPECT_EQ(target.ReadStateBytes(counted.data(), counted.size()), X_OK);
    EXPECT_EQ(target.ReadStateBytes(bytes.data(), 2), X_FAILURE);
    // Tries every shorter length, from 0 to 42. Results are ignored: each call only has to return
    // without reading past the end.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        target.ReadStateBytes(bytes.data(), cut);
}

// A parameter can be addressed by "pid" or by "path". The transient one is passed over without an
// error, and the entry after it is still applied. No byte stream is needed in the message.
TEST_F(GroupTest, ParamSubMessages)
{
    XParamGroup g("sub");
    g.AddParams(kTable, "");
    XMessage message;
    XMessage byId, byName, transient;
    byId.AddInt32("pid", 0);
    byId.AddFloat("value", 4.5f);
    byName.AddString("path", "Label");
    byName.AddString("value", "Stage");
    transient.AddInt32("pid", 5);
    transient.AddFloat("value", -3.0f);
    message.AddMessage("param", byId);
    message.AddMessage("param", transient);
    message.AddMessage("param", byName);
    EXPECT_EQ(g.ReadState(&message, PSF_VALUES), X_OK);
    EXPECT_EQ(g.FindParam(0)->GetValue(), 4.5);
    EXPECT_EQ(static_cast<StringParam*>(g.FindParam(4))->GetText(), "Stage");
    EXPECT_EQ(g.FindParam(5)->GetValue(), -96.0);
}

TEST_F(GroupTest, XmlRoundTripAndAttributes)
{
    XParamGroup source("xs"), target("xt");
    source.AddParams(kTable, "");
    target.AddParams(kTable, "");
    Fill(source);
    juce::XmlElement root("Qorvex");
    source.WriteXml(root);
    ASSERT_EQ(root.getNumChildElements(), 7); // the transient meter is left out

    const juce::XmlElement* gain = root.getChildElement(0);
    EXPECT_EQ(gain->getTagName(), "param");
    EXPECT_EQ(gain->getAttributeName(0), "name");
    EXPECT_EQ(gain->getStringAttribute("name"), "Gain");
    EXPECT_EQ(gain->getStringAttribute("pid"), "0");
    EXPECT_EQ(gain->getStringAttribute("val"), "-7.5");
    EXPECT_EQ(gain->getStringAttribute("min"), "-15");
    const juce::XmlElement* mode = root.getChildElement(2);
    EXPECT_EQ(mode->getStringAttribute("val"), "3");
    EXPECT_EQ(mode->getStringAttribute("max"), "4");
    const juce::XmlElement* label = root.getChildElement(4);
    EXPECT_EQ(label->getStringAttribute("valstr"), "Left Top");
    // Texts use "valstr" in place of "val", so a reader can tell the two kinds apart.
    EXPECT_FALSE(label->hasAttribute("val"));

    // Unknown ids and other tags are skipped; missing parameters keep their values.
    root.createNewChildElement("other")->setAttribute("pid", 0);
    auto* stray = root.createNewChildElement("param");
    stray->setAttribute("pid", 4242);
    stray->setAttribute("val", 1);
    // The meter was never written, so Delay, id 7, is the child at index 6.
    root.removeChildElement(root.getChildElement(6), true); // Delay
    // 99 is neither the default nor the source's value, so it proves that a missing element leaves
    // the parameter untouched.
    target.FindParam(7)->SetValueRaw(99, false);
    target.ReadXml(root);
    EXPECT_EQ(target.FindParam(0)->GetValue(), -7.5);
    // Compared as doubles: the XML text keeps the full value, where the byte stream would round it
    // to a float.
    EXPECT_EQ(target.FindParam(1)->GetValue(), source.FindParam(1)->GetValue());
    EXPECT_EQ(target.FindParam(2)->GetValue(), 3.0);
    EXPECT_EQ(target.FindParam(3)->GetValue(), 1.0);
    EXPECT_EQ(static_cast<StringParam*>(target.FindParam(4))->GetText(), "Left Top");
    EXPECT_EQ(static_cast<StringParam*>(target.FindParam(6))->GetText(), "High");
    EXPECT_EQ(target.FindParam(7)->GetValue(), 99.0);
}

class ABGroupTest : public GroupTest
{
};

TEST_F(ABGroupTest, SwitchingThereAndBackRestoresTheValues)
{
    const ParamDesc selectorDesc = MakeDesc(1, "ToolbarAB", PT_SWITCH, 0, 1, 0, 1);
    FloatParam selector(&selectorDesc);
    XABGroup g("ab");
    g.AddParams(kTable, "");
    // Called after AddParams, so that the memories get one slot for each of the 8 entries.
    g.SetABSelector(&selector);
    ASSERT_EQ(g.GetMemoryA().size(), 8u);

    Fill(g);
    g.FindParam(1)->SetValueRaw(1234.5678, false);
    std::vector<double> before;
    for (int32_t i = 0; i < g.GetParamCount(); ++i)
        before.push_back(g.GetParamAt(i)->GetValue());

    RecordingWatcher w;
    w.Watch(*g.FindParam(0), 0, false);
    selector.SetValue(1, true); // to B: memory B holds the defaults
    EXPECT_EQ(g.FindParam(0)->GetValue(), 0.0);
    EXPECT_EQ(w.Count(PN_VALUE_EDITED), 1);                                      // the edit path
    EXPECT_EQ(static_cast<StringParam*>(g.FindParam(4))->GetText(), "Left Top"); // texts stay
    // An edit made while B is active. Switching back to A must save it in B, and the last check of
    // the test finds it there.
    g.FindParam(0)->SetValueRaw(5, false);

    selector.SetValue(0, true); // back to A
    for (int32_t i = 0; i < g.GetParamCount(); ++i)
    {
        if (g.GetParamAt(i)->GetType() != PT_TEXT)
        {
            // The memories hold floats, so the values return rounded. Text entries are skipped
            // above because the memories do not carry them.
            EXPECT_EQ(float(g.GetParamAt(i)->GetValue()), float(before[size_t(i)])) << i;
        }
    }

    selector.SetValue(1, true);
    EXPECT_EQ(g.FindParam(0)->GetValue(), 5.0);
}

TEST_F(ABGroupTest, SelectorIsSetOnceAndMemoriesFollowEntries)
{
    const ParamDesc selectorDesc = MakeDesc(1, "sel", PT_SWITCH, 0, 1, 0, 1);
    FloatParam selector(&selectorDesc), other(&selectorDesc);
    XABGroup g("ab2");
    g.SetABSelector(nullptr);
    EXPECT_EQ(g.GetABSelector(), nullptr);
    g.AddParams(kTable, "");
    g.SetABSelector(&selector);
    // The first selector that is not null stays for good. A null one, as tried above, is ignored
    // and does not use up the chance.
    g.SetABSelector(&other);
    EXPECT_EQ(g.GetABSelector(), &selector);
    EXPECT_TRUE(selector.HasWatcher(&g, 0));

    Fill(g);
    g.CopyCurrentToMemories();
    EXPECT_EQ(g.GetMemoryA()[0], -7.5f);
    EXPECT_EQ(g.GetMemoryB()[0], -7.5f);
    // Fills both memories with the defaults but leaves the current values alone, so Gain itself
    // remains -7.5.
    g.ResetMemories();
    EXPECT_EQ(g.GetMemoryB()[0], 0.0f);
    EXPECT_EQ(g.GetMemoryA()[1], 1000.0f);

    // A group whose entries outgrew its memories does not swap.
    g.AddParam(new FloatParam(), -1, true);
    selector.SetValue(1, true);
    // There are now 9 entries for 8 memory slots, so the switch changes nothing. A swap would have
    // brought 0 from memory B.
    EXPECT_EQ(g.FindParam(0)->GetValue(), -7.5);
}

TEST_F(ABGroupTest, SelectorDestroyedFirst)
{
    const ParamDesc selectorDesc = MakeDesc(1, "sel", PT_SWITCH, 0, 1, 0, 1);
    // On the heap so that it can be destroyed before the group that watches it.
    auto* selector = new FloatParam(&selectorDesc);
    XABGroup g("ab3");
    g.AddParams(kTable, "");
    g.SetABSelector(selector);
    delete selector;
    // The group is told of the destruction and drops its pointer. Otherwise its own destructor,
    // which runs next, could reach into freed memory.
    EXPECT_EQ(g.GetABSelector(), nullptr);
}
} // namespace
