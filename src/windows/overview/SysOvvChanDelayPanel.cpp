/*
 * Lays out one output's delay block from three child views: the speaker picture, the delay text
 * and the lamp, the last two bound to the output's delayTime and delayBypass parameters. The
 * constructor loads the speaker's pictures first and then calls ApplyColour, which picks one of
 * them by index; called again later, ApplyColour changes the picture alone.
 */
#include "windows/overview/SysOvvChanDelayPanel.h"

#include "gui/XImage.h"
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
    auto P = [out](int32_t id) { return out != nullptr ? out->FindParam(id) : nullptr; };
    speaker = qx::win::AddPicture(*this, "Speaker", {}, 7, 10);
    // Picture i belongs to colour i, so this order has to match the index ApplyColour gets from
    // ChannelEqWindow::ColourIndex.
    for (int i = 0; i < 6; ++i)
        speaker->AddImage(qx::win::Image(XString("block\\blockDelaySpeaker") + TabButton::ColourName(i) + ".png"));
    const XImage* picture = qx::win::Image("block\\blockDelaySpeakerred.png");
    speaker->setBounds(7, 10, picture != nullptr ? picture->Width() : 18, picture != nullptr ? picture->Height() : 28);
    // The rest of the block's well (its picture's dark area, 5 pixels in from the edges): wide
    // enough for the widest delay ("-200.00 ms") in the block's small font.
    constexpr int kWellInset = 5;
    // The text takes the width the speaker leaves: with the fallback width of 18 the speaker ends
    // at 25, so the text is kWidth - 30 wide.
    text = qx::overview::AddValueText(*this, "DelayTime",
                                      {speaker->getRight(), 17, kWidth - kWellInset - speaker->getRight(), 14},
                                      P(qx::OutputId::delayTime));
    lamp = qx::overview::AddLamp(*this, "DelayOn", P(qx::OutputId::delayBypass), 0, 58, 36);
    ApplyColour();
}

void SysOvvChanDelayPanel::ApplyColour() { speaker->SetImageIndex(ChannelEqWindow::ColourIndex(Channel())); }
