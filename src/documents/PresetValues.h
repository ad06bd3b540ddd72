#pragma once
// The values a preset file holds, read without a parameter tree, and the differences between
// two such sets as the user reads them ("Output 2 Gain", "Input A Band 3 Gain").

#include "documents/PosixNames.h"
#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/XTypes.h"

namespace juce {
class XmlElement;
}

namespace qx {
/** One "param" element of a preset file. */
struct PresetValue
{
    XString group; // the group element's tag, as written ("Output2")
    int32_t pid = 0;
    XString name; // the descriptor name the file carries ("outputGain")
    bool isText = false;
    XString text; // "valstr" for texts, else the "val" attribute as written
    double value = 0;
};

/** One value that differs between two presets. */
struct PresetDifference
{
    XString title;  // "Output 2 Gain"
    XString path;   // "Output2\outputGain"
    XString before; // the value text of the first preset ("" when it lacks the value)
    XString after;  // the value text of the second
};

class PresetValues
{
public:
    /** Null for text that is not a "Qorvex" preset document. */
    static std::shared_ptr<const PresetValues> Parse(const char* data, size_t size);
    static std::shared_ptr<const PresetValues> ReadFile(const XString& path);
    static std::shared_ptr<const PresetValues> FromRoot(const juce::XmlElement& root);

    const std::vector<PresetValue>& Values() const { return values; }
    /** The value of group/pid, null when the preset lacks it (group compared without case). */
    const PresetValue* Find(const XString& group, int32_t pid) const;
    /** "preset\CurrentConfig", -1 when the preset does not say. */
    int32_t Configuration() const;

private:
    std::vector<PresetValue> values;
};

/** The values that differ between a and b, in a's order (then b's values a lacks). The session
    name is left out: every file names its session after itself. Numbers count as equal within
    the precision a file and the unit keep. */
std::vector<PresetDifference> DiffPresets(const PresetValues& a, const PresetValues& b);

/** "37 values differ: Output 2 Gain, Input A Band 3 Gain, Output 1 Mute …", naming the first
    `named`; "no values differ" for none. */
XString DiffSummary(const std::vector<PresetDifference>& differences, size_t named = 3);
} // namespace qx
