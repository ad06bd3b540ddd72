/*
 * Draws two filters from two parameter groups: switches and frequencies come from the output,
 * types, Q and gain from the crossover group. Once bound, the graph needs no refresh code; only
 * the colour is applied again. If either group is missing, nothing is bound and the graph stays
 * empty.
 */
#include "windows/overview/SysOvvXoverPanel.h"

#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/crossover/CrossoverIds.h"
#include "windows/graph/XEQView.h"
#include "windows/overview/BlockSummary.h"

SysOvvXoverPanel::SysOvvXoverPanel(int output)
    : OverviewBlock("SysOvvXoverPanel", output, false, {qx::AppId::WndCrossover, nullptr, 0}, qx::kSlotCrossover)
{
    graph = qx::overview::AddGraph(*this, "XoverGraph", 2);
    ApplyColour();
    XParamGroup* out = GetOutputChannel(output);
    // The crossover window's draw parameters follow the outputs whether or not it was shown.
    XParamGroup* draw = FindGroup("crossover");
    if (out == nullptr || draw == nullptr)
        return;
    // Crossover ids number the outputs from 1, so output 0 reads HPFTypeCh(1) and LPFTypeCh(1).
    const int n = output + 1;
    graph->SetBandOnPolarity(1);
    // Band 0 is the high-pass and band 1 the low-pass, each with its own switch. Unlike the EQ
    // blocks, this graph has no enable parameter for the section as a whole.
    graph->SetBandParam(XEQView::kOn, out->FindParam(qx::OutputId::hipassBypass), 0);
    graph->SetBandParam(XEQView::kFreq, out->FindParam(qx::OutputId::hipassFreq), 0);
    graph->SetBandParam(XEQView::kType, draw->FindParam(qx::CrossoverId::HPFTypeCh(n)), 0);
    graph->SetBandParam(XEQView::kQ, draw->FindParam(qx::CrossoverId::HPFQCh(n)), 0);
    // Both filters share one constant gain parameter, as the output has no crossover gain to bind.
    graph->SetBandParam(XEQView::kGain, draw->FindParam(qx::CrossoverId::constantGain), 0);
    graph->SetBandParam(XEQView::kOn, out->FindParam(qx::OutputId::lopassBypass), 1);
    graph->SetBandParam(XEQView::kFreq, out->FindParam(qx::OutputId::lopassFreq), 1);
    graph->SetBandParam(XEQView::kType, draw->FindParam(qx::CrossoverId::LPFTypeCh(n)), 1);
    graph->SetBandParam(XEQView::kQ, draw->FindParam(qx::CrossoverId::LPFQCh(n)), 1);
    graph->SetBandParam(XEQView::kGain, draw->FindParam(qx::CrossoverId::constantGain), 1);
}

void SysOvvXoverPanel::ApplyColour() { graph->SetCurveColor(qx::overview::OutputColour(Channel())); }
