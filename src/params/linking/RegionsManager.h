#pragma once
// Front-panel regions: the blocks of the signal chain whose parameters the unit's own front
// panel can hide or lock as a whole. Built once at start-up, after the channel groups, and
// kept until the end of the program.

#include "params/XParamGroup.h"
#include "runtime/XTypes.h"

#include <memory>

namespace qx {

/** One row of the regions table. */
struct RegionRow
{
    const char* name;     // shown in the front-panel access window
    const char* lockName; // parameter "theRegions\<lockName>"
    const char* visibleName;
    uint32_t flagBit; // region membership bit of the channel parameters
};

constexpr int kRegionCount = 8;
extern const RegionRow kRegionRows[kRegionCount];

/** Flag set on a region's parameters while the current unit preset is locked. */
constexpr uint32_t kPresetLockedFlag = 0x200;

} // namespace qx

class RegionsManager
{
public:
    /** A region: its name, its parameters (not owned by its group), its visible and lock switches. */
    class Region
    {
    public:
        Region(const XString& name, std::unique_ptr<XParamGroup> group, XParam* visible, XParam* lock);

        const XString& GetName() const { return name_; }
        XParamGroup& GetGroup() { return *group_; }
        XParam* GetVisibleParam() const { return visible_; }
        XParam* GetLockParam() const { return lock_; }
        /** Sets or clears the preset-locked flag on every parameter of the region from
            "QX1\currentPresetLockMode" and notifies 1000008 from each. */
        void ApplyPresetLock();

    private:
        XString name_;
        std::unique_ptr<XParamGroup> group_;
        XParam* visible_;
        XParam* lock_;
    };

    static RegionsManager& Instance();

    void Append(std::unique_ptr<Region> region);
    int GetRegionCount() const { return int(regions_.size()); }
    Region* GetRegion(int index) const;
    Region* FindRegion(const XString& name) const;
    /** The group "theRegions" of visible and lock switches, or null before BuildRegions. */
    XParamGroup* GetSwitchGroup() const { return switches_.get(); }
    void SetSwitchGroup(std::unique_ptr<XParamGroup> group);

    /** ApplyPresetLock on every region. */
    void ApplyPresetLock();
    /** Drops every region and the switch group (the end of the program; tests). */
    void Clear();

private:
    RegionsManager() = default;

    XList<std::unique_ptr<Region>> regions_;
    std::unique_ptr<XParamGroup> switches_;
};

/** Builds "theRegions" and one region per table row that has parameters: the inputs and then
    the outputs are walked in order, and each parameter joins every region whose bit its flags
    carry, under the id (its own id + the entries of the channels walked before it). Once: a
    second call does nothing and answers false. */
bool BuildRegions();
