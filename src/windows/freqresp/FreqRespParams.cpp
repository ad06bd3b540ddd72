/*
 * Builds the parameter group that the response graphs draw from: a table of constants and a shared
 * switch, then one switch for each equaliser band in each output's row. A band switch stores the
 * band's own bypass, and a read hook lays the bypass of the band's section over it, so a graph
 * bound to the switch needs no knowledge of sections. The constructor creates everything in one
 * pass. The accessors afterwards only check their indices and turn them into an id.
 */
#include "windows/freqresp/FreqRespParams.h"

#include "filters/UnitFilterMapping.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/freqresp/FreqRespIds.h"

#include <cstdio>

using namespace qx;

namespace {
const ParamDesc kConstants[] = {
    {FreqRespId::GraphicDrawType, "GraphicDrawType", PT_INTEGER, 0, 2, kGraphicEqDrawType, 3, PF_TRANSIENT, nullptr},
    {FreqRespId::GraphicDrawQ, "GraphicDrawQ", PT_NUMBER, 0.4, 20, FreqRespParams::kGraphicDrawQ, 0, PF_TRANSIENT,
     nullptr},
    {FreqRespId::CrossoverGain, "CrossoverGain", PT_NUMBER, -15, 15, 0, 301, PF_TRANSIENT, nullptr},
    {FreqRespId::CrossoverOn, "CrossoverOn", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {FreqRespId::BandOff, "BandOff", PT_SWITCH, 0, 1, 1, 1, PF_TRANSIENT, nullptr},
    {FreqRespId::dBRangeToggle, "dBRangeToggle", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {},
};

/** A band state reads bypassed while its section's bypass is set. */
double SectionRead(XParam*, double stored, ParamUserWord user)
{
    // The user word carries the section's bypass parameter, or null if the lookup failed, in which
    // case the stored value stands alone. The override affects the read only: a band stored as 0
    // reads 1 while its section is bypassed and 0 again afterwards. The pointer is raw, so the
    // section parameter must exist whenever the state is read.
    auto* section = reinterpret_cast<XParam*>(user);
    return section != nullptr && section->GetValue() >= 0.5 ? 1.0 : stored;
}

XParam* Find(XParamGroup* group, int32_t id) { return group != nullptr ? group->FindParam(id) : nullptr; }
} // namespace

FreqRespParams::FreqRespParams() : group(std::make_unique<XParamGroup>("FreqResponse"))
{
    group->AddParams(kConstants, nullptr);
    char name[52];
    // Each output gets 5 + 2 * (31 + 10) = 87 states, 522 in all. An input's bands are repeated
    // for each output, because every row has its own set.
    for (int n = 0; n < kOutputs; ++n)
    {
        XParamGroup* out = GetOutputChannel(n);
        for (int m = 0; m < kOutputBands; ++m)
        {
            std::snprintf(name, sizeof name, "outCh%d_band%d", n, m);
            AddState(FreqRespId::OutputBandState(n, m), name, Find(out, OutputId::ChEQBypass));
        }
        for (int j = 0; j < kInputs; ++j)
        {
            XParamGroup* in = GetInputChannel(j);
            for (int l = 0; l < kGraphicBands; ++l)
            {
                std::snprintf(name, sizeof name, "outCh%d_inCh%d_GEQband%d", n, j, l);
                AddState(FreqRespId::GraphicBandState(n, j, l), name, Find(in, InputId::GEQAllBypass));
            }
            for (int k = 0; k < kParametricBands; ++k)
            {
                std::snprintf(name, sizeof name, "outCh%d_inCh%d_PEQband%d", n, j, k);
                AddState(FreqRespId::ParametricBandState(n, j, k), name, Find(in, InputId::PEQAllBypass));
            }
        }
    }
}

FreqRespParams::~FreqRespParams() = default;

void FreqRespParams::AddState(int32_t id, const char* name, XParam* section)
{
    ParamDesc d;
    d.id = id;
    std::snprintf(d.name, sizeof d.name, "%s", name);
    d.type = PT_SWITCH;
    d.min = 0.0;
    d.max = 1.0;
    d.def = 0.0;
    d.steps = 1;
    d.flags = PF_TRANSIENT;
    auto* p = new FloatParam(&d);
    p->SetReadHook(SectionRead, reinterpret_cast<ParamUserWord>(section));
    group->AddParam(p, id, true);
}

XParam* FreqRespParams::OutputBandState(int n, int m) const
{
    // Without the range check a bad index could land on another band's id: output 0, band 5 would
    // give 105, which is output 1, band 0.
    return n >= 0 && n < kOutputs && m >= 0 && m < kOutputBands ? Param(FreqRespId::OutputBandState(n, m)) : nullptr;
}

XParam* FreqRespParams::GraphicBandState(int n, int j, int l) const
{
    return n >= 0 && n < kOutputs && j >= 0 && j < kInputs && l >= 0 && l < kGraphicBands
               ? Param(FreqRespId::GraphicBandState(n, j, l))
               : nullptr;
}

XParam* FreqRespParams::ParametricBandState(int n, int j, int k) const
{
    return n >= 0 && n < kOutputs && j >= 0 && j < kInputs && k >= 0 && k < kParametricBands
               ? Param(FreqRespId::ParametricBandState(n, j, k))
               : nullptr;
}
