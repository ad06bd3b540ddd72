/*
 * Turns a programme name into five packed numbers and writes both forms into the parameter model.
 * A name that is too long is rejected before anything is set; then the text is set, followed by
 * the numbers, whose parameter ids run on from PresetName1.
 */
#include "ProgramName.h"

#include "ParamModel.h"

#include "params/XParam.h"
#include "params/presettext/PackedText.h"
#include "params/tables/ParamIds.h"

#include <algorithm>

namespace qx::ctl {

std::array<uint32_t, 5> PackProgramName(const XString& name)
{
    const PackedTextField& field = *FindPackedTextByText(PresetId::programName);
    const std::vector<uint32_t> words = PackText(name, field.length, field.wordCount);
    std::array<uint32_t, 5> packed{};
    // Fewer than five words leave the remaining numbers zero; more than five are cut off.
    std::copy_n(words.begin(), std::min(words.size(), packed.size()), packed.begin());
    return packed;
}

void SetProgramName(ParamModel& model, const XString& name)
{
    if (name.size() > 19)
        throw CommandError("a programme name has at most 19 characters");
    model.preset(qx::PresetId::programName).SetValueFromText(UnitText(name, 19).c_str(), true);
    const auto packed = PackProgramName(name);
    for (size_t i = 0; i < packed.size(); ++i)
        model.preset(qx::PresetId::PresetName1 + int32_t(i)).SetValue(double(packed[i]), true);
}

} // namespace qx::ctl
