/*
 * Shows each region as a table row and maps its two switches onto parameter flags. A click enters
 * through SetCell, which sets the region's own switch parameter, then the flag on the region's
 * parameters, and finally redraws and calls onFlagsChanged. Rows are looked up again on each call,
 * so no region pointer is kept.
 */
#include "windows/frontpanel/RegionsModel.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "windows/base/WindowLink.h"
#include "windows/frontpanel/RegionFlags.h"

namespace fp = qx::fp;

int RegionsModel::getNumRows() { return RegionsManager::Instance().GetRegionCount(); }

RegionsManager::Region* RegionsModel::RegionOfRow(int row) { return fp::RegionAt(row); }

void RegionsModel::selectedRowsChanged(int lastRowSelected)
{
    if (onRegionSelected)
        onRegionSelected(lastRowSelected);
}

juce::String RegionsModel::CellText(int row, int column)
{
    RegionsManager::Region* region = RegionOfRow(row);
    if (region == nullptr || column != fp::kNameColumn)
        return {};
    return juce::String(region->GetName());
}

bool RegionsModel::SwitchState(int row, int column)
{
    RegionsManager::Region* region = RegionOfRow(row);
    if (region == nullptr)
        return false;
    // The switches treat a mixed region differently: one hidden parameter turns Visible off, and
    // one unlocked parameter turns Locked off.
    if (column == fp::kVisibleColumn)
        return !fp::AnyCarries(region, fp::kHiddenFlag);
    if (column == fp::kLockedColumn)
        return fp::AllCarry(region, fp::kLockedFlag);
    return false;
}

void RegionsModel::SetCell(int row, int column, bool on)
{
    RegionsManager::Region* region = RegionOfRow(row);
    if (region != nullptr && (column == fp::kVisibleColumn || column == fp::kLockedColumn))
    {
        const bool visible = column == fp::kVisibleColumn;
        if (XParam* regionSwitch = visible ? region->GetVisibleParam() : region->GetLockParam())
            regionSwitch->SetValueRaw(on ? 1.0 : 0.0, true);
        const uint32_t bit = visible ? fp::kHiddenFlag : fp::kLockedFlag;
        // Visible is the inverse of the hidden bit, so switching it on clears the bit, while
        // Locked on sets its bit.
        const bool set = visible ? !on : on;
        // Flags are not values: nothing of this is sent while it changes.
        qx::win::ReadyHold hold;
        for (const ParamRec& entry : region->GetGroup().GetEntries())
            if (fp::ChangeFlag(entry.param, bit, set))
                entry.param->Notify(PN_VALUE_CHANGED);
    }
    Refresh();
    if (onFlagsChanged)
        onFlagsChanged();
}
