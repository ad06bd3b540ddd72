#pragma once
// The region row of an input linking window: exactly one row, the window's region, with a
// Link switch that is on while every parameter of the region is copied between the inputs.
// Its state is handed to the owning window's link flag at every refresh.

#include "windows/frontpanel/RegionsModel.h"

class XParam;

class InputChannelRegionsModel : public RegionsModel
{
public:
    explicit InputChannelRegionsModel(int regionIndex) : region(regionIndex) {}

    /** The owning window's link flag (may be null). */
    void SetOwnerLinkFlag(XParam* param) { ownerFlag = param; }
    XParam* OwnerLinkFlag() const { return ownerFlag; }
    int RegionIndex() const { return region; }

    int getNumRows() override { return 1; }
    void selectedRowsChanged(int) override {}
    juce::Component* refreshComponentForCell(int row, int column, bool selected, juce::Component* existing) override;

    void SetCell(int row, int column, bool on) override;
    bool SwitchState(int row, int column) override;

    /** Sets or clears the input link bit on every parameter of the region (each input's word
        copied to the other input), the region's lock switch and the owner's link flag. */
    static void LinkRegion(RegionsManager::Region* region, XParam* ownerFlag, bool on);
    /** Sets the owner's link flag (notified) when it differs. */
    static void SetFlagParam(XParam* flag, bool on);

protected:
    RegionsManager::Region* RegionOfRow(int row) override;

private:
    int region;
    XParam* ownerFlag = nullptr;
};
