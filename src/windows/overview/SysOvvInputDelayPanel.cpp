/*
 * Creates the block's fixed label, time text and lamp once and binds the last two to the input's
 * delay parameters, with no refresh code of its own.
 */
#include "windows/overview/SysOvvInputDelayPanel.h"

#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "windows/overview/BlockSummary.h"

SysOvvInputDelayPanel::SysOvvInputDelayPanel(int input)
    : OverviewBlock("SysOvvInputDelayPanel", input, true, {qx::AppId::WndInputDelay, nullptr, 0}, qx::kSlotInputDelay)
{
    XParamGroup* in = GetInputChannel(input);
    // With no input the lookups give null and the controls are created unbound.
    auto P = [in](int32_t id) { return in != nullptr ? in->FindParam(id) : nullptr; };
    qx::overview::AddValueText(*this, "DelayLabel", {6, 7, 60, 12}, nullptr, "DELAY");
    text = qx::overview::AddValueText(*this, "DelayTime", {6, 20, 60, 14}, P(qx::InputId::delayTime));
    lamp = qx::overview::AddLamp(*this, "DelayOn", P(qx::InputId::delayBypass), 0, 58, 36);
}
