#pragma once
// The programme name as the unit keeps it: "preset\programName" is the editor's text, and the
// unit carries it in "preset\PresetName1" ... "PresetName5", four characters per number, the
// first character in the lowest byte, in the characters the unit can show (params/presettext).

#include "runtime/XTypes.h"

#include <array>
#include <cstdint>

namespace qx::ctl {

class ParamModel;

/** The five numbers of a name: reduced to what the unit shows, cut or padded with blanks to 19
    characters, the last number holding three characters and a zero byte. */
std::array<uint32_t, 5> PackProgramName(const XString& name);

/** Sets the text and its five numbers through the edit path (the link sends them). */
void SetProgramName(ParamModel& model, const XString& name);

} // namespace qx::ctl
