// The input table: ids the unit addresses, ranges and grids, value texts and the hooks that
// tie the two inputs and the graphic band switches together.

#include "TableTreeFixture.h"

#include "params/tables/ParamTables.h"

#include <cmath>
#include <set>

using qxtest::TableTree;

namespace {

// Compares the input table with independently written expectations, then edits parameters to check
// how the two inputs influence each other. Ids, ranges, texts and grids are read from a fresh
// tree. The later cases go through Edit, since link copies are made by hooks during a gesture, and
// they depend on shared state set beforehand: the configuration, the edit mode, the master linking
// switch and the Shift key. The 31 graphic band switches have no independent state; they are views
// of one bit mask per input. Compare copies use the same table but stay apart from the live inputs
// until they are copied explicitly.
struct Row
{
    std::string name;
    int32_t id;
};

// Every input name with its id, written from the numbering rules rather than copied from the table.
std::vector<Row> ExpectedInputIds()
{
    std::vector<Row> rows{{"inputMeter", 0}};
    const char* fields[] = {"Type", "Gain", "Freq", "Q", "Slope", "Bypass"}; // field numbers 0 ... 5
    // Ids run through all ten filters for one field before the next field starts: id = 10 * field
    // + filter + 1. HPFType is 1, Band3Freq is 20 + 3 + 1 = 24, and Band9Bypass is 50 + 9 + 1 =
    // 60, directly below PEQAllBypass at 61.
    for (int b = 0; b <= 9; ++b)
    {
        const std::string prefix = b == 0 ? "HPF" : "Band" + std::to_string(b);
        for (int f = 0; f < 6; ++f)
            rows.push_back({prefix + fields[f], 10 * f + b + 1});
    }
    rows.push_back({"PEQAllBypass", 61});
    for (int n = 1; n <= 31; ++n)
    {
        // Gains take 62 to 92 and have no leading zero in their names, unlike the bypass switches.
        rows.push_back({"GEQgain" + std::to_string(n), 61 + n});
        char name[16];
        std::snprintf(name, sizeof name, "GEQbypass%02d", n);
        // The switches have negative ids: as a signed number 0xFFFF0000 is -65536, so band 1 is
        // -65536 and band 31 is -65506, just before GEQBandBypassFlag at -65505.
        rows.push_back({name, int32_t(0xFFFF0000u + uint32_t(n - 1))});
    }
    for (const Row& r : std::vector<Row>{{"GEQBandBypass", 93},
                                         {"GEQAllBypass", 94},
                                         {"delayTime", 96},
                                         {"delayBypass", 97},
                                         {"PEQDrawEnable", 140},
                                         {"GEQBandBypassFlag", -65505}})
        rows.push_back(r);
    return rows;
}

} // namespace

TEST_F(TableTree, InputIdsAreTheUnitsNumbers)
{
    const std::vector<Row> expected = ExpectedInputIds();
    // 1 meter, 60 filter fields, 1 switch, 62 graphic band entries and 6 single rows. ASSERT,
    // because a wrong list would make all later comparisons pointless.
    ASSERT_EQ(expected.size(), 130u);
    EXPECT_EQ(qx::TableRowCount(qx::kInputTable), 130);
    // The compare copies must offer the same names and ids as the live inputs, so all four groups
    // are checked against one list.
    for (const char* group : {"InputA", "InputB", "CompreInputChannel1", "CompreInputChannel2"})
        for (const Row& row : expected)
        {
            XParam* param = ::FindParam("%s\\%s", group, row.name.c_str());
            ASSERT_NE(param, nullptr) << group << "\\" << row.name;
            EXPECT_EQ(param->GetId(), row.id) << row.name;
        }
    // Every expected name was found, so an equal count means that a group has no extra parameters.
    EXPECT_EQ(tree->Input(0).GetParamCount(), 130);
    EXPECT_EQ(GetCompareInputChannel(1)->GetParamCount(), 130);
    // No stray ids: the table holds exactly the expected set.
    std::set<int32_t> ids;
    // A set drops duplicates, so a size of 130 proves that no id is used twice. 95 and 98 are gaps
    // in the numbering and must stay unused.
    for (int k = 0; k < 130; ++k)
        ids.insert(qx::kInputTable[k].id);
    EXPECT_EQ(ids.size(), 130u);
    EXPECT_EQ(ids.count(95), 0u);
    EXPECT_EQ(ids.count(98), 0u);
}

// Expected properties of one input parameter, named without its group; steps of -1 skips the
// position count.
struct RangeCase
{
    const char* name;
    int type;
    double min, max, def;
    int steps;
    uint32_t flags;
};

TEST_F(TableTree, InputRangesDefaultsStepsAndFlags)
{
    // Steps are positions, so the spacing is the range divided by steps - 1: gains move by 30 / 60
    // = 0.5 dB, Q by 19.6 / 196 = 0.1 and the delay by 900 / 45000 = 0.02 ms. HPFType has equal
    // limits and thus a single position. The flags differ by section: 0x10000 for the filters,
    // 0x20000 for the graphic bands, 0x40000 for the delay.
    const RangeCase cases[] = {
        {"inputMeter", 14, -69, 0, -69, 9, 0x1},
        {"HPFType", 1, 4, 4, 4, 1, 0x10000},
        {"Band1Type", 1, 0, 4, 0, 5, 0x10000},
        {"Band9Type", 1, 0, 4, 1, 5, 0x10000},
        {"HPFFreq", 9, 20, 200, 20, 513, 0x10000},
        {"Band8Freq", 9, 20, 20000, 6400, 513, 0x10000},
        {"Band3Q", 0, 0.4, 20, 0.7, 197, 0x10000},
        {"Band1Slope", 1, 0, 1, 1, 2, 0x10000},
        {"Band2Slope", 1, 0, 1, 0, 2, 0x10000},
        {"Band5Gain", 14, -15, 15, 0, 61, 0x10000},
        {"HPFBypass", 2, 0, 1, 1, 1, 0x10000},
        {"Band4Bypass", 2, 0, 1, 0, 1, 0x10000},
        {"PEQAllBypass", 2, 0, 1, 0, 1, 0x10000},
        {"GEQgain31", 14, -15, 15, 0, 61, 0x20000},
        {"GEQbypass17", 2, 0, 1, 0, 1, 0x20000},
        {"GEQAllBypass", 2, 0, 1, 0, 1, 0x20000},
        {"delayTime", 5, -200, 700, 0, 45001, 0x40000},
        {"delayBypass", 2, 0, 1, 1, 1, 0x40000},
        {"PEQDrawEnable", 2, 0, 1, 1, 1, 0},
        {"GEQBandBypass", 1, 0, 2147483647, 0, -1, 0},
        {"GEQBandBypassFlag", 1, 0, 2147483647, 0, -1, 0},
    };
    for (const RangeCase& c : cases)
    {
        // InputB stands for both inputs here, as the same table describes them.
        XParam* p = P("InputB\\%s", c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetType(), c.type) << c.name;
        EXPECT_DOUBLE_EQ(p->GetMin(), c.min) << c.name;
        EXPECT_DOUBLE_EQ(p->GetMax(), c.max) << c.name;
        EXPECT_DOUBLE_EQ(p->GetDefault(), c.def) << c.name;
        if (c.steps >= 0) // the two masks have more positions than the step field holds
        {
            EXPECT_EQ(p->GetNumSteps(), c.steps) << c.name;
        }
        EXPECT_EQ(p->GetFlags(), c.flags) << c.name;
    }
    // Indexed by filter number, with the high-pass filter first. The current values are read,
    // which are still the defaults in an unedited tree.
    const double bandFreqs[] = {20, 100, 200, 400, 800, 1600, 2400, 3600, 6400, 8000};
    for (int b = 0; b <= 9; ++b)
    {
        const std::string prefix = b == 0 ? "HPF" : "Band" + std::to_string(b);
        EXPECT_DOUBLE_EQ(P("InputA\\%sFreq", prefix.c_str())->GetValue(), bandFreqs[b]) << prefix;
    }
}

TEST_F(TableTree, InputValueTexts)
{
    struct TextCase
    {
        const char* name;
        double value;
        const char* text;
    };
    // Values go straight to the formatter and may lie outside the range. Unknown types and slopes
    // read "N/A", and a meter value of -96, below the -69 minimum, reads "-oo dB". A gain at its
    // minimum still shows its number. The delay is in milliseconds because that is the default
    // unit.
    const TextCase cases[] = {
        {"HPFType", 4, "HIPASS"},         {"Band2Type", 0, "LOSLV"},        {"Band2Type", 1, "HISLV"},
        {"Band2Type", 2, "PEQ"},          {"Band2Type", 3, "LOPASS"},       {"Band2Type", 7, "N/A"},
        {"Band1Slope", 0, "6 dB/oct"},    {"Band1Slope", 1, "12 dB/oct"},   {"Band1Slope", 3, "N/A"},
        {"Band4Freq", 1000.4, "1000 Hz"}, {"Band4Freq", 20000, "20000 Hz"}, {"Band4Q", 0.7, "0.70"},
        {"inputMeter", -96, "-oo dB"},    {"Band5Gain", -15, "-15.00 dB"},  {"delayTime", 12.5, "12.50 ms"},
    };
    for (const TextCase& c : cases)
        EXPECT_STREQ(P("InputA\\%s", c.name)->FormatValue(c.value), c.text) << c.name << " " << c.value;
}

TEST_F(TableTree, FrequencyGridIsLogarithmicAndReadsWholeHertz)
{
    XParam* band = P("InputA\\Band1Freq");
    XParam* hpf = P("InputA\\HPFFreq");
    // The bottom of the grid is exact, but the other points come from a logarithmic formula and
    // are rounded before comparing.
    EXPECT_EQ(band->PositionToValue(0), 20.0);
    EXPECT_EQ(std::nearbyint(band->PositionToValue(512)), 20000.0);
    EXPECT_EQ(std::nearbyint(hpf->PositionToValue(512)), 200.0);
    EXPECT_EQ(std::nearbyint(band->PositionToValue(9999)), 20000.0); // beyond the grid: last point

    // Setting a position stores whole hertz, so this comparison is exact, whereas PositionToValue
    // returns the unrounded grid point.
    band->SetPosition(512);
    EXPECT_EQ(band->GetValue(), 20000.0);
    EXPECT_STREQ(band->GetValueText(), "20000 Hz");

    // Half way up the grid is the geometric middle of 20 Hz ... 20 kHz.
    EXPECT_NEAR(band->PositionToValue(256), std::sqrt(20.0 * 20000.0), 0.5);
    // Works only because grid points are not rounded: position 1 is 20 * 1000^(1/512), about 20.27
    // Hz, which as whole hertz would fall together with position 0.
    for (uint32_t p : {0u, 1u, 100u, 255u, 256u, 400u, 511u, 512u})
        EXPECT_EQ(band->ValueToPosition(band->PositionToValue(p)), p) << p;

    // Rounding happens on storing, even for raw writes, so the value and its text cannot disagree.
    band->SetValueRaw(1000.4, false);
    EXPECT_EQ(band->GetValue(), 1000.0);
    EXPECT_STREQ(band->GetValueText(), "1000 Hz");
    band->SetValueRaw(1000.5, false); // halves go to even
    EXPECT_EQ(band->GetValue(), 1000.0);
    band->SetValueRaw(1001.5, false);
    EXPECT_EQ(band->GetValue(), 1002.0);
}

TEST_F(TableTree, InputMeterHasNinePositions)
{
    XParam* meter = P("InputA\\inputMeter");
    // Nine positions give eight intervals: 69 / 8 = 8.625 dB.
    for (uint32_t p = 0; p < 9; ++p)
        EXPECT_NEAR(meter->PositionToValue(p), -69.0 + 8.625 * p, 1e-4) << p;
    // The meter hook keeps unit values inside the range.
    meter->SetValue(12.0, true);
    EXPECT_EQ(meter->GetValue(), 0.0);
}

TEST_F(TableTree, GraphicBandSwitchesAreBitsOfTheMask)
{
    XParam* mask = P("InputA\\GEQBandBypass");
    XParam* band5 = P("InputA\\GEQbypass05");
    // Sized once up front: the parameters keep pointers to the elements, and growing the vector
    // would move them.
    std::vector<qxtest::CountingWatcher> watchers(31);
    for (int n = 0; n < 31; ++n)
        P("InputA\\GEQbypass%02d", n + 1)->AddWatcher(&watchers[size_t(n)], 0, false);

    // Band n is bit n - 1, so band 5 sets 1 << 4 = 16.
    EXPECT_TRUE(Edit(band5, 1.0));
    EXPECT_EQ(mask->GetValue(), 16.0);
    EXPECT_EQ(band5->GetValue(), 1.0);
    EXPECT_EQ(P("InputA\\GEQbypass04")->GetValue(), 0.0);
    EXPECT_EQ(P("InputB\\GEQBandBypass")->GetValue(), 0.0); // inputs not linked in Free Configuration
    // Since all switches read the same mask, a change to one has to re-notify all 31, or displays
    // of the others could go stale.
    for (int n = 0; n < 31; ++n)
        EXPECT_FALSE(watchers[size_t(n)].codes.empty()) << "band " << n + 1 << " was not re-notified";

    // The mask drives the switches: a value from the unit shows on them at once.
    mask->SetValueRaw(double((1u << 30) | 1u), true);
    EXPECT_EQ(P("InputA\\GEQbypass01")->GetValue(), 1.0);
    EXPECT_EQ(P("InputA\\GEQbypass31")->GetValue(), 1.0);
    EXPECT_EQ(band5->GetValue(), 0.0);

    // The edit must act on the mask bit and not be skipped as unchanged. Clearing bit 30 leaves 1.
    Edit(P("InputA\\GEQbypass31"), 0.0); // the switch's own stored value is already 0
    EXPECT_EQ(mask->GetValue(), 1.0);
    // Detached before the vector is destroyed at the end of the test, while the tree still exists.
    for (int n = 0; n < 31; ++n)
        P("InputA\\GEQbypass%02d", n + 1)->RemoveWatcher(&watchers[size_t(n)]);
}

TEST_F(TableTree, GraphicBandSwitchFollowsPartnerAtGestureEnd)
{
    P("preset\\CurrentConfig")->SetValueRaw(0, false); // a configuration that links the inputs
    // Band 3 is bit 2, so both masks become 4. enableChannelLinking is still at its default of 0
    // here, so this copy does not depend on the master switch.
    EXPECT_TRUE(Edit(P("InputB\\GEQbypass03"), 1.0));
    EXPECT_EQ(P("InputB\\GEQBandBypass")->GetValue(), 4.0);
    EXPECT_EQ(P("InputA\\GEQBandBypass")->GetValue(), 4.0);

    // Per-parameter link copies even when the inputs are not linked.
    P("preset\\CurrentConfig")->SetValueRaw(2, false);
    XParam* band7 = P("InputA\\GEQbypass07");
    // OR keeps the flags from the table and adds 0x100, the per-parameter link.
    band7->SetFlags(band7->GetFlags() | 0x100);
    EXPECT_TRUE(Edit(band7, 1.0));
    // Bit 6 joins the 4 from the linked edit, so InputB ends at 68.
    EXPECT_EQ(P("InputB\\GEQBandBypass")->GetValue(), 4.0 + 64.0);
}

TEST_F(TableTree, InputLinkCopy)
{
    P("QX1\\enableChannelLinking")->SetValueRaw(1, false);
    P("preset\\CurrentConfig")->SetValueRaw(0, false);

    // One combination of the conditions that decide about a copy, with the expected outcome.
    struct LinkCase
    {
        const char* what;
        int config;
        int editMode;
        double linking;
        bool shift;
        uint32_t extraFlags;
        bool copied;
    };
    // Together the rows describe one rule. Shift prevents the copy in every case. Otherwise flag
    // 0x100 is enough by itself, and without it the configuration must link the inputs, the edit
    // mode must be 0 and the master switch must be on.
    const LinkCase cases[] = {
        {"linked configuration", 0, 0, 1, false, 0, true},
        {"Shift held", 0, 0, 1, true, 0, false},
        {"configuration 2 does not link", 2, 0, 1, false, 0, false},
        {"Full-Edit never links", 1, 1, 1, false, 0, false},
        {"master switch off", 0, 0, 0, false, 0, false},
        {"per-parameter link without linked inputs", 3, 0, 1, false, 0x100, true},
        {"per-parameter link overrides the master switch", 3, 0, 0, false, 0x100, true},
        {"per-parameter link still yields to Shift", 3, 0, 1, true, 0x100, false},
    };
    // Grows by 0.5 per case, from 1.5 to 5.0, so each edit is a real change, lies on the gain grid
    // and differs from what the partner already holds.
    double value = 1.0;
    for (const LinkCase& c : cases)
    {
        // Every condition is set again for each row, so no case depends on the one before it.
        P("preset\\CurrentConfig")->SetValueRaw(c.config, false);
        P("QX1_ZEBL\\globalEditMode")->SetValueRaw(c.editMode, false);
        P("QX1\\enableChannelLinking")->SetValueRaw(c.linking, false);
        host.shift = c.shift;
        XParam* edited = P("InputB\\Band3Gain");
        XParam* partner = P("InputA\\Band3Gain");
        // Replaces the whole flag word, which also removes a 0x100 left by an earlier row.
        edited->SetFlags(0x10000 | c.extraFlags);
        // Remembered because an uncopied partner keeps the value from the last copied case, not
        // its default.
        const double before = partner->GetValue();
        value += 0.5;
        EXPECT_TRUE(Edit(edited, value)) << c.what;
        EXPECT_EQ(edited->GetValue(), value) << c.what;
        EXPECT_EQ(partner->GetValue(), c.copied ? value : before) << c.what;
    }
}

TEST_F(TableTree, InputLinkCopyNotifiesPartnerAndTakesTheProgramPath)
{
    P("QX1\\enableChannelLinking")->SetValueRaw(1, false);
    P("preset\\CurrentConfig")->SetValueRaw(0, false);
    qxtest::CountingWatcher watcher;
    XParam* partner = P("InputA\\Band3Gain");
    partner->AddWatcher(&watcher, 0, false);
    EXPECT_TRUE(Edit(P("InputB\\Band3Gain"), 6.0));
    EXPECT_EQ(partner->GetValue(), 6.0);
    // Exactly one notification: a second one would mean that the partner's change had been
    // announced again, for example by a copy running back.
    ASSERT_EQ(watcher.codes.size(), 1u);
    EXPECT_EQ(watcher.codes[0], PN_VALUE_CHANGED);
    partner->RemoveWatcher(&watcher);

    // Every hooked input row copies, frequencies on their grid included.
    EXPECT_TRUE(Edit(P("InputA\\Band7Freq"), 5000.0));
    EXPECT_EQ(P("InputB\\Band7Freq")->GetValue(), 5000.0);
    EXPECT_TRUE(Edit(P("InputA\\delayTime"), 3.5));
    EXPECT_DOUBLE_EQ(P("InputB\\delayTime")->GetValue(), 3.5);

    // A compare copy is edited on its own: the live inputs never follow it.
    EXPECT_TRUE(Edit(P("CompreInputChannel1\\Band3Gain"), -4.0));
    EXPECT_EQ(P("InputB\\Band3Gain")->GetValue(), 6.0);
    EXPECT_EQ(P("InputA\\Band3Gain")->GetValue(), 6.0);
}

TEST_F(TableTree, DelayTextInEveryUnit)
{
    struct DelayCase
    {
        int unit;
        double celsius;
        double ms;
        const char* text;
    };
    // Distances depend on the speed of sound at the set temperature. At 20 degrees it is about 343
    // m/s, so 12.5 ms is 4.29 m, shown as 4.3 m, 429 cm, 14 feet or 169 inch. The last two rows
    // use colder air, where sound is slower and the same time gives a shorter distance.
    const DelayCase cases[] = {
        {0, 20, 12.5, "12.50 ms"}, {1, 20, 12.5, "12500 us"}, {2, 20, 12.5, "14 feet"},  {3, 20, 12.5, "169 inch"},
        {4, 20, 12.5, "4.3 m"},    {5, 20, 12.5, "429 cm"},   {2, 0, 100.0, "109 feet"}, {4, -20, 10.0, "3.2 m"},
    };
    XParam* delay = P("InputA\\delayTime");
    for (const DelayCase& c : cases)
    {
        P("global\\InDelayUnits")->SetValueRaw(c.unit, false);
        P("global\\Temp")->SetValueRaw(c.celsius, false);
        EXPECT_STREQ(delay->FormatValue(c.ms), c.text) << c.unit << " " << c.celsius;
    }
    // Each delay follows its own unit setting.
    P("global\\InDelayUnits")->SetValueRaw(0, false);
    P("global\\OutDelayUnits")->SetValueRaw(5, false);
    P("global\\XOverDelayUnits")->SetValueRaw(1, false);
    P("global\\Temp")->SetValueRaw(20, false);
    EXPECT_STREQ(delay->FormatValue(1.0), "1.00 ms");
    EXPECT_STREQ(P("Output2\\delayTime")->FormatValue(1.0), "34 cm");
    EXPECT_STREQ(P("Output2\\xoverDelayTime")->FormatValue(1.0), "1000 us");
}

TEST_F(TableTree, CompareCopyRoundTrip)
{
    P("InputA\\Band2Gain")->SetValueRaw(3.0, false);
    P("InputA\\GEQBandBypass")->SetValueRaw(5.0, false);
    XParam* locked = P("InputA\\Band2Q");
    // Sets flag 0x80 on a live parameter to show that the copy carries this flag along with the
    // values.
    locked->SetFlags(locked->GetFlags() | 0x80);
    // False copies from the live input to its compare copy, true copies back. Input 0 is InputA,
    // paired with CompreInputChannel1.
    CopyInputCompare(0, false);
    EXPECT_EQ(P("CompreInputChannel1\\Band2Gain")->GetValue(), 3.0);
    EXPECT_EQ(P("CompreInputChannel1\\GEQBandBypass")->GetValue(), 5.0);
    EXPECT_EQ(P("CompreInputChannel1\\Band2Q")->GetFlags() & 0x80, 0x80u);

    // The two sides now differ, so the copy back must replace the live 1 with -7.
    P("CompreInputChannel1\\Band2Gain")->SetValueRaw(-7.0, false);
    P("InputA\\Band2Gain")->SetValueRaw(1.0, false);
    const uint32_t before = P("InputA\\Band2Gain")->GetLastChangeTime();
    // Moves the clock on, so that a change time stamped during the copy would differ from the one
    // remembered.
    host.now += 1000;
    CopyInputCompare(0, true);
    EXPECT_EQ(P("InputA\\Band2Gain")->GetValue(), -7.0);
    EXPECT_EQ(P("InputA\\Band2Gain")->GetLastChangeTime(), before); // not sent back to the unit
}
