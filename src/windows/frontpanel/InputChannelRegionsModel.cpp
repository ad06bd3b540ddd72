/*
 * Answers for a single region row whose link switch is computed from the parameters' link bits,
 * not stored. A click runs LinkRegion, which rewrites those bits, the lock switch and the owner's
 * flag. Cell refreshes push the computed state to that flag too, so it follows single-parameter
 * edits.
 */
#include "windows/frontpanel/InputChannelRegionsModel.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "windows/frontpanel/RegionFlags.h"

namespace fp = qx::fp;

RegionsManager::Region* InputChannelRegionsModel::RegionOfRow(int row)
{
    return row == 0 ? fp::RegionAt(region) : nullptr;
}

bool InputChannelRegionsModel::SwitchState(int row, int column)
{
    if (column != fp::kLinkColumn)
        return false;
    return fp::AllCarry(RegionOfRow(row), fp::kInputLinkFlag);
}

juce::Component* InputChannelRegionsModel::refreshComponentForCell(int row, int column, bool selected,
                                                                   juce::Component* existing)
{
    juce::Component* cell = RegionsModel::refreshComponentForCell(row, column, selected, existing);
    // The table's column ids are one higher than the model's column numbers.
    if (column - 1 == fp::kLinkColumn && row == 0)
        SetFlagParam(ownerFlag, SwitchState(row, fp::kLinkColumn));
    return cell;
}

void InputChannelRegionsModel::SetFlagParam(XParam* flag, bool on)
{
    // Writing only on a difference keeps repeated refreshes from notifying watchers again.
    if (flag != nullptr && (flag->GetValue() != 0.0) != on)
        flag->SetValueRaw(on ? 1.0 : 0.0, true);
}

void InputChannelRegionsModel::LinkRegion(RegionsManager::Region* region, XParam* ownerFlag, bool on)
{
    if (region == nullptr)
        return;
    if (XParam* lock = region->GetLockParam())
        lock->SetValueRaw(on ? 1.0 : 0.0, true);
    for (const ParamRec& entry : region->GetGroup().GetEntries())
    {
        if (entry.param == nullptr)
            continue;
        // The group holds both inputs, so A's word reaches B first and B's later turn copies the
        // same word back.
        fp::ChangeFlag(entry.param, fp::kInputLinkFlag, on);
        fp::CopyFlags(entry.param, fp::OtherInputParam(entry.param));
    }
    SetFlagParam(ownerFlag, on);
}

void InputChannelRegionsModel::SetCell(int row, int column, bool on)
{
    if (column == fp::kLinkColumn)
        LinkRegion(RegionOfRow(row), ownerFlag, on);
    Refresh();
    if (onFlagsChanged)
        onFlagsChanged();
}
