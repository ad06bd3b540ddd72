// The output table: ids, grids and texts, and the hooks that link outputs, couple crossover
// points, match the limiter to an amplifier and derive the display meters.

#include "TableTreeFixture.h"

#include "params/tables/AmplifierTable.h"
#include "params/tables/ParamTables.h"

#include <set>

using qxtest::TableTree;

namespace {

// Row pairs a parameter name, as it stands after the backslash in a path, with the id that this
// parameter must report.
struct Row
{
    std::string name;
    int32_t id;
};

// Returns 26 rows written out by hand plus 30 computed equaliser rows. Nothing here reads
// qx::kOutputTable, so a number changed there shows up as a mismatch instead of changing the
// expectation with it.
std::vector<Row> ExpectedOutputIds()
{
    std::vector<Row> rows{
        {"outputMeter", 0},      {"outputGuiMeter", 574}, {"source", 1},         {"label", 116},
        {"hipassTypeQ", 2},      {"hipassFreq", 3},       {"hipassBypass", 4},   {"lopassTypeQ", 5},
        {"lopassFreq", 6},       {"lopassBypass", 7},     {"linkedChannel", 11}, {"xoverDelayTime", 8},
        {"xoverDelayBypass", 9}, {"outputPolarity", 10},  {"ChEQBypass", 42},    {"delayTime", 43},
        {"delayBypass", 44},     {"gainReduction", 46},   {"outputGain", 51},    {"outputMute", 45},
        {"limitThreshold", 47},  {"limitRelease", 48},    {"limitBypass", 49},   {"OutChLimAmpIndex", 50},
        {"chFilterMode", 572},   {"chPeak", 573}};
    // Equaliser ids: 12 + 5 x field + band - 1 (Type, Gain, Freq, Q, Slope, Bypass).
    const char* fields[] = {"Type", "Gain", "Freq", "Q", "Slope", "Bypass"};
    // The ids of one field lie next to each other for all five bands. Freq (field 2) of band 3 is
    // 12 + 10 + 2 = 24, and the last one, Band5Bypass, is 12 + 25 + 4 = 41, right below ChEQBypass
    // at 42.
    for (int f = 0; f < 6; ++f)
        for (int n = 1; n <= 5; ++n)
        {
            const std::string band = (f == 5 ? "Band" : "band") + std::to_string(n);
            rows.push_back({band + fields[f], 12 + 5 * f + n - 1});
        }
    return rows;
}

} // namespace

TEST_F(TableTree, OutputIdsAreTheUnitsNumbers)
{
    const std::vector<Row> expected = ExpectedOutputIds();
    ASSERT_EQ(expected.size(), 56u);
    EXPECT_EQ(qx::TableRowCount(qx::kOutputTable), 56);
    for (int o = 1; o <= 6; ++o)
        for (const char* prefix : {"Output", "CompreOutputChannel"})
            for (const Row& row : expected)
            {
                XParam* param = ::FindParam("%s%d\\%s", prefix, o, row.name.c_str());
                ASSERT_NE(param, nullptr) << prefix << o << "\\" << row.name;
                EXPECT_EQ(param->GetId(), row.id) << row.name;
            }
    // A set drops repeated values, so 56 entries after 56 inserts prove that no two rows share an
    // id.
    std::set<int32_t> ids;
    for (int k = 0; k < 56; ++k)
        ids.insert(qx::kOutputTable[k].id);
    EXPECT_EQ(ids.size(), 56u);
    EXPECT_EQ(GetOutputChannelCount(), 6);
    EXPECT_EQ(GetOutputChannel(2)->GetName(), "Output3");
    EXPECT_EQ(GetCompareOutputChannel(5)->GetName(), "CompreOutputChannel6");
}

TEST_F(TableTree, OutputRangesDefaultsAndSteps)
{
    struct RangeCase
    {
        const char* name;
        int type;
        double min, max, def;
        // Counts positions, not the gaps between them: outputGain has 213 positions over 106 dB,
        // which makes 212 gaps of 0.5 dB on average. The rows of type 2 run from 0 to 1 and report
        // 1.
        int steps;
        uint32_t flags;
    };
    const RangeCase cases[] = {
        {"outputMeter", 14, -96, 0, -96, 1024, 0x1},
        {"outputGuiMeter", 14, -96, 0, -96, 1024, 0x1},
        {"source", 1, 0, 2, 0, 3, 0x80000},
        {"label", 1001, 0, 1, 0, 2, 0},
        {"hipassTypeQ", 1, 0, 17, 5, 18, 0x100000},
        {"hipassFreq", 9, 20, 20000, 120, 256, 0x100000},
        {"lopassFreq", 9, 20, 20000, 1000, 256, 0x100000},
        {"linkedChannel", 1, 0, 6, 0, 7, 0},
        {"xoverDelayTime", 5, 0, 20, 0, 1001, 0x100000},
        {"xoverDelayBypass", 2, 0, 1, 1, 1, 0x100000},
        {"outputPolarity", 1, 0, 1, 0, 2, 0x100000},
        {"band5Type", 1, 0, 6, 1, 7, 0x200000},
        {"band4Freq", 9, 20, 20000, 1600, 513, 0x200000},
        {"band2Q", 0, 0.4, 20, 0.7, 197, 0x200000},
        {"band3Q", 22, 0.4, 20, 0.7, 197, 0x200000},
        {"band1Slope", 1, 0, 1, 1, 2, 0x200000},
        {"band3Gain", 14, -15, 15, 0, 61, 0x200000},
        {"Band2Bypass", 2, 0, 1, 0, 1, 0x200000},
        {"delayTime", 5, -200, 680, 0, 44001, 0x400000},
        {"delayBypass", 2, 0, 1, 1, 1, 0x400000},
        {"gainReduction", 14, -30, 0, 0, 61, 0x1},
        {"outputGain", 14, -100, 6, -100, 213, 0x800000},
        {"outputMute", 2, 0, 1, 0, 1, 0x1},
        {"limitThreshold", 14, -9, 21, 21, 61, 0x800000},
        {"limitRelease", 5, 50, 300, 300, 991, 0x800000},
        {"limitBypass", 2, 0, 1, 1, 1, 0x800000},
        {"OutChLimAmpIndex", 1, -1, 31, -1, 33, 0x800000},
        {"chFilterMode", 1, 0, 7, 0, 8, 0},
        {"chPeak", 2, 0, 1, 0, 1, 0},
    };
    for (const RangeCase& c : cases)
    {
        XParam* p = P("Output4\\%s", c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetType(), c.type) << c.name;
        EXPECT_DOUBLE_EQ(p->GetMin(), c.min) << c.name;
        EXPECT_DOUBLE_EQ(p->GetMax(), c.max) << c.name;
        EXPECT_DOUBLE_EQ(p->GetDefault(), c.def) << c.name;
        EXPECT_EQ(p->GetNumSteps(), c.steps) << c.name;
        EXPECT_EQ(p->GetFlags(), c.flags) << c.name;
    }
    EXPECT_STREQ(P("Output4\\label")->GetValueText(), "");
    // Crossover frequencies are a linear grid and are not rounded.
    XParam* hp = P("Output1\\hipassFreq");
    // Position 0 is 20 Hz and position 255 is 20000 Hz, so one step is 19980 / 255 = 78.35 Hz and
    // position 1 lies at about 98.35 Hz.
    EXPECT_NEAR(hp->PositionToValue(1), 20.0 + 19980.0 / 255.0, 1e-3);
    // 1000.4 lies between position 12 (960.2 Hz) and position 13 (1038.6 Hz), so snapping to the
    // grid would change it.
    hp->SetValueRaw(1000.4, false);
    EXPECT_DOUBLE_EQ(hp->GetValue(), 1000.4);
}

TEST_F(TableTree, OutputValueTexts)
{
    struct TextCase
    {
        const char* name;
        double value;
        const char* text;
    };
    // Some values lie past the end of their range, which shows the placeholder text: source stops
    // at 2, outputPolarity at 1, band1Type at 6 and OutChLimAmpIndex at 31.
    const TextCase cases[] = {
        {"source", 0, "Input A"},
        {"source", 2, "Input A+B"},
        {"source", 3, "N/A"},
        {"hipassTypeQ", 0, "THRU"},
        {"hipassTypeQ", 4, "12 dB Q=0.7"},
        {"lopassTypeQ", 16, "Butter 24 dB"},
        {"lopassTypeQ", 17, "Linkw 24 dB"},
        {"outputPolarity", 1, "INVERTED"},
        {"outputPolarity", 2, "----"},
        {"band1Type", 5, "ALLPASS 1"},
        {"band1Type", 6, "ALLPASS 2"},
        {"band1Type", 7, "N/A"},
        {"band2Slope", 0, "6 dB/oct"},
        {"band2Freq", 400, "400 Hz"},
        {"hipassFreq", 1500, "1500 Hz"},
        {"outputGain", -100, "OFF"},
        {"outputGain", -95, "-95.0"},
        {"outputGain", 3.3, "3.3"},
        {"limitThreshold", 0, "0.00 dBu"},
        {"OutChLimAmpIndex", -1, "---"},
        {"OutChLimAmpIndex", 33, "---"},
        {"band3Q", 1.5, "1.50"},
    };
    for (const TextCase& c : cases)
        EXPECT_STREQ(P("Output2\\%s", c.name)->FormatValue(c.value), c.text) << c.name << " " << c.value;
    EXPECT_STREQ(P("Output2\\OutChLimAmpIndex")->FormatValue(3), qx::AmplifierName(3));
}

TEST_F(TableTree, ThresholdInVolts)
{
    // Value 1 switches the threshold text from dBu to volts; the values passed in below are still
    // dBu.
    P("global\\ThresholdUnits")->SetValueRaw(1, false);
    XParam* threshold = P("Output1\\limitThreshold");
    EXPECT_STREQ(threshold->FormatValue(0), "0.775 V");
    EXPECT_STREQ(threshold->FormatValue(-9), "0.275 V");
    // 21 dBu is 0.7746 V x 10^(21/20) = 8.691 V. The top of the range shows how exact the
    // reference is: a rounded 0.775 V would give 8.696 V here.
    EXPECT_STREQ(threshold->FormatValue(21), "8.691 V");
    EXPECT_STREQ(threshold->FormatValue(4), "1.228 V");
}

TEST_F(TableTree, OutputLinkCopy)
{
    P("QX1\\enableChannelLinking")->SetValueRaw(1, false);
    LinkOutputs(2, 3);
    EXPECT_TRUE(Edit(P("Output2\\band2Gain"), 4.5));
    EXPECT_EQ(P("Output3\\band2Gain")->GetValue(), 4.5);
    // The link is one way: Output3 does not name Output2.
    EXPECT_TRUE(Edit(P("Output3\\band2Gain"), -2.0));
    EXPECT_EQ(P("Output2\\band2Gain")->GetValue(), 4.5);

    // With shift held the edit stays on Output2, and Output3 keeps the -2.0 from its own edit.
    host.shift = true;
    EXPECT_TRUE(Edit(P("Output2\\band2Gain"), 1.0));
    EXPECT_EQ(P("Output3\\band2Gain")->GetValue(), -2.0);
    host.shift = false;

    P("QX1\\enableChannelLinking")->SetValueRaw(0, false);
    EXPECT_TRUE(Edit(P("Output2\\delayTime"), 8.0));
    EXPECT_EQ(P("Output3\\delayTime")->GetValue(), 0.0);
    // The switch has to be on again, or the routing and bypass checks below would pass without
    // showing that these fields are left out of the copy.
    P("QX1\\enableChannelLinking")->SetValueRaw(1, false);

    // Routing and the crossover bypasses are never copied; polarity is.
    EXPECT_TRUE(Edit(P("Output2\\source"), 1));
    EXPECT_EQ(P("Output3\\source")->GetValue(), 0.0);
    EXPECT_TRUE(Edit(P("Output2\\hipassBypass"), 1));
    EXPECT_EQ(P("Output3\\hipassBypass")->GetValue(), 0.0);
    EXPECT_TRUE(Edit(P("Output2\\outputPolarity"), 1));
    EXPECT_EQ(P("Output3\\outputPolarity")->GetValue(), 1.0);
}

// Mute turns the shift rule round: a plain edit stays on its output, and shift makes it reach the
// linked one.
TEST_F(TableTree, MuteLinksOnlyWithShift)
{
    P("QX1\\enableChannelLinking")->SetValueRaw(1, false);
    LinkOutputs(2, 3);
    EXPECT_TRUE(Edit(P("Output2\\outputMute"), 1));
    EXPECT_EQ(P("Output3\\outputMute")->GetValue(), 0.0);
    host.shift = true;
    // Output2 is still muted from the first step, so it is unmuted here to make the next edit a
    // real change.
    EXPECT_TRUE(Edit(P("Output2\\outputMute"), 0));
    EXPECT_TRUE(Edit(P("Output2\\outputMute"), 1));
    EXPECT_EQ(P("Output3\\outputMute")->GetValue(), 1.0);
}

TEST_F(TableTree, CrossoverCouplingSharesPointsWithNeighbours)
{
    P("QX1\\enableChannelLinking")->SetValueRaw(1, false);
    P("preset\\CurrentConfig")->SetValueRaw(1, false);

    struct CouplingCase
    {
        const char* what;
        int output;
        // Written to chFilterMode of the edited output. In these rows a mode of 3 or more ties the
        // high-pass to the output below, and 5 or more ties the low-pass to the output above.
        int mode;
        const char* edited;
        double value;
        const char* coupled; // null: no coupling
        // False where the coupling would need Output0 or Output7, which do not exist; the whole
        // edit is then refused and the old value stays.
        bool accepted;
    };
    const CouplingCase cases[] = {
        {"high-pass couples down", 3, 4, "hipassFreq", 1500, "Output2\\lopassFreq", true},
        {"role below 3 couples nothing", 3, 2, "hipassFreq", 900, nullptr, true},
        {"low-pass of a mid couples up", 2, 5, "lopassFreq", 2500, "Output3\\hipassFreq", true},
        {"high-pass of mode 5 couples down", 2, 5, "hipassTypeQ", 16, "Output1\\lopassTypeQ", true},
        {"low-pass below 5 stays", 4, 3, "lopassTypeQ", 3, nullptr, true},
        {"Output1 has no lower neighbour", 1, 3, "hipassFreq", 50, nullptr, false},
        {"Output6 has no upper neighbour", 6, 7, "lopassFreq", 9000, nullptr, false},
    };
    // The rows share one tree and run in order, so each starts from what the earlier ones left.
    // The third leaves 2500 in the low-pass of Output2, which the checks after the loop rely on.
    for (const CouplingCase& c : cases)
    {
        P("Output%d\\chFilterMode", c.output)->SetValueRaw(c.mode, false);
        XParam* edited = P("Output%d\\%s", c.output, c.edited);
        const double before = edited->GetValue();
        const double coupledBefore = c.coupled ? P("%s", c.coupled)->GetValue() : 0.0;
        EXPECT_EQ(Edit(edited, c.value), c.accepted) << c.what;
        EXPECT_EQ(edited->GetValue(), c.accepted ? c.value : before) << c.what;
        if (c.coupled)
        {
            // Without a different value beforehand, the next check would pass even if nothing had
            // been copied.
            EXPECT_NE(coupledBefore, c.value) << c.what;
            EXPECT_EQ(P("%s", c.coupled)->GetValue(), c.value) << c.what;
        }
    }

    // Free Configuration and a switched-off master switch couple nothing.
    P("Output3\\chFilterMode")->SetValueRaw(4, false);
    P("preset\\CurrentConfig")->SetValueRaw(4, false);
    EXPECT_TRUE(Edit(P("Output3\\hipassFreq"), 700));
    EXPECT_EQ(P("Output2\\lopassFreq")->GetValue(), 2500.0);
    P("preset\\CurrentConfig")->SetValueRaw(1, false);
    P("QX1\\enableChannelLinking")->SetValueRaw(0, false);
    EXPECT_TRUE(Edit(P("Output3\\hipassFreq"), 800));
    EXPECT_EQ(P("Output2\\lopassFreq")->GetValue(), 2500.0);
}

TEST_F(TableTree, AmplifierChoiceMovesTheThreshold)
{
    P("QX1\\enableChannelLinking")->SetValueRaw(1, false);
    LinkOutputs(1, 4);
    // Find two rows 9.7 dB apart, whatever the product data holds; otherwise use any two.
    int low = 0, high = 1;
    // Offsets are in hundredths of a dB, so 970 is 9.7 dB. The loops have no early exit, so the
    // last matching pair wins.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (qx::AmplifierOffset(b) - qx::AmplifierOffset(a) == 970)
                low = a, high = b;
    const double step = (qx::AmplifierOffset(high) - qx::AmplifierOffset(low)) / 100.0;

    XParam* amp = P("Output1\\OutChLimAmpIndex");
    XParam* threshold = P("Output1\\limitThreshold");
    threshold->SetValueRaw(0.0, false);
    // The raw write picks the starting amplifier without moving the threshold. The edit then moves
    // it from 0 by the offset difference, to 9.7 for the preferred pair.
    amp->SetValueRaw(low, false);
    EXPECT_TRUE(Edit(amp, high));
    EXPECT_NEAR(threshold->GetValue(), step, 1e-5);
    EXPECT_NEAR(P("Output4\\limitThreshold")->GetValue(), step, 1e-5);
    EXPECT_EQ(P("Output4\\OutChLimAmpIndex")->GetValue(), double(high));

    // Moving up from near the top stops at +21 dBu.
    threshold->SetValueRaw(20.0, false);
    // Going back to the lower row makes the next edit an upward move again. For the 9.7 dB pair it
    // would reach 29.7, past the maximum of 21.
    amp->SetValueRaw(low, false);
    EXPECT_TRUE(Edit(amp, high));
    EXPECT_EQ(threshold->GetValue(), 21.0);

    // Back down by the same step.
    threshold->SetValueRaw(5.0, false);
    // The amplifier is still the higher row from the last edit. For the 9.7 dB pair the result is
    // 5.0 - 9.7 = -4.7, above the minimum of -9, so the full step shows.
    EXPECT_TRUE(Edit(amp, low));
    EXPECT_NEAR(threshold->GetValue(), 5.0 - step, 1e-5);
}

TEST_F(TableTree, HandSetThresholdLeavesTheAmplifier)
{
    P("QX1\\enableChannelLinking")->SetValueRaw(1, false);
    LinkOutputs(5, 2);
    // Both outputs start at 7 because -1 is the default index; a reset could not be told from an
    // index that was never set.
    P("Output5\\OutChLimAmpIndex")->SetValueRaw(7, false);
    P("Output2\\OutChLimAmpIndex")->SetValueRaw(7, false);
    // A threshold set by hand no longer belongs to an amplifier, so the index drops to -1, and the
    // link carries both the level and the -1 to Output2.
    EXPECT_TRUE(Edit(P("Output5\\limitThreshold"), 10.0));
    EXPECT_EQ(P("Output5\\OutChLimAmpIndex")->GetValue(), -1.0);
    EXPECT_STREQ(P("Output5\\OutChLimAmpIndex")->GetValueText(), "---");
    EXPECT_EQ(P("Output2\\OutChLimAmpIndex")->GetValue(), -1.0);
    EXPECT_EQ(P("Output2\\limitThreshold")->GetValue(), 10.0);

    // A silent copy (change times off) just stores the value.
    XParam* threshold = P("Output6\\limitThreshold");
    P("Output6\\OutChLimAmpIndex")->SetValueRaw(4, false);
    threshold->TrackChanges(false);
    threshold->SetValue(3.0, true);
    threshold->TrackChanges(true);
    EXPECT_EQ(threshold->GetValue(), 3.0);
    EXPECT_EQ(P("Output6\\OutChLimAmpIndex")->GetValue(), 4.0);
}

TEST_F(TableTree, DerivedMeters)
{
    XParam* gui = P("Output3\\outputGuiMeter");
    qxtest::CountingWatcher watcher;
    gui->AddWatcher(&watcher, 0, false);
    P("Output3\\limitBypass")->SetValueRaw(0, false);
    P("Output3\\limitThreshold")->SetValueRaw(15, false);
    // With the limiter active the display meter is raised by the distance from the threshold to
    // its maximum: -20 + (21 - 15) = -14. With the limiter bypassed it shows the plain -20.
    P("Output3\\outputMeter")->SetValueRaw(-20, true);
    EXPECT_DOUBLE_EQ(gui->GetValue(), -14.0);
    EXPECT_FALSE(watcher.codes.empty()); // follows the meter it is derived from
    P("Output3\\limitBypass")->SetValueRaw(1, false);
    EXPECT_DOUBLE_EQ(gui->GetValue(), -20.0);
    // The watcher is a local variable whose address was handed to the parameter, so it is taken
    // off before the test body ends.
    gui->RemoveWatcher(&watcher);

    XParam* reduction = P("Output3\\gainReduction");
    // The -6 is not written again below. Mute or bypass alone makes the read give 0, which is why
    // the mute is lifted before the bypass is tried.
    reduction->SetValueRaw(-6, false);
    P("Output3\\limitBypass")->SetValueRaw(0, false);
    EXPECT_EQ(reduction->GetValue(), -6.0);
    P("Output3\\outputMute")->SetValueRaw(1, false);
    EXPECT_EQ(reduction->GetValue(), 0.0);
    P("Output3\\outputMute")->SetValueRaw(0, false);
    P("Output3\\limitBypass")->SetValueRaw(1, false);
    EXPECT_EQ(reduction->GetValue(), 0.0);
}

TEST_F(TableTree, OutputCompareCopyCarriesTheLabel)
{
    P("Output2\\label")->SetText("Hi L", false);
    P("Output2\\band1Gain")->SetValueRaw(2.0, false);
    // Index 1 is Output2. False copies the live output to its compare twin, and true copies back.
    CopyOutputCompare(1, false);
    EXPECT_STREQ(P("CompreOutputChannel2\\label")->GetValueText(), "Hi L");
    EXPECT_EQ(P("CompreOutputChannel2\\band1Gain")->GetValue(), 2.0);

    P("CompreOutputChannel2\\label")->SetText("Mid", false);
    CopyOutputCompare(1, true);
    EXPECT_STREQ(P("Output2\\label")->GetValueText(), "Mid");
}
