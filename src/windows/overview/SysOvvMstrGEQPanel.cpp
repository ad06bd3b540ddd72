/*
 * Draws an input's graphic bands by joining two sources: switches and gains come from the input,
 * while frequency, Q and curve type come from the overview's shared parameters. The graph, its
 * colour and the lamp are created before the missing-input return, so both accessors stay valid
 * without an input.
 */
#include "windows/overview/SysOvvMstrGEQPanel.h"

#include "filters/UnitFilterMapping.h"
#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "windows/graph/XEQView.h"
#include "windows/inputgeq/GraphicEqIds.h"
#include "windows/overview/BlockSummary.h"
#include "windows/overview/OverviewIds.h"
#include "windows/overview/OverviewParams.h"

SysOvvMstrGEQPanel::SysOvvMstrGEQPanel(int input, OverviewParams& params)
    : OverviewBlock("SysOvvMstrGEQPanel", input, true,
                    {qx::AppId::WndGraphicEQ, "GraphicEqWindow", qx::GraphicEqId::CurActiveChannel}, qx::kSlotInputGeq)
{
    graph = qx::overview::AddGraph(*this, "GEQGraph", qx::kGraphicEqBands);
    graph->SetCurveColor(qx::overview::InputColour(input));
    XParamGroup* in = GetInputChannel(input);
    lamp = qx::overview::AddLamp(*this, "GEQOn", in != nullptr ? in->FindParam(qx::InputId::GEQAllBypass) : nullptr, 0,
                                 58, 36);
    if (in == nullptr)
        return;
    // Band switches use polarity 1 and the section bypass polarity 0. The lamp above reads the
    // same bypass parameter, also with 0, so lamp and graph agree.
    graph->SetBandOnPolarity(1);
    graph->SetEnableParam(in->FindParam(qx::InputId::GEQAllBypass));
    graph->SetEnablePolarity(0);
    for (int m = 0; m < qx::kGraphicEqBands; ++m)
    {
        graph->SetBandParam(XEQView::kOn, in->FindParam(qx::InputGeqSwitchId(m)), m);
        graph->SetBandParam(XEQView::kGain, in->FindParam(qx::InputGeqGainId(m)), m);
        // A graphic band has no frequency, Q or type of its own in the input. The frequency
        // parameter differs per band, while one Q and one type parameter serve the whole loop.
        graph->SetBandParam(XEQView::kFreq, params.Param(qx::OverviewId::GeqFrequency(m)), m);
        graph->SetBandParam(XEQView::kQ, params.Param(qx::OverviewId::GeqDrawQ), m);
        graph->SetBandParam(XEQView::kType, params.Param(qx::OverviewId::GeqDrawType), m);
    }
}
