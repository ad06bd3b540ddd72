/*
 * Builds a fixed name and a meter bound to the input's level parameter, with null if the input is
 * missing. The slot of -1 keeps the window from giving this block copy and paste commands.
 */
#include "windows/overview/SysOvvInputPanel.h"

#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "windows/overview/BlockSummary.h"

SysOvvInputPanel::SysOvvInputPanel(int input)
    : OverviewBlock("SysOvvInputPanel", input, true, {qx::AppId::WndConfig, nullptr, 0}, -1)
{
    XParamGroup* in = GetInputChannel(input);
    qx::overview::AddValueText(*this, "InputName", {6, 8, 44, 14}, nullptr, input == 0 ? "INPUT A" : "INPUT B");
    qx::overview::AddMeterStick(*this, "InputMeter", {54, 7, 10, 34},
                                in != nullptr ? in->FindParam(qx::InputId::inputMeter) : nullptr);
}
