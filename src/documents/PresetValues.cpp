/*
 * Loads presets into flat lists of values and reports how two lists differ. Parse and ReadFile
 * obtain an XML tree from memory or from disk and hand it to FromRoot, which yields null for a
 * foreign root element. DiffPresets pairs values by lower-cased group and pid, drops the pairs
 * SameValue accepts and titles the rest, and DiffSummary shortens that result to one line. The
 * loaded object is handed out as const, so it can be shared without changing.
 */
#include "documents/PosixNames.h"
#include "documents/PresetValues.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "documents/PresetXml.h"
#include "documents/SafeXmlParse.h"
#include "params/history/StepNames.h"
#include "params/tables/ParamIds.h"

namespace qx {
namespace {
constexpr const char* kRootName = "Qorvex";
constexpr const char* kPresetGroup = "preset";

XString Lower(XString s)
{
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsPackedText(const PresetValue& v)
{
    // The preset header's names, author, revision and date travel as words of four characters;
    // the unit pads them with spaces where the editor leaves zero bytes.
    return !v.isText && v.pid >= 0 && v.pid <= 8 && Lower(v.group) == kPresetGroup;
}

// Fills each zero byte with a space before comparing, so 0x00004142 and 0x20204142 match: the two
// zero bytes of the first become 0x20.
bool SamePackedText(double a, double b)
{
    const auto bytes = [](double v) {
        uint32_t word = uint32_t(int64_t(v));
        for (int i = 0; i < 4; ++i)
            if (((word >> (8 * i)) & 0xff) == 0)
                word |= uint32_t(0x20) << (8 * i);
        return word;
    };
    return bytes(a) == bytes(b);
}

bool SameValue(const PresetValue& a, const PresetValue& b)
{
    // A text never equals a number, even when both were written alike; two texts must match byte
    // for byte.
    if (a.isText || b.isText)
        return a.isText == b.isText && a.text == b.text;
    if (IsPackedText(a) && SamePackedText(a.value, b.value))
        return true;
    // Files keep nine significant digits; the unit keeps 32-bit floats.
    const double scale = std::max({1.0, std::abs(a.value), std::abs(b.value)});
    // The tolerance is 1e-6 up to magnitude 1 and relative above it: at 48000 a gap of up to about
    // 0.048 counts as equal.
    return std::abs(a.value - b.value) <= 1e-6 * scale;
}

bool IsSessionName(const PresetValue& v)
{
    return v.pid == qx::PresetId::CurrentSessionName && Lower(v.group) == kPresetGroup;
}

// Falls back to the pid when the file gave no name, and leaves out the channel part when the group
// has no channel title.
XString TitleOf(const PresetValue& v)
{
    const XString channel = ChannelTitle(v.group);
    const XString own = ParamTitle(v.name.empty() ? std::to_string(v.pid) : v.name);
    return channel.empty() ? own : channel + " " + own;
}

using Key = std::pair<XString, int32_t>;
Key KeyOf(const PresetValue& v) { return {Lower(v.group), v.pid}; }
} // namespace

std::shared_ptr<const PresetValues> PresetValues::FromRoot(const juce::XmlElement& root)
{
    if (!root.hasTagName(kRootName))
        return nullptr;
    auto out = std::make_shared<PresetValues>();
    for (auto* group : root.getChildIterator())
    {
        const XString tag = group->getTagName().toStdString();
        for (auto* param : group->getChildIterator())
        {
            if (!param->hasTagName("param"))
                continue;
            PresetValue v;
            v.group = tag;
            v.pid = int32_t(ReadIntegerAttribute(*param, "pid", 0));
            v.name = param->getStringAttribute("name").toStdString();
            // The presence of "valstr" decides the kind, so an empty text is still a text.
            v.isText = param->hasAttribute("valstr");
            if (v.isText)
                v.text = param->getStringAttribute("valstr").toStdString();
            else
            {
                // Both forms are kept: differences show the text as written, while comparison uses
                // the number, which is 0.0 if unreadable.
                v.text = param->getStringAttribute("val").toStdString();
                v.value = ReadDecimalAttribute(*param, "val", 0.0);
            }
            out->values.push_back(std::move(v));
        }
    }
    return out;
}

std::shared_ptr<const PresetValues> PresetValues::Parse(const char* data, size_t size)
{
    auto root = ParseXmlSafely(data, size);
    return root == nullptr ? nullptr : FromRoot(*root);
}

std::shared_ptr<const PresetValues> PresetValues::ReadFile(const XString& path)
{
    auto root = ParseXmlFileSafely(path);
    return root == nullptr ? nullptr : FromRoot(*root);
}

const PresetValue* PresetValues::Find(const XString& group, int32_t pid) const
{
    const XString key = Lower(group);
    for (const PresetValue& v : values)
        if (v.pid == pid && Lower(v.group) == key)
            return &v;
    return nullptr;
}

int32_t PresetValues::Configuration() const
{
    const PresetValue* v = Find(kPresetGroup, qx::PresetId::CurrentConfig);
    return v == nullptr || v->isText ? -1 : int32_t(v->value);
}

std::vector<PresetDifference> DiffPresets(const PresetValues& a, const PresetValues& b)
{
    std::map<Key, const PresetValue*> inB;
    // emplace keeps the first of duplicate keys, the same one Find returns. The pointers stay
    // valid because b is not modified here.
    for (const PresetValue& v : b.Values())
        inB.emplace(KeyOf(v), &v);
    std::vector<PresetDifference> out;
    std::map<Key, bool> seen;
    for (const PresetValue& v : a.Values())
    {
        if (IsSessionName(v))
            continue;
        const Key key = KeyOf(v);
        // Marked before the equality test, so that the second loop lists only keys a lacks, not
        // those that matched.
        seen[key] = true;
        const auto it = inB.find(key);
        if (it != inB.end() && SameValue(v, *it->second))
            continue;
        out.push_back({TitleOf(v), v.group + "\\" + v.name, v.text, it == inB.end() ? XString() : it->second->text});
    }
    for (const PresetValue& v : b.Values())
        if (!IsSessionName(v) && seen.count(KeyOf(v)) == 0)
            out.push_back({TitleOf(v), v.group + "\\" + v.name, XString(), v.text});
    return out;
}

XString DiffSummary(const std::vector<PresetDifference>& differences, size_t named)
{
    if (differences.empty())
        return "no values differ";
    XString s =
        std::to_string(differences.size()) + (differences.size() == 1 ? " value differs: " : " values differ: ");
    for (size_t i = 0; i < differences.size() && i < named; ++i)
    {
        if (i != 0)
            s += ", ";
        s += differences[i].title;
    }
    // With the default of 3, five differences give three titles and the ellipsis; exactly three
    // give no ellipsis.
    if (differences.size() > named)
        s += " \xE2\x80\xA6"; // an ellipsis: more follow
    return s;
}
} // namespace qx
