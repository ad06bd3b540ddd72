/*
 * Builds a speaker picture, a time text and a lamp for one output, the last two bound straight to
 * the output's parameters. Only the speaker needs code after construction: ApplyColour selects its
 * image again when the output's colour changes.
 */
#include "windows/overview/SysOvvChanDelayPanel.h"

#include "gui/XPict.h"
#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinControls.h"
#include "windows/base/SkinImages.h"
#include "windows/outputeq/ChannelEqWindow.h"
#include "windows/outputeq/TabButton.h"
#include "windows/overview/BlockSummary.h"

SysOvvChanDelayPanel::SysOvvChanDelayPanel(int output)
    : OverviewBlock("SysOvvChanDelayPanel", output, false, {qx::AppId::WndChanDelay, nullptr, 0}, qx::kSlotOutputDelay)
{
    XParamGroup* out = GetOutputChannel(output);
    // A missing output yields null parameters, so the controls are still created and the accessors
    // stay valid.
    auto P = [out](int32_t id) { return out != nullptr ? out->FindParam(id) : nullptr; };
    speaker = qx::win::AddPicture(*this, "Speaker", {}, 8, 10);
    // The images are loaded in colour index order, since ApplyColour uses the result of
    // ColourIndex directly as the image number. They must be in place before the first
    // ApplyColour.
    for (int i = 0; i < 6; ++i)
        speaker->AddImage(qx::win::Image(XString("block\\blockDelaySpeaker") + TabButton::ColourName(i) + ".png"));
    speaker->setBounds(8, 10, 24, 28);
    text = qx::overview::AddValueText(*this, "DelayTime", {30, 17, 36, 14}, P(qx::OutputId::delayTime));
    lamp = qx::overview::AddLamp(*this, "DelayOn", P(qx::OutputId::delayBypass), 0, 58, 36);
    ApplyColour();
}

void SysOvvChanDelayPanel::ApplyColour() { speaker->SetImageIndex(ChannelEqWindow::ColourIndex(Channel())); }
