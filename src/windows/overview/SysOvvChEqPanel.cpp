/*
 * Binds a small response graph to an output's own band parameters, except for the curve type,
 * which comes from the overview's shared parameters. The graph and its colour are set up before
 * the output is looked up, so a missing output leaves an unbound graph that ApplyColour and Graph
 * can still use.
 */
#include "windows/overview/SysOvvChEqPanel.h"

#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/graph/XEQView.h"
#include "windows/outputeq/OutputEqIds.h"
#include "windows/overview/BlockSummary.h"
#include "windows/overview/OverviewIds.h"
#include "windows/overview/OverviewParams.h"

SysOvvChEqPanel::SysOvvChEqPanel(int output, OverviewParams& params)
    : OverviewBlock("SysOvvChEqPanel", output, false,
                    {qx::AppId::WndChanEQ, "ChannelEqWindow", qx::OutputEqId::CurActiveChannel}, qx::kSlotOutputEq)
{
    graph = qx::overview::AddGraph(*this, "ChEQGraph", OverviewParams::kOutEqBands);
    ApplyColour();
    XParamGroup* out = GetOutputChannel(output);
    if (out == nullptr)
        return;
    // The band switches and the section's bypass are read with opposite polarities, 1 and 0, so
    // neither setting can be copied to the other.
    graph->SetBandOnPolarity(1);
    graph->SetEnableParam(out->FindParam(qx::OutputId::ChEQBypass));
    graph->SetEnablePolarity(0);
    using qx::BandField;
    for (int k = 0; k < OverviewParams::kOutEqBands; ++k)
    {
        // Output band ids count from 1 and graph bands from 0: k = 0 binds band 1 and k = 4 binds
        // band 5. OutEqDrawType below takes the zero-based k.
        graph->SetBandParam(XEQView::kOn, out->FindParam(qx::OutputBandId(BandField::Bypass, k + 1)), k);
        graph->SetBandParam(XEQView::kGain, out->FindParam(qx::OutputBandId(BandField::Gain, k + 1)), k);
        graph->SetBandParam(XEQView::kFreq, out->FindParam(qx::OutputBandId(BandField::Freq, k + 1)), k);
        graph->SetBandParam(XEQView::kQ, out->FindParam(qx::OutputBandId(BandField::Q, k + 1)), k);
        graph->SetBandParam(XEQView::kType, params.Param(qx::OverviewId::OutEqDrawType(output, k)), k);
    }
}

void SysOvvChEqPanel::ApplyColour() { graph->SetCurveColor(qx::overview::OutputColour(Channel())); }
