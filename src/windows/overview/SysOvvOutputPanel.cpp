/*
 * Merges the filters of the routed inputs, the crossover and the output EQ into one graph with a
 * fixed band layout. The constructor binds what does not depend on routing or section bypasses,
 * follows the parameters that do, and calls Refresh for the rest. Refresh binds or clears both
 * inputs through BindInput and chooses the output EQ switches through OnSwitch. Band numbers never
 * move: an input that is not routed keeps its range, unbound.
 */
#include "windows/overview/SysOvvOutputPanel.h"

#include "filters/UnitFilterMapping.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/crossover/CrossoverIds.h"
#include "windows/graph/XEQView.h"
#include "windows/overview/BlockSummary.h"
#include "windows/overview/OverviewIds.h"
#include "windows/overview/OverviewParams.h"

#include <cmath>

using qx::BandField;

namespace {
constexpr int kPeqBands = 10;
// The inputs take bands 0 to 40 and 41 to 81, so the crossover starts at 82.
constexpr int kXoverFirst = 2 * SysOvvOutputPanel::kInputBands;
// The output EQ takes bands 84 to 88, which fills the 89 bands of kBands exactly.
constexpr int kEqFirst = kXoverFirst + 2;
constexpr int kLineWidth = 2;
} // namespace

SysOvvOutputPanel::SysOvvOutputPanel(int output, OverviewParams& p)
    : OverviewBlock("SysOvvOutputPanel", output, false, {qx::AppId::WndOutputFreqResp, nullptr, 0},
                    qx::kSlotOutputChannel),
      params(p)
{
    graph = qx::overview::AddGraph(*this, "ResponseGraph", kBands);
    graph->SetLineWidth(kLineWidth);
    ApplyColour();
    XParamGroup* out = GetOutputChannel(output);
    if (out == nullptr)
        return;
    graph->SetBandOnPolarity(1);
    // The graph has a single enable parameter and the mute takes it, so section bypasses have to
    // act through the band switches instead; see OnSwitch.
    graph->SetEnableParam(out->FindParam(qx::OutputId::outputMute));
    graph->SetEnablePolarity(0);
    graph->SetOffsetParam(out->FindParam(qx::OutputId::outputGain));
    // Type, Q and gain of the crossover come from the crossover window's group. Without that group
    // both crossover bands stay unbound and the rest is still drawn.
    if (XParamGroup* draw = FindGroup("crossover"))
    {
        // The crossover ids count outputs from 1: output 0 uses HPFTypeCh(1).
        const int n = output + 1;
        // The order of the rows sets the band: high-pass goes to 82, low-pass to 83.
        const struct
        {
            int32_t bypass, freq, type, q;
        } pass[2] = {{qx::OutputId::hipassBypass, qx::OutputId::hipassFreq, qx::CrossoverId::HPFTypeCh(n),
                      qx::CrossoverId::HPFQCh(n)},
                     {qx::OutputId::lopassBypass, qx::OutputId::lopassFreq, qx::CrossoverId::LPFTypeCh(n),
                      qx::CrossoverId::LPFQCh(n)}};
        for (int i = 0; i < 2; ++i)
        {
            graph->SetBandParam(XEQView::kOn, out->FindParam(pass[i].bypass), kXoverFirst + i);
            graph->SetBandParam(XEQView::kFreq, out->FindParam(pass[i].freq), kXoverFirst + i);
            graph->SetBandParam(XEQView::kType, draw->FindParam(pass[i].type), kXoverFirst + i);
            graph->SetBandParam(XEQView::kQ, draw->FindParam(pass[i].q), kXoverFirst + i);
            graph->SetBandParam(XEQView::kGain, draw->FindParam(qx::CrossoverId::constantGain), kXoverFirst + i);
        }
    }
    // The unit's own type values are the draw codes here.
    for (int k = 0; k < 5; ++k)
    {
        // The on switch is left out here because it depends on the EQ bypass; Refresh binds it.
        graph->SetBandParam(XEQView::kGain, out->FindParam(qx::OutputBandId(BandField::Gain, k + 1)), kEqFirst + k);
        graph->SetBandParam(XEQView::kFreq, out->FindParam(qx::OutputBandId(BandField::Freq, k + 1)), kEqFirst + k);
        graph->SetBandParam(XEQView::kQ, out->FindParam(qx::OutputBandId(BandField::Q, k + 1)), kEqFirst + k);
        graph->SetBandParam(XEQView::kType, out->FindParam(qx::OutputBandId(BandField::Type, k + 1)), kEqFirst + k);
    }
    // Both members must be set before Refresh, which reads the route from one and the section
    // state from the other.
    source = out->FindParam(qx::OutputId::source);
    eqBypass = out->FindParam(qx::OutputId::ChEQBypass);
    Follow(source);
    Follow(eqBypass);
    // Both inputs are followed whatever the present route, so a later change of source needs no
    // new registrations.
    for (int c = 0; c < 2; ++c)
        if (XParamGroup* in = GetInputChannel(c))
        {
            Follow(in->FindParam(qx::InputId::PEQAllBypass));
            Follow(in->FindParam(qx::InputId::GEQAllBypass));
        }
    Refresh();
}

void SysOvvOutputPanel::ApplyColour() { graph->SetCurveColor(qx::overview::OutputColour(Channel())); }

void SysOvvOutputPanel::Refresh()
{
    // 0: input A, 1: input B, 2: both; any other value (a bad file, a confused unit) routes
    // nothing rather than reaching past the inputs.
    const double v = source != nullptr ? source->GetValue() : -1.0;
    // Rounding comes after the range test: 0.6 gives route 1, while 2.3 gives -1 and clears both
    // inputs.
    const int route = v >= 0.0 && v <= 2.0 ? int(std::lround(v)) : -1;
    // Both calls are made for any route, since the input that is no longer used must be cleared.
    // Route 1 clears bands 0 to 40 and binds 41 to 81; route 2 binds both ranges.
    BindInput(0, route == 0 || route == 2);
    BindInput(1, route == 1 || route == 2);
    if (XParamGroup* out = GetOutputChannel(Channel()))
        for (int k = 0; k < 5; ++k)
            graph->SetBandParam(XEQView::kOn,
                                OnSwitch(out->FindParam(qx::OutputBandId(BandField::Bypass, k + 1)), eqBypass),
                                kEqFirst + k);
    graph->repaint();
}

// Swaps the parameter a band listens to instead of changing a value, so the band's own switch
// keeps its setting while the section is bypassed. A missing section parameter counts as not
// bypassed. The choice holds only until the section bypass changes, which is why those parameters
// are followed.
XParam* SysOvvOutputPanel::OnSwitch(XParam* bandBypass, XParam* sectionBypass) const
{
    const bool sectionOff = sectionBypass != nullptr && sectionBypass->GetValue() != 0.0;
    return sectionOff ? params.Param(qx::OverviewId::BandOff) : bandBypass;
}

void SysOvvOutputPanel::BindInput(int input, bool routed)
{
    // For an input that is not routed this is null, and P then returns null for every id, which
    // overwrites the bindings of an earlier route.
    XParamGroup* in = routed ? GetInputChannel(input) : nullptr;
    auto P = [in](int32_t id) { return in != nullptr ? in->FindParam(id) : nullptr; };
    XParam* peqOff = P(qx::InputId::PEQAllBypass);
    XParam* geqOff = P(qx::InputId::GEQAllBypass);
    const int first = input * kInputBands;
    for (int k = 0; k < kPeqBands; ++k)
    {
        graph->SetBandParam(XEQView::kOn,
                            in != nullptr ? OnSwitch(P(qx::InputBandId(BandField::Bypass, k)), peqOff) : nullptr,
                            first + k);
        graph->SetBandParam(XEQView::kGain, P(qx::InputBandId(BandField::Gain, k)), first + k);
        graph->SetBandParam(XEQView::kFreq, P(qx::InputBandId(BandField::Freq, k)), first + k);
        graph->SetBandParam(XEQView::kQ, P(qx::InputBandId(BandField::Q, k)), first + k);
        graph->SetBandParam(XEQView::kType, P(qx::InputBandId(BandField::Type, k)), first + k);
    }
    for (int m = 0; m < qx::kGraphicEqBands; ++m)
    {
        // The graphic bands follow the ten parametric ones: for input 1, m = 0 gives 41 + 10 + 0 =
        // 51 and m = 30 gives 81, the last band before the crossover.
        const int band = first + kPeqBands + m;
        graph->SetBandParam(XEQView::kOn, in != nullptr ? OnSwitch(P(qx::InputGeqSwitchId(m)), geqOff) : nullptr, band);
        graph->SetBandParam(XEQView::kGain, P(qx::InputGeqGainId(m)), band);
        // These shared parameters exist whatever the route, so the input is tested explicitly
        // here; otherwise an unrouted input would keep its frequencies, Q and type bound.
        graph->SetBandParam(XEQView::kFreq, in != nullptr ? params.Param(qx::OverviewId::GeqFrequency(m)) : nullptr,
                            band);
        graph->SetBandParam(XEQView::kQ, in != nullptr ? params.Param(qx::OverviewId::GeqDrawQ) : nullptr, band);
        graph->SetBandParam(XEQView::kType, in != nullptr ? params.Param(qx::OverviewId::GeqDrawType) : nullptr, band);
    }
}
