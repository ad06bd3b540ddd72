/*
 * Declares the window's parameters in two tables and finds them by output and band. The first
 * table fills the window's own group, and the second is used six times, once for each output's
 * draw group. The accessors turn indexes into ids and give null for an index out of range.
 */
#include "windows/outputeq/OutputEqParams.h"

#include "windows/outputeq/OutputEqIds.h"

#include <string>

using namespace qx;

namespace {
const ParamDesc kWindowTable[] = {
    {OutputEqId::CurActiveChannel, "CurActiveChannel", PT_INTEGER, 0, 5, 0, 6, PF_TRANSIENT, nullptr},
    {OutputEqId::CurActiveColor, "CurActiveColor", PT_INTEGER, 0, 5, 0, 6, PF_TRANSIENT, nullptr},
    {OutputEqId::dBRangeToggle, "dBRangeToggle", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {OutputEqId::Focus, "CurFilterFocus[6]", PT_INTEGER, 0, 4, 0, 5, PF_TRANSIENT, nullptr},
    {OutputEqId::PassSlope, "PassSlope[30]", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {},
};

// Each draw group numbers its bands from 0 again, so the output is told by the group and not by
// the id.
const ParamDesc kDrawTable[] = {
    {OutputEqId::DrawTypeBand, "DrawTypeBand[5]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {},
};
} // namespace

OutputEqParams::OutputEqParams() : WindowParams("ChannelEqWindow", kWindowTable)
{
    for (int n = 0; n < kOutputs; ++n)
        draw[n] = MakeGroup("FilterGroup" + std::to_string(n + 1), kDrawTable);
}

OutputEqParams::~OutputEqParams() = default;

XParam* OutputEqParams::DrawType(int output, int band) const
{
    return output >= 0 && output < kOutputs && band >= 0 && band < kBands
               ? draw[output]->FindParam(OutputEqId::DrawTypeBand + band)
               : nullptr;
}

XParam* OutputEqParams::Focus(int output) const
{
    return output >= 0 && output < kOutputs ? Param(OutputEqId::FocusId(output)) : nullptr;
}

XParam* OutputEqParams::PassSlope(int output, int band) const
{
    // Both indexes are checked because a bad band could still hit an existing id: output 0, band 5
    // would give 20 + 5 = 25, which is output 1, band 0.
    return output >= 0 && output < kOutputs && band >= 0 && band < kBands ? Param(OutputEqId::PassSlopeId(output, band))
                                                                          : nullptr;
}
