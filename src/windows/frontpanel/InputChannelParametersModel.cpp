/*
 * Narrows the inherited parameter list to its first half and gives it one switch column, the link
 * switch. A click changes the link bit, mirrors the flags word to the other input, notifies and
 * then repaints.
 */
#include "windows/frontpanel/InputChannelParametersModel.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "windows/frontpanel/RegionFlags.h"

namespace fp = qx::fp;

// With 14 parameters in the region, rows 0 to 6 are shown.
int InputChannelParametersModel::getNumRows() { return ParametersModel::getNumRows() / 2; }

juce::String InputChannelParametersModel::CellText(int row, int column)
{
    XParam* param = row < getNumRows() ? ParamOfRow(row) : nullptr;
    return param != nullptr && column == fp::kNameColumn ? juce::String(fp::ParamName(param)) : juce::String();
}

bool InputChannelParametersModel::SwitchState(int row, int column)
{
    XParam* param = row < getNumRows() ? ParamOfRow(row) : nullptr;
    return column == fp::kLinkColumn && param != nullptr && (param->GetFlags() & fp::kInputLinkFlag) != 0;
}

void InputChannelParametersModel::SetCell(int row, int column, bool on)
{
    // Without the row bound, a row past the half would reach input B's parameters.
    XParam* param = row < getNumRows() ? ParamOfRow(row) : nullptr;
    if (param != nullptr && column == fp::kLinkColumn)
    {
        fp::ChangeFlag(param, fp::kInputLinkFlag, on);
        fp::CopyFlags(param, fp::OtherInputParam(param));
        param->Notify(PN_VALUE_CHANGED);
    }
    Refresh();
    if (onFlagsChanged)
        onFlagsChanged();
}
