// Texts a person types into value fields, read by each row kind of the tables: bare and signed
// numbers, unit words, the rows' own value texts, delays in distance units, thresholds in volts,
// and texts no row can read.

#include "TableTreeFixture.h"

#include "params/ValueTextReader.h"
#include "params/tables/DelayText.h"

#include <cmath>

namespace qxtest {
namespace {

// Describes a parameter by type, range and step count alone. The default is the lower limit, and
// the remaining fields keep what ParamDesc gives them.
ParamDesc MakeTableDesc(int32_t type, double min, double max, int32_t steps)
{
    ParamDesc d;
    d.type = type;
    d.min = min;
    d.max = max;
    d.def = min;
    d.steps = steps;
    return d;
}

TEST_F(TableTree, TypedTextsReadByEachRowKind)
{
    // Distances turn into delay through the speed of sound, which depends on this temperature, so
    // it is pinned before any expected value is worked out.
    P("global\\Temp")->SetValueRaw(20.0, false);
    // At 20 degrees sound travels 331 + 0.61 * 20 = 343.2 metres per second, so one metre takes
    // about 2.914 ms.
    const double msPerMetre = 1000.0 / (331.0 + 0.61 * 20.0);
    // Expected values are in the unit the parameter stores, whatever was typed. For delays that is
    // milliseconds: "75 cm" is 0.75 * 2.914, about 2.185 ms, and "10 feet" is 3.048 m, about 8.88
    // ms. For thresholds it is dBu: "775 mV" is about 0.0045 dBu, while "0 V" has no logarithm and
    // is refused. A unit of another quantity, such as "-12 ms" for a gain, makes the whole text
    // unreadable instead of being dropped.
    const struct
    {
        const char* path;
        const char* typed;
        // When this is false the value beside it is only a filler and is not compared.
        bool read;
        double value;
    } cases[] = {
        // Output gain: type 14, shown "-20.0", "OFF" below -95.
        {"Output1\\outputGain", "-12", true, -12.0},
        {"Output1\\outputGain", "-12 dB", true, -12.0},
        {"Output1\\outputGain", " -12db ", true, -12.0},
        {"Output1\\outputGain", "+3", true, 3.0},
        {"Output1\\outputGain", "3.5", true, 3.5},
        {"Output1\\outputGain", "OFF", true, -100.0},
        {"Output1\\outputGain", "off", true, -100.0},
        {"Output1\\outputGain", "-oo", true, -100.0},
        {"Output1\\outputGain", "-inf dB", true, -100.0},
        {"Output1\\outputGain", "1.2k", false, 0.0},
        {"Output1\\outputGain", "-12 ms", false, 0.0},
        {"Output1\\outputGain", "1-2", false, 0.0},
        {"Output1\\outputGain", "abc", false, 0.0},
        {"Output1\\outputGain", "", false, 0.0},
        {"Output1\\outputGain", "1e3", false, 0.0},
        // Band gain without a format hook: shown "0.00 dB".
        {"InputA\\Band1Gain", "-6.5 dB", true, -6.5},
        // Frequencies: "%.0f Hz".
        {"InputA\\Band1Freq", "1.2k", true, 1200.0},
        {"InputA\\Band1Freq", "1.2 kHz", true, 1200.0},
        {"InputA\\Band1Freq", "1.2KHZ", true, 1200.0},
        {"InputA\\Band1Freq", "250 Hz", true, 250.0},
        {"InputA\\Band1Freq", "250", true, 250.0},
        {"InputA\\Band1Freq", "3 dB", false, 0.0},
        {"Output2\\lopassFreq", "2k", true, 2000.0},
        // Names of a list.
        {"InputA\\Band1Type", "peq", true, 2.0},
        {"InputA\\Band1Type", "HISLV", true, 1.0},
        {"InputA\\Band1Type", "3", true, 3.0},
        {"InputA\\Band1Type", "BANDPASS", false, 0.0},
        {"Output1\\hipassTypeQ", "butter 24 db", true, 16.0},
        {"Output1\\outputPolarity", "Inverted", true, 1.0},
        // Delays: shown in milliseconds (the default unit); any delay unit may be typed.
        {"Output1\\delayTime", "10 ms", true, 10.0},
        {"Output1\\delayTime", "10", true, 10.0},
        {"Output1\\delayTime", "-1.5ms", true, -1.5},
        {"Output1\\delayTime", "250 us", true, 0.25},
        {"Output1\\delayTime", "0.01 s", true, 10.0},
        {"Output1\\delayTime", "3.4 m", true, 3.4 * msPerMetre},
        {"Output1\\delayTime", "75 cm", true, 0.75 * msPerMetre},
        {"Output1\\delayTime", "10 feet", true, 10.0 / 3.2808 * msPerMetre},
        {"Output1\\delayTime", "24 inch", true, 2.0 / 3.2808 * msPerMetre},
        {"InputA\\delayTime", "1 m", true, msPerMetre},
        {"Output1\\delayTime", "3 dB", false, 0.0},
        {"Output1\\delayTime", "m", false, 0.0},
        // Thresholds: dBu.
        {"Output1\\limitThreshold", "6", true, 6.0},
        {"Output1\\limitThreshold", "6 dBu", true, 6.0},
        {"Output1\\limitThreshold", "0.775 V", true, 20.0 * std::log10(0.775 / 0.774597)},
        {"Output1\\limitThreshold", "775 mV", true, 20.0 * std::log10(0.775 / 0.774597)},
        {"Output1\\limitThreshold", "0 V", false, 0.0},
        {"Output1\\limitThreshold", "6 Hz", false, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " <- \"" + c.typed + "\"");
        double value = 0.0;
        // The path goes through "%s" because P() treats its first argument as a printf format. The
        // assertion stops at the first case whose readability is wrong, as its value would mean
        // nothing.
        ASSERT_EQ(qx::ReadTypedValue(P("%s", c.path), c.typed, &value), c.read);
        if (c.read)
        {
            // Unit conversions divide and take logarithms, so the results are compared with a
            // small tolerance instead of exactly.
            EXPECT_NEAR(value, c.value, 1e-9);
        }
    }
}

// The display units are changed here, and the same kind of bare number must then be read
// differently: "3.4" for a delay now means metres, where the default unit would make it
// milliseconds.
TEST_F(TableTree, ABareNumberIsInTheUnitTheRowIsShownIn)
{
    XParam* delay = P("Output1\\delayTime");
    XParam* threshold = P("Output1\\limitThreshold");
    P("global\\Temp")->SetValueRaw(20.0, false);
    P("global\\OutDelayUnits")->SetValueRaw(4.0, false);  // metres
    P("global\\ThresholdUnits")->SetValueRaw(1.0, false); // volts

    double value = 0.0;
    ASSERT_TRUE(qx::ReadTypedValue(delay, "3.4", &value));
    // 3.4 m at 343.2 metres per second is about 9.907 ms, so the stored value stays in
    // milliseconds even though the row is shown in metres.
    EXPECT_NEAR(value, 3.4 * 1000.0 / 343.2, 1e-9);
    ASSERT_TRUE(qx::ReadTypedValue(delay, "10 ms", &value)) << "other units still read";
    EXPECT_DOUBLE_EQ(value, 10.0);
    // What is entered shows again as typed.
    ASSERT_TRUE(qx::EnterTypedText(delay, "3.4 m"));
    EXPECT_STREQ(delay->GetValueText(), "3.4 m");

    ASSERT_TRUE(qx::ReadTypedValue(threshold, "1.2", &value));
    // 1.2 V against the 0.774597 V reference is about 3.80 dBu.
    EXPECT_NEAR(value, 20.0 * std::log10(1.2 / 0.774597), 1e-9);
    // 1.229 V is about 4.01 dBu. Entering it, unlike just reading it, settles on a value the
    // parameter can hold; 4.0 dBu is 1.2277 V, which shows as "1.228 V".
    ASSERT_TRUE(qx::EnterTypedText(threshold, "1.229 V"));
    EXPECT_STREQ(threshold->GetValueText(), "1.228 V") << "the nearest threshold the unit has";
}

TEST_F(TableTree, EnteringATypedTextGoesThroughTheEditPath)
{
    XParam* gain = P("Output1\\outputGain");
    CountingWatcher watcher;
    gain->AddWatcher(&watcher, 0, false);
    // Linking needs both the link from output 1 to output 2 and the global enable switch. Both are
    // set up before the edit, since the edit is what carries the value across.
    LinkOutputs(1, 2);
    P("QX1\\enableChannelLinking")->SetValueRaw(1.0, false);

    bool read = false;
    EXPECT_TRUE(qx::EnterTypedText(gain, "-12 dB", &read));
    EXPECT_TRUE(read);
    EXPECT_DOUBLE_EQ(gain->GetValue(), -12.0);
    // Exactly one notification is expected, with the code for an edit; a second one, or another
    // code, would fail the comparison. It is checked here, before the later entries can add more.
    EXPECT_EQ(watcher.codes, std::vector<int32_t>{PN_VALUE_EDITED});
    EXPECT_DOUBLE_EQ(P("Output2\\outputGain")->GetValue(), -12.0) << "the linked output follows an edit";

    // The value it already has: read, nothing changes.
    EXPECT_FALSE(qx::EnterTypedText(gain, "-12", &read));
    EXPECT_TRUE(read);
    // Beyond the range: limited.
    EXPECT_TRUE(qx::EnterTypedText(gain, "+40 dB", &read));
    // +40 is cut to the upper limit of 6, and going from -12 to 6 still counts as a change.
    EXPECT_DOUBLE_EQ(gain->GetValue(), 6.0);
    // Unreadable: nothing changes.
    EXPECT_FALSE(qx::EnterTypedText(gain, "loud", &read));
    EXPECT_FALSE(read);
    EXPECT_DOUBLE_EQ(gain->GetValue(), 6.0);

    // Text rows take their text.
    XParam* label = P("Output3\\label");
    EXPECT_TRUE(qx::EnterTypedText(label, "Sub", &read));
    EXPECT_TRUE(read);
    EXPECT_STREQ(label->GetValueText(), "Sub");
    // The comparison ignores case, so "sub" counts as the "Sub" already stored and is no change.
    EXPECT_FALSE(qx::EnterTypedText(label, "sub", &read));
    EXPECT_TRUE(read) << "the text it already has";
    // The watcher lives on this function's stack while the parameter lives until TearDown(), so it
    // has to be unhooked before the function returns.
    gain->RemoveWatcher(&watcher);
}

// Uses free-standing parameters instead of the tree's, so only the built-in type decides how a
// text is read.
TEST_F(TableTree, TypedTextsOnBuiltInKinds)
{
    // The stored range is 0 to 1 but people type percentages, so "25" with or without the sign
    // becomes 0.25.
    const ParamDesc percent = MakeTableDesc(PT_PERCENT, 0.0, 1.0, 101);
    const ParamDesc seconds = MakeTableDesc(PT_SECONDS, 0.0, 10.0, 1001);
    const ParamDesc hertz = MakeTableDesc(PT_FREQUENCY, 20.0, 20000.0, 1000);
    const ParamDesc onOff = MakeTableDesc(PT_SWITCH, 0.0, 1.0, 1);
    // A plain number has no unit, so "2.5 dB" and even "2.5k" are refused, although the same k
    // suffix is accepted for a frequency.
    const ParamDesc plain = MakeTableDesc(PT_NUMBER, 0.0, 10.0, 101);
    const struct
    {
        const ParamDesc* desc;
        const char* typed;
        bool read;
        double value;
    } cases[] = {
        {&percent, "25", true, 0.25},      {&percent, "25%", true, 0.25},    {&percent, "12.5 %", true, 0.125},
        {&seconds, "1.5 s", true, 1.5},    {&seconds, "250 ms", true, 0.25}, {&seconds, "2 Hz", false, 0.0},
        {&hertz, "1.5 kHz", true, 1500.0}, {&hertz, "1.5k", true, 1500.0},   {&onOff, "on", true, 1.0},
        {&onOff, "OFF", true, 0.0},        {&onOff, "1", true, 1.0},         {&plain, "2.5", true, 2.5},
        {&plain, "2.5 dB", false, 0.0},    {&plain, "2.5k", false, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        FloatParam p(c.desc);
        // No case expects -1, so a reader that reports success without storing a value is caught,
        // even where the right answer is 0.
        double value = -1.0;
        ASSERT_EQ(qx::ReadTypedValue(&p, c.typed, &value), c.read);
        if (c.read)
        {
            EXPECT_NEAR(value, c.value, 1e-9);
        }
    }
}

} // namespace
} // namespace qxtest
