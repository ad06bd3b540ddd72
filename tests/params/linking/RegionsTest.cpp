/*
 * Checks how channel parameters are grouped into regions and how flag bits act on whole groups.
 * BuildRegions collects parameters by their region bit, and the result is compared with a list
 * worked out from the tables. Further tests cover the preset lock, which marks the members of all
 * regions, and the mask that locks the graphic equalizer bypass once all 31 bands are locked. The
 * last one copies values and flags between the live parameters and their compare set. The fixture
 * clears the regions first, so a test that needs them builds them itself.
 */
#include "LinkingFixture.h"

#include "params/linking/CopyCompare.h"
#include "params/linking/GeqFrontPanelMask.h"
#include "params/tables/ParamTables.h"

namespace qxtest {
namespace {

// A region entry reduced to path and id. The two operators let whole vectors be compared and let a
// failed check print readable entries.
struct Member
{
    XString path;
    int32_t id;
    bool operator==(const Member& o) const { return path == o.path && id == o.id; }
};

std::ostream& operator<<(std::ostream& os, const Member& m) { return os << m.path << " #" << m.id; }

// The members of a region worked out from the tables alone.
std::vector<Member> ExpectedMembers(uint32_t bit)
{
    std::vector<Member> members;
    // Ids run on across channels: each table id is raised by the sizes of all channel tables
    // before it. An Output2 row gets its own id plus twice kInputParamCount plus once
    // kOutputParamCount.
    int32_t offset = 0;
    for (const char* input : {"InputA", "InputB"})
    {
        for (int r = 0; r < qx::kInputParamCount; ++r)
            if (qx::kInputTable[r].flags & bit)
                members.push_back({XString(input) + "\\" + qx::kInputTable[r].name, qx::kInputTable[r].id + offset});
        // Grows by the full table size, not by the number of matches, so ids stay the same
        // whichever region is asked for.
        offset += qx::kInputParamCount;
    }
    for (int n = 1; n <= 6; ++n)
    {
        for (int r = 0; r < qx::kOutputParamCount; ++r)
            if (qx::kOutputTable[r].flags & bit)
                members.push_back(
                    {"Output" + std::to_string(n) + "\\" + qx::kOutputTable[r].name, qx::kOutputTable[r].id + offset});
        offset += qx::kOutputParamCount;
    }
    return members;
}

TEST_F(LinkingTree, RegionsHoldTheirParametersInChannelOrder)
{
    ASSERT_TRUE(BuildRegions());
    // A second build is refused while the regions exist.
    EXPECT_FALSE(BuildRegions());
    RegionsManager& regions = RegionsManager::Instance();
    // The position in these three lists is the region number r. It selects the bit 0x10000 << r
    // and the switch ids, so the lists must stay in step.
    const char* names[8] = {"Input Parametric Equalizer / High-Pass Filter",
                            "Input Graphic Equalizer",
                            "Input Delay",
                            "Routing",
                            "Crossover",
                            "Output EQ",
                            "Output Delay",
                            "Limiters and Levels"};
    const char* lockNames[8] = {"PEQLock",       "GEQLock",       "InDelayLock",      "RoutingLock",
                                "CrossoverLock", "ChannelEQLock", "ChannelDelayLock", "OutputLevelLock"};
    const char* visibleNames[8] = {"PEQVisible",       "GEQVisible",       "InDelayVisible",      "RoutingVisible",
                                   "CrossoverVisible", "ChannelEQVisible", "ChannelDelayVisible", "OutputLevelVisible"};
    ASSERT_EQ(regions.GetRegionCount(), 8);
    for (int r = 0; r < 8; ++r)
    {
        RegionsManager::Region* region = regions.GetRegion(r);
        EXPECT_EQ(region->GetName(), names[r]);
        EXPECT_EQ(region->GetLockParam(), P("theRegions\\%s", lockNames[r]));
        EXPECT_EQ(region->GetVisibleParam(), P("theRegions\\%s", visibleNames[r]));
        EXPECT_EQ(region->GetLockParam()->GetValue(), 0.0);
        EXPECT_EQ(region->GetVisibleParam()->GetValue(), 1.0);
        // Lock and visible switches alternate: region 0 has ids 0 and 1, region 7 has 14 and 15.
        // The separate limiter lock follows as 16.
        EXPECT_EQ(region->GetLockParam()->GetId(), 2 * r);
        EXPECT_EQ(region->GetVisibleParam()->GetId(), 2 * r + 1);

        std::vector<Member> actual;
        for (const ParamRec& entry : region->GetGroup().GetEntries())
        {
            // A region refers to parameters that belong to the channels, so it must not own them.
            EXPECT_FALSE(entry.owned);
            actual.push_back({entry.param->GetPath(), entry.id});
        }
        EXPECT_EQ(actual, ExpectedMembers(0x10000u << r)) << names[r];
        // Guards against a region where the actual and the expected list match because both are
        // empty.
        EXPECT_FALSE(actual.empty());
    }
    EXPECT_EQ(P("theRegions\\OutputLimiterLock")->GetId(), 16);
    EXPECT_EQ(P("theRegions\\OutputLimiterLock")->GetValue(), 0.0);
    EXPECT_EQ(FindGroup("theRegions"), regions.GetSwitchGroup());
}

TEST_F(LinkingTree, RegionWithoutParametersIsNotMade)
{
    // 0x40000 is 0x10000 << 2, the bit of "Input Delay". It is cleared on the parameters before
    // the build, which therefore has to read their flags and not the tables.
    for (auto& input : inputs)
        for (const ParamRec& entry : input->GetEntries())
            entry.param->SetFlags(entry.param->GetFlags() & ~0x40000u);
    ASSERT_TRUE(BuildRegions());
    EXPECT_EQ(RegionsManager::Instance().GetRegionCount(), 7);
    EXPECT_EQ(RegionsManager::Instance().FindRegion("Input Delay"), nullptr);
    EXPECT_NE(RegionsManager::Instance().FindRegion("Output Delay"), nullptr);
}

TEST_F(LinkingTree, PresetLockMarksEveryRegionParameter)
{
    ASSERT_TRUE(BuildRegions());
    CountingWatcher watcher;
    XParam* gain = P("Output3\\outputGain");
    gain->AddWatcher(&watcher, 0, false);

    // The preset's 0x4 flag turns into lock mode 1 as soon as preset 1 becomes current; the ASSERT
    // below makes sure of that before the lock is applied.
    tablesHost.presets[1] = {"Locked", 0x4};
    P("QX1_ZEBL\\CurrentPreset")->SetValueRaw(1, false);
    ASSERT_EQ(P("QX1\\currentPresetLockMode")->GetValue(), 1.0);
    RegionsManager::Instance().ApplyPresetLock();
    for (int r = 0; r < RegionsManager::Instance().GetRegionCount(); ++r)
        for (const ParamRec& entry : RegionsManager::Instance().GetRegion(r)->GetGroup().GetEntries())
            EXPECT_NE(entry.param->GetFlags() & 0x200u, 0u) << entry.param->GetPath();
    EXPECT_EQ(P("Output3\\label")->GetFlags() & 0x200u, 0u); // in no region
    EXPECT_NE(std::find(watcher.codes.begin(), watcher.codes.end(), PN_STATE_CHANGED), watcher.codes.end());

    tablesHost.presets[1] = {"Open", 0};
    // The preset number has not changed, so the lock state has to be read afresh for the bits to
    // be taken away.
    RegionsManager::Instance().ApplyPresetLock();
    EXPECT_EQ(gain->GetFlags() & 0x200u, 0u);
    EXPECT_EQ(P("InputB\\HPFFreq")->GetFlags() & 0x200u, 0u);
    // The watcher is a local object and must be detached before it goes out of scope, as the
    // parameter lives on.
    gain->RemoveWatcher(&watcher);
}

TEST_F(LinkingTree, AllBandSwitchesLockedLockTheGraphicBypass)
{
    // Has to exist before the flags change, since it follows those changes to keep the mask and
    // the bypass up to date.
    qx::GeqFrontPanelMask mask;
    XParam* bypassB = P("InputB\\GEQBandBypass");
    for (int n = 1; n <= 31; ++n)
    {
        // Tested before band n is locked, so even in the last round, with 30 bands locked, the
        // bypass must still be free.
        EXPECT_EQ(bypassB->GetFlags() & 0x80u, 0u) << n;
        XParam* band = P("InputB\\GEQbypass%02d", n);
        band->SetFlags(band->GetFlags() | 0x80);
    }
    // 31 bits set: 2^31 - 1 = 2147483647, one bit for each band.
    EXPECT_EQ(P("InputB\\GEQBandBypassFlag")->GetValue(), 2147483647.0);
    EXPECT_NE(bypassB->GetFlags() & 0x80u, 0u);
    EXPECT_EQ(P("InputA\\GEQBandBypass")->GetFlags() & 0x80u, 0u);
    EXPECT_EQ(P("InputA\\GEQBandBypassFlag")->GetValue(), 0.0);

    XParam* band17 = P("InputB\\GEQbypass17");
    band17->SetFlags(band17->GetFlags() & ~0x80u);
    // Band n is bit n - 1, so freeing band 17 clears bit 16 and leaves 0x7FFEFFFF. One free band
    // is enough to release the bypass.
    EXPECT_EQ(P("InputB\\GEQBandBypassFlag")->GetValue(), double(0x7FFFFFFF & ~(1u << 16)));
    EXPECT_EQ(bypassB->GetFlags() & 0x80u, 0u);
    // Refused: there is no InputC, and the index counts from 0, so 30 is the last band.
    EXPECT_FALSE(qx::UpdateGeqFrontPanelBit("InputC", 0));
    EXPECT_FALSE(qx::UpdateGeqFrontPanelBit("InputA", 31));
}

TEST_F(LinkingTree, CompareCopyCarriesValuesAndFlagsBothWays)
{
    XParam* liveGain = P("InputA\\Band2Gain");
    XParam* liveLabel = P("Output2\\label");
    XParam* liveColour = P("preset\\ColorChan3");
    XParam* compareColour = P("presetComapreMode\\ColorChan3");
    liveGain->SetValueRaw(4.5, false);
    liveGain->SetFlags(0x40);
    liveLabel->SetValueFromText("Mids", false);
    liveColour->SetValueRaw(5, false);
    liveColour->SetFlags(0x80);

    // false copies from live to compare, true copies back. InputA pairs with CompreInputChannel1,
    // Output2 with CompreOutputChannel2.
    CopyCompare(false);
    EXPECT_EQ(P("CompreInputChannel1\\Band2Gain")->GetValue(), 4.5);
    EXPECT_EQ(P("CompreInputChannel1\\Band2Gain")->GetFlags() & 0x40u, 0x40u);
    EXPECT_STREQ(P("CompreOutputChannel2\\label")->GetValueText(), "Mids");
    EXPECT_EQ(compareColour->GetValue(), 5.0);
    EXPECT_EQ(compareColour->GetFlags(), 0x80u);

    // Moves the live side away from the stored 4.5 and 5, so the copy back has something to
    // restore.
    liveGain->SetValueRaw(-3, false);
    liveColour->SetValueRaw(1, false);
    CountingWatcher watcher;
    liveColour->AddWatcher(&watcher, 0, false);
    const uint32_t changed = liveColour->GetLastChangeTime();
    // Moves the clock on, so a change time written by the copy would differ from the one noted
    // above.
    host.now += 500;
    CopyCompare(true);
    EXPECT_EQ(liveGain->GetValue(), 4.5);
    EXPECT_EQ(liveColour->GetValue(), 5.0);
    EXPECT_TRUE(watcher.codes.empty()); // the live side is written silently
    EXPECT_EQ(liveColour->GetLastChangeTime(), changed);
    EXPECT_TRUE(liveColour->IsTrackingChanges());
    liveColour->RemoveWatcher(&watcher);
}

} // namespace
} // namespace qxtest
