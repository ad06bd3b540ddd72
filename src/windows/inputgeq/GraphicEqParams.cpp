/*
 * Defines the graphic EQ window's own parameters and gives access to the per-band ones. Two tables
 * feed two groups: the window's settings, and the centre frequencies, which both inputs share. The
 * constructor fills in the real frequencies; the accessors turn input and band into an id and
 * return null outside the valid range, so callers must check.
 */
#include "windows/inputgeq/GraphicEqParams.h"

#include "filters/UnitFilterMapping.h"
#include "params/XParam.h"
#include "windows/inputgeq/GraphicEqIds.h"

using namespace qx;

namespace {
// A row with a count in brackets covers that many consecutive ids: DrawQA[31] is 100 to 130. The
// counts must match the band limits the accessors test, and the blocks must not meet. The empty
// row ends the table.
const ParamDesc kWindowTable[] = {
    {GraphicEqId::CurActiveChannel, "CurActiveChannel", PT_INTEGER, 0, 1, 0, 2, PF_TRANSIENT, nullptr},
    {GraphicEqId::dBRangeToggle, "dBRangeToggle", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {GraphicEqId::ShowPEQ, "ShowPEQ", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {GraphicEqId::LinkDisplayState, "LinkDisplayState", PT_INTEGER, 0, 2, 0, 3, PF_TRANSIENT, nullptr},
    {GraphicEqId::GEQLinkOn, "GEQLinkOn", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {GraphicEqId::GEQDrawType, "GEQDrawType", PT_INTEGER, 0, 2, kGraphicEqDrawType, 3, PF_TRANSIENT, nullptr},
    {GraphicEqId::DrawQA, "DrawQA[31]", PT_NUMBER, kGraphicEqMinDrawQ, kGraphicEqMaxDrawQ, kGraphicEqMinDrawQ, 0,
     PF_TRANSIENT, nullptr},
    {GraphicEqId::DrawQB, "DrawQB[31]", PT_NUMBER, kGraphicEqMinDrawQ, kGraphicEqMaxDrawQ, kGraphicEqMinDrawQ, 0,
     PF_TRANSIENT, nullptr},
    {GraphicEqId::OverlayA, "OverlayA[10]", PT_SWITCH, 0, 1, 1, 1, PF_TRANSIENT, nullptr},
    {GraphicEqId::OverlayB, "OverlayB[10]", PT_SWITCH, 0, 1, 1, 1, PF_TRANSIENT, nullptr},
    {GraphicEqId::OverlayDrawA, "OverlayDrawA[10]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {GraphicEqId::OverlayDrawB, "OverlayDrawB[10]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {},
};

// A group of its own, because its ids 0 to 30 would collide with the window settings' ids 0 to 5.
const ParamDesc kFrequencyTable[] = {
    {GraphicEqId::CentreFreq, "CentreFreq[31]", PT_FREQUENCY, 20.0, 20000.0, 1000.0, 0, PF_TRANSIENT, nullptr},
    {},
};
} // namespace

GraphicEqParams::GraphicEqParams()
    : WindowParams("GraphicEqWindow", kWindowTable), frequencies(MakeGroup("GEQFrequencies", kFrequencyTable))
{
    // Each band starts at the table's 1000 Hz default until this loop gives it its own centre.
    for (int m = 0; m < kGraphicBands; ++m)
        if (XParam* f = CentreFrequency(m))
            f->SetValueRaw(kGraphicEqCentreHz[m], false);
}

GraphicEqParams::~GraphicEqParams() = default;

XParam* GraphicEqParams::DrawQ(int input, int band) const
{
    // DrawQId takes any input but 0 as B, so without the range test input 2 would quietly return
    // B's parameter.
    return input >= 0 && input < 2 && band >= 0 && band < kGraphicBands ? Param(GraphicEqId::DrawQId(input, band))
                                                                        : nullptr;
}

XParam* GraphicEqParams::Overlay(int input, int band) const
{
    // The band test keeps the blocks apart: band 20 of input A would give id 320, which is band 0
    // of input B.
    return input >= 0 && input < 2 && band >= 0 && band < kParametricBands ? Param(GraphicEqId::OverlayId(input, band))
                                                                           : nullptr;
}

XParam* GraphicEqParams::OverlayDraw(int input, int band) const
{
    return input >= 0 && input < 2 && band >= 0 && band < kParametricBands
               ? Param(GraphicEqId::OverlayDrawId(input, band))
               : nullptr;
}

XParam* GraphicEqParams::CentreFrequency(int band) const
{
    return band >= 0 && band < kGraphicBands ? frequencies->FindParam(GraphicEqId::CentreFreq + band) : nullptr;
}
