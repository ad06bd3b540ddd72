/*
 * Groups channel parameters into regions by their flag bits, so that a region can be handled as a
 * unit. BuildRegions creates the lock and visible switches, walks the inputs and then the outputs
 * to fill one group per region, and gives the non-empty groups to the RegionsManager singleton.
 * The presence of the switch group marks the regions as built. ApplyPresetLock then carries the
 * preset lock mode to the parameters of the regions.
 */
#include "params/linking/RegionsManager.h"

#include "params/ParamDesc.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"

#include <array>
#include <cstdio>

namespace qx {

// The position r of a row fixes its switch ids: "Routing" is row 3, so its lock has id 6 and its
// visible switch id 7. Reordering the rows renumbers the switches.
const RegionRow kRegionRows[kRegionCount] = {
    {"Input Parametric Equalizer / High-Pass Filter", "PEQLock", "PEQVisible", 0x10000},
    {"Input Graphic Equalizer", "GEQLock", "GEQVisible", 0x20000},
    {"Input Delay", "InDelayLock", "InDelayVisible", 0x40000},
    {"Routing", "RoutingLock", "RoutingVisible", 0x80000},
    {"Crossover", "CrossoverLock", "CrossoverVisible", 0x100000},
    {"Output EQ", "ChannelEQLock", "ChannelEQVisible", 0x200000},
    {"Output Delay", "ChannelDelayLock", "ChannelDelayVisible", 0x400000},
    {"Limiters and Levels", "OutputLevelLock", "OutputLevelVisible", 0x800000},
};

namespace {

ParamDesc SwitchRow(int32_t id, const char* name, double def)
{
    ParamDesc row;
    row.id = id;
    // Bounded by the size of the name field; a longer name would be cut off.
    std::snprintf(row.name, sizeof row.name, "%s", name);
    row.type = PT_INTEGER;
    row.min = 0.0;
    row.max = 1.0;
    row.def = def;
    row.steps = 2;
    row.flags = 0;
    return row;
}

// Lock and visible switch of every region (ids 2r and 2r + 1), then the limiter lock that
// belongs to no region, then the end row.
std::array<ParamDesc, 2 * kRegionCount + 2> SwitchTable()
{
    // With eight regions this makes 18 rows: ids 0 to 15 for the region switches, id 16 for the
    // limiter lock, and the end row.
    std::array<ParamDesc, 2 * kRegionCount + 2> table{};
    for (int r = 0; r < kRegionCount; ++r)
    {
        table[size_t(2 * r)] = SwitchRow(2 * r, kRegionRows[r].lockName, 0.0);
        table[size_t(2 * r + 1)] = SwitchRow(2 * r + 1, kRegionRows[r].visibleName, 1.0);
    }
    table[2 * kRegionCount] = SwitchRow(2 * kRegionCount, "OutputLimiterLock", 0.0);
    return table; // the last row stays unnamed
}

} // namespace
} // namespace qx

RegionsManager::Region::Region(const XString& name, std::unique_ptr<XParamGroup> group, XParam* visible, XParam* lock)
    : name_(name), group_(std::move(group)), visible_(visible), lock_(lock)
{
}

// Sets or clears the preset lock bit according to currentPresetLockMode: 1 locks, while another
// value or a missing parameter unlocks. The other flag bits are kept, and the notification goes
// out even when the bit did not change.
void RegionsManager::Region::ApplyPresetLock()
{
    XParam* lockMode = qx::FindAppParam(qx::AppId::currentPresetLockMode);
    const bool locked = lockMode != nullptr && lockMode->GetValue() == 1.0;
    for (const ParamRec& entry : group_->GetEntries())
    {
        if (entry.param == nullptr)
            continue;
        const uint32_t flags = entry.param->GetFlags();
        entry.param->SetFlags(locked ? (flags | qx::kPresetLockedFlag) : (flags & ~qx::kPresetLockedFlag));
        entry.param->Notify(PN_STATE_CHANGED);
    }
}

RegionsManager& RegionsManager::Instance()
{
    static RegionsManager manager;
    return manager;
}

// Takes ownership; a null region is ignored, which lets the loops over the list do without a null
// test.
void RegionsManager::Append(std::unique_ptr<Region> region)
{
    if (region)
        regions_.push_back(std::move(region));
}

// Index in the list of appended regions, which can differ from the row in kRegionRows because
// BuildRegions leaves out empty regions. If no parameter had the bit 0x10000, index 0 would be
// "Input Graphic Equalizer".
RegionsManager::Region* RegionsManager::GetRegion(int index) const
{
    return index >= 0 && index < GetRegionCount() ? regions_[size_t(index)].get() : nullptr;
}

RegionsManager::Region* RegionsManager::FindRegion(const XString& name) const
{
    for (const auto& region : regions_)
        if (region->GetName() == name)
            return region.get();
    return nullptr;
}

void RegionsManager::SetSwitchGroup(std::unique_ptr<XParamGroup> group) { switches_ = std::move(group); }

void RegionsManager::ApplyPresetLock()
{
    for (const auto& region : regions_)
        region->ApplyPresetLock();
}

void RegionsManager::Clear()
{
    // The regions go first because they hold pointers to switches that belong to the group
    // released next.
    regions_.clear();
    switches_.reset();
}

bool BuildRegions()
{
    RegionsManager& manager = RegionsManager::Instance();
    // A second call changes nothing while the switch group is in place.
    if (manager.GetSwitchGroup() != nullptr)
        return false;

    // Filled on the first build and reused if the regions are built again.
    static const auto kSwitchTable = qx::SwitchTable();
    auto switches = std::make_unique<XParamGroup>("theRegions");
    switches->AddParams(kSwitchTable.data(), "theRegions");
    RegisterGroup(switches.get(), "theRegions");

    std::array<std::unique_ptr<XParamGroup>, qx::kRegionCount> groups;
    for (auto& group : groups)
        group = std::make_unique<XParamGroup>(XString());

    // Shifts the ids of later channels, since one region collects parameters from several
    // channels. If the first channel has a count of 100, its id 5 stays 5 and id 5 of the second
    // channel becomes 105.
    int32_t offset = 0;
    auto walk = [&](XParamGroup* channel) {
        if (channel == nullptr)
            return;
        for (const ParamRec& entry : channel->GetEntries())
        {
            if (entry.param == nullptr)
                continue;
            const uint32_t flags = entry.param->GetFlags();
            // The loop does not stop at the first match: flags containing 0x30000 put the
            // parameter into both regions 0 and 1.
            for (int r = 0; r < qx::kRegionCount; ++r)
                if ((flags & qx::kRegionRows[r].flagBit) != 0)
                    groups[size_t(r)]->AddParam(entry.param, entry.id + offset, false);
        }
        offset += channel->GetParamCount();
    };
    for (int i = 0; i < GetInputChannelCount(); ++i)
        walk(GetInputChannel(i));
    for (int i = 0; i < GetOutputChannelCount(); ++i)
        walk(GetOutputChannel(i));

    for (int r = 0; r < qx::kRegionCount; ++r)
    {
        if (groups[size_t(r)]->GetParamCount() == 0)
            continue; // an empty group is dropped here
        // The lookups have to happen before switches is moved to the manager below. The pointers
        // stay good after that, as the move hands over the group without relocating it.
        XParam* visible = switches->FindParam(2 * r + 1);
        XParam* lock = switches->FindParam(2 * r);
        manager.Append(std::make_unique<RegionsManager::Region>(qx::kRegionRows[r].name, std::move(groups[size_t(r)]),
                                                                visible, lock));
    }
    manager.SetSwitchGroup(std::move(switches));
    return true;
}
