#include "ProgramName.h"

#include "ParamModel.h"
#include "params/tables/ParamIds.h"

#include "params/XParam.h"

namespace qx::ctl {

std::array<uint32_t, 5> PackProgramName(const XString& name)
{
    constexpr size_t kLength = 19;
    XString text = name.substr(0, kLength);
    text.resize(kLength, ' ');
    std::array<uint32_t, 5> packed{};
    for (size_t i = 0; i < packed.size(); ++i)
        for (size_t b = 0; b < 4; ++b)
        {
            const size_t pos = 4 * i + b;
            const uint8_t c = pos < text.size() ? uint8_t(text[pos]) : 0;
            packed[i] |= uint32_t(c) << (8 * b);
        }
    return packed;
}

void SetProgramName(ParamModel& model, const XString& name)
{
    if (name.size() > 19)
        throw CommandError("a programme name has at most 19 characters");
    model.preset(qx::PresetId::programName).SetValueFromText(name.c_str(), true);
    const auto packed = PackProgramName(name);
    for (size_t i = 0; i < packed.size(); ++i)
        model.preset(qx::PresetId::PresetName1 + int32_t(i)).SetValue(double(packed[i]), true);
}

} // namespace qx::ctl
