/*
 * Declares the parametric EQ window's own parameters in two tables and builds the groups from
 * them. The window table goes to the base class, while the draw table is used twice, once per
 * input; the accessors turn input and band into an id.
 */
#include "windows/inputpeq/InputPEQParams.h"

#include "windows/inputpeq/InputPEQIds.h"

using namespace qx;

namespace {
// An entry ending in [10] covers ten consecutive ids: PassSlopeA takes 10..19 and PassSlopeB
// 20..29, so a new id must avoid both ranges.
const ParamDesc kWindowTable[] = {
    {InputPEQId::CurActiveChannel, "CurActiveChannel", PT_INTEGER, 0, 1, 0, 2, PF_TRANSIENT, nullptr},
    {InputPEQId::dBRangeToggle, "dBRangeToggle", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {InputPEQId::CurFilterFocusA, "CurFilterFocusA", PT_INTEGER, 0, 9, 1, 10, PF_TRANSIENT, nullptr},
    {InputPEQId::CurFilterFocusB, "CurFilterFocusB", PT_INTEGER, 0, 9, 1, 10, PF_TRANSIENT, nullptr},
    {InputPEQId::LinkDisplayState, "LinkDisplayState", PT_INTEGER, 0, 2, 0, 3, PF_TRANSIENT, nullptr},
    {InputPEQId::PEQLinkOn, "PEQLinkOn", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {InputPEQId::PassSlopeA, "PassSlopeA[10]", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {InputPEQId::PassSlopeB, "PassSlopeB[10]", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {},
};

const ParamDesc kDrawTable[] = {
    {InputPEQId::DrawType, "DrawType[10]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {},
};
} // namespace

InputPEQParams::InputPEQParams() : WindowParams("InputPEQWindow", kWindowTable)
{
    const char* names[2] = {"PEQDrawChA", "PEQDrawChB"};
    for (int c = 0; c < 2; ++c)
        draw[c] = MakeGroup(names[c], kDrawTable);
}

InputPEQParams::~InputPEQParams() = default;

XParam* InputPEQParams::DrawType(int input, int band) const
{
    return input >= 0 && input < 2 ? draw[input]->FindParam(InputPEQId::DrawType + band) : nullptr;
}

XParam* InputPEQParams::Focus(int input) const { return Param(InputPEQId::FocusId(input)); }

// Input 1, band 3 gives id 23. The band must be 0..9, as input 0 with band 10 would land on id 20,
// input 1's first flag.
XParam* InputPEQParams::PassSlope(int input, int band) const { return Param(InputPEQId::PassSlopeId(input, band)); }
