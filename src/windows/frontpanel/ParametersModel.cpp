/*
 * Turns the selected region's parameters into table rows and maps two switch columns onto bits of
 * each parameter's flags word. SetCell changes the bit, passes the word to a linked counterpart,
 * notifies and then refreshes. The region is looked up again on each call, so a new index takes
 * effect at the next query.
 */
#include "windows/frontpanel/ParametersModel.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/linking/LinkRules.h"
#include "params/tables/GlobalParamGroups.h"
#include "windows/frontpanel/RegionFlags.h"

namespace fp = qx::fp;

RegionsManager::Region* ParametersModel::Region() const { return fp::RegionAt(regionIndex); }

int ParametersModel::getNumRows()
{
    RegionsManager::Region* region = Region();
    // No region, as with index -1, gives an empty table.
    return region != nullptr ? region->GetGroup().GetParamCount() : 0;
}

XParam* ParametersModel::ParamOfRow(int row) const
{
    RegionsManager::Region* region = Region();
    return region != nullptr ? region->GetGroup().GetParamAt(row) : nullptr;
}

juce::String ParametersModel::CellText(int row, int column)
{
    XParam* param = ParamOfRow(row);
    if (param == nullptr)
        return {};
    switch (column)
    {
    case fp::kChannelColumn: return juce::String(fp::ChannelLabel(param));
    case fp::kNameColumn: return juce::String(fp::ParamName(param));
    case fp::kValueColumn: return juce::String(param->GetValueText());
    default: return {};
    }
}

bool ParametersModel::SwitchState(int row, int column)
{
    XParam* param = ParamOfRow(row);
    RegionsManager::Region* region = Region();
    if (param == nullptr || region == nullptr)
        return false;
    // Visible is stored inverted: a clear hidden bit shows the switch on. Without a visible
    // parameter in the region the switch stays off.
    if (column == fp::kVisibleColumn)
        return region->GetVisibleParam() != nullptr && (param->GetFlags() & fp::kHiddenFlag) == 0;
    if (column == fp::kLockedColumn)
        return region->GetLockParam() != nullptr && (param->GetFlags() & fp::kLockedFlag) != 0;
    return false;
}

void ParametersModel::CopyToCounterpart(XParam* param)
{
    if (param == nullptr)
        return;
    // An input parameter returns from this branch even when nothing is copied, so it never reaches
    // the output rule below.
    if (XParam* other = fp::OtherInputParam(param))
    {
        // Linked inputs: the switch the input windows show, or the configuration's own rule
        // (nothing else keeps that switch up to date).
        XParam* linked = qx::FindAppParam(qx::AppId::inputChansLinked);
        const bool inputsLinked = (linked != nullptr && linked->GetValue() == 1.0) || InputsLinked();
        // One parameter's link bit is enough to copy its word while the inputs themselves are
        // unlinked.
        if (inputsLinked || (param->GetFlags() & fp::kInputLinkFlag) != 0)
            fp::CopyFlags(param, other);
        return;
    }
    fp::CopyFlags(param, fp::LinkedOutputParam(param));
}

void ParametersModel::SetCell(int row, int column, bool on)
{
    XParam* param = ParamOfRow(row);
    if (param != nullptr && (column == fp::kVisibleColumn || column == fp::kLockedColumn))
    {
        // Turning Visible on clears the hidden bit, hence the negation; Locked is stored directly.
        if (column == fp::kVisibleColumn)
            fp::ChangeFlag(param, fp::kHiddenFlag, !on);
        else
            fp::ChangeFlag(param, fp::kLockedFlag, on);
        // The counterpart is updated before the notification, so watchers find both words already
        // in agreement.
        CopyToCounterpart(param);
        param->Notify(PN_VALUE_CHANGED);
    }
    // The refresh also runs when nothing was changed, which puts a clicked cell back to its real
    // state.
    Refresh();
    if (onFlagsChanged)
        onFlagsChanged();
}
