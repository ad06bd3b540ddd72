/*
 * Binds a small graph to an input's parametric bands, so that edits reach the curve through the
 * parameters and no refresh code is needed here. The curve type alone comes from the overview's
 * shared parameters. A missing input leaves a coloured graph without bindings.
 */
#include "windows/overview/SysOvvMstrPEQPanel.h"

#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "windows/graph/XEQView.h"
#include "windows/inputpeq/InputPEQIds.h"
#include "windows/overview/BlockSummary.h"
#include "windows/overview/OverviewIds.h"
#include "windows/overview/OverviewParams.h"

SysOvvMstrPEQPanel::SysOvvMstrPEQPanel(int input, OverviewParams& params)
    : OverviewBlock("SysOvvMstrPEQPanel", input, true,
                    {qx::AppId::WndMasterEQ, "InputPEQWindow", qx::InputPEQId::CurActiveChannel}, qx::kSlotInputPeq)
{
    graph = qx::overview::AddGraph(*this, "PEQGraph", OverviewParams::kPeqBands);
    graph->SetCurveColor(qx::overview::InputColour(input));
    XParamGroup* in = GetInputChannel(input);
    if (in == nullptr)
        return;
    // The switch of a band and the bypass of the section have opposite polarities, 1 and 0.
    graph->SetBandOnPolarity(1);
    graph->SetEnableParam(in->FindParam(qx::InputId::PEQAllBypass));
    graph->SetEnablePolarity(0);
    using qx::BandField;
    for (int k = 0; k < OverviewParams::kPeqBands; ++k)
    {
        // Input band ids take the zero-based k as it is, unlike output band ids, which need k + 1.
        graph->SetBandParam(XEQView::kOn, in->FindParam(qx::InputBandId(BandField::Bypass, k)), k);
        graph->SetBandParam(XEQView::kGain, in->FindParam(qx::InputBandId(BandField::Gain, k)), k);
        graph->SetBandParam(XEQView::kFreq, in->FindParam(qx::InputBandId(BandField::Freq, k)), k);
        graph->SetBandParam(XEQView::kQ, in->FindParam(qx::InputBandId(BandField::Q, k)), k);
        // The draw type is looked up by input as well as band, because both inputs keep theirs in
        // the same parameter group.
        graph->SetBandParam(XEQView::kType, params.Param(qx::OverviewId::PeqDrawType(input, k)), k);
    }
}
