/*
 * Builds the gain text, level meter and limiter lamp of one output and binds them to its
 * parameters; the two labels are fixed text. There is no refresh step.
 */
#include "windows/overview/SysOvvOutputLevelsPanel.h"

#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/overview/BlockSummary.h"

SysOvvOutputLevelsPanel::SysOvvOutputLevelsPanel(int output)
    : OverviewBlock("SysOvvOutputLevelsPanel", output, false, {qx::AppId::WndOutputLevels, nullptr, 0},
                    qx::kSlotLimiter)
{
    XParamGroup* out = GetOutputChannel(output);
    // Returns null for a missing output, so the block still gets its full set of controls and its
    // accessors stay valid.
    auto P = [out](int32_t id) { return out != nullptr ? out->FindParam(id) : nullptr; };
    qx::overview::AddValueText(*this, "GainLabel", {6, 7, 46, 12}, nullptr, "GAIN");
    gain = qx::overview::AddValueText(*this, "Gain", {6, 20, 46, 14}, P(qx::OutputId::outputGain));
    meter = qx::overview::AddMeterStick(*this, "OutputMeter", {54, 7, 10, 28}, P(qx::OutputId::outputGuiMeter));
    qx::overview::AddValueText(*this, "LimiterLabel", {6, 33, 46, 10}, nullptr, "LIMIT");
    lamp = qx::overview::AddLamp(*this, "LimiterOn", P(qx::OutputId::limitBypass), 0, 58, 36);
}
