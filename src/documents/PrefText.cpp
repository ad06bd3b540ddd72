/*
 * Turns preference parameters and custom values into text lines and turns such text back into
 * entries. The render functions choose a form by parameter type or node kind and build the line
 * through one printf-style helper. Reading goes line by line: a section header selects where the
 * following entries go, each entry is split into name and value, and custom values are then typed
 * by trying the forms one after another. Parameter entries stay as text, because their type is
 * known only to the parameter itself. Nothing is shared between calls, and a line that cannot be
 * read is dropped without ending the parse.
 */
#include "documents/PosixNames.h"
#include "documents/PrefText.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "params/XParam.h"

namespace {
XString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

XString Format(const char* format, ...)
{
    // vsnprintf returns the full length without the terminator, so a result of 511 still fits
    // here, while 512 or more was cut and needs the second pass.
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof buffer)
        return XString(buffer, static_cast<size_t>(n));
    // The extra character is room for the terminator that vsnprintf writes; the final resize
    // removes it again.
    XString big(static_cast<size_t>(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started afresh.
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.resize(static_cast<size_t>(n));
    return big;
}

// Values of integer parameters go through an int; keep the conversion defined for any value.
int TruncateToInt(double v)
{
    // Only NaN differs from itself. Casting it, or a value beyond the int range, would be
    // undefined, so NaN gives 0 and the range ends clamp. Other values lose their fraction toward
    // zero: -3.9 gives -3.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

XString ParamName(XParam& param) { return param.GetPath().empty() ? XString(param.Name()) : param.GetPath(); }

// Reads exactly count comma-separated integers, each after its own prefix if prefixes are given.
// On failure, out may already hold the earlier parts.
bool SplitInts(const XString& text, const char* const* prefixes, int count, int32_t* out)
{
    size_t pos = 0;
    for (int i = 0; i < count; ++i)
    {
        if (prefixes != nullptr)
        {
            const size_t n = std::strlen(prefixes[i]);
            if (text.compare(pos, n, prefixes[i]) != 0)
                return false;
            pos += n;
        }
        // The last part takes all the remaining text, so surplus commas land in it and the integer
        // reader refuses them: "1,2,3" read as two parts fails on "2,3".
        const size_t end = i + 1 < count ? text.find(',', pos) : text.size();
        if (end == XString::npos)
            return false;
        int64_t v = 0;
        if (!qx::ParsePrefInteger(text.substr(pos, end - pos), v) || v < INT32_MIN || v > INT32_MAX)
            return false;
        out[i] = static_cast<int32_t>(v);
        pos = end + 1;
    }
    return true;
}

bool ParseCustomValue(const qx::PrefEntry& entry, CustomPrefNode& node)
{
    node.name = entry.name;
    // Quotes settle the kind before any other form is tried, so a quoted "true" or "12" stays
    // text.
    if (entry.quoted)
    {
        node.kind = CustomPrefNode::kText;
        node.text = entry.value;
        return true;
    }
    const XString& v = entry.value;
    if (v == "true" || v == "false")
    {
        node.kind = CustomPrefNode::kBool;
        node.boolValue = v == "true";
        return true;
    }
    static const char* const colourPrefixes[4] = {"r:", "g:", "b:", "a:"};
    int32_t parts[4] = {0, 0, 0, 0};
    if (SplitInts(v, colourPrefixes, 4, parts))
    {
        // A component outside 0 to 255 rejects the entry rather than wrapping in the cast to
        // uint8_t, where 256 would become 0.
        for (int32_t p : parts)
            if (p < 0 || p > 255)
                return false;
        node.kind = CustomPrefNode::kColour;
        for (int i = 0; i < 4; ++i)
            node.colour[i] = static_cast<uint8_t>(parts[i]);
        return true;
    }
    if (SplitInts(v, nullptr, 4, parts))
    {
        node.kind = CustomPrefNode::kRect;
        std::memcpy(node.rect, parts, sizeof node.rect);
        return true;
    }
    if (SplitInts(v, nullptr, 2, parts))
    {
        node.kind = CustomPrefNode::kPoint;
        node.point[0] = parts[0];
        node.point[1] = parts[1];
        return true;
    }
    int64_t i = 0;
    // An integer beyond 32 bits falls through to the decimal reader, so 3000000000 comes back as a
    // float. A float written as 2.000000 fails here because of its dot and so keeps its kind.
    if (qx::ParsePrefInteger(v, i) && i >= INT32_MIN && i <= INT32_MAX)
    {
        node.kind = CustomPrefNode::kInt;
        node.intValue = static_cast<int32_t>(i);
        return true;
    }
    double d = 0.0;
    if (qx::ParsePrefDecimal(v, d))
    {
        node.kind = CustomPrefNode::kFloat;
        node.floatValue = static_cast<float>(d);
        return true;
    }
    return false;
}

// "name"=value, or "name"="text" with the text running to the last quote of the line.
bool ParseEntry(const XString& line, qx::PrefEntry& entry)
{
    if (line.size() < 4 || line[0] != '"')
        return false;
    // The name ends at the first quote after the opening one, so a name containing a quote does
    // not read back.
    const size_t close = line.find('"', 1);
    if (close == XString::npos || close + 1 >= line.size() || line[close + 1] != '=')
        return false;
    entry.name = line.substr(1, close - 1);
    if (entry.name.empty())
        return false;
    XString value = line.substr(close + 2);
    // The size test keeps a lone quote from counting as both opening and closing. Inner quotes
    // survive: "x"y" yields x"y.
    entry.quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (entry.quoted)
        value = value.substr(1, value.size() - 2);
    else if (value.empty() || value.find('"') != XString::npos)
        return false;
    entry.value = value;
    return true;
}
} // namespace

// Compares only the field that the kind selects; leftovers in the other fields do not matter.
// Nodes of an unknown kind are equal when name and kind match.
bool CustomPrefNode::operator==(const CustomPrefNode& o) const
{
    if (name != o.name || kind != o.kind)
        return false;
    switch (kind)
    {
    case kInt: return intValue == o.intValue;
    case kText: return text == o.text;
    case kBool: return boolValue == o.boolValue;
    case kRect: return std::memcmp(rect, o.rect, sizeof rect) == 0;
    case kPoint: return point[0] == o.point[0] && point[1] == o.point[1];
    case kColour: return std::memcmp(colour, o.colour, sizeof colour) == 0;
    case kFloat: return floatValue == o.floatValue;
    default: return true;
    }
}

namespace qx {
XString RenderPrefVersionSection() { return Format("[%s]=%d\r\n", "VERSION", kPrefFormatVersion); }

XString RenderPrefParamLine(XParam& param)
{
    const XString name = ParamName(param);
    const int32_t type = param.GetType();
    if (type == PT_INTEGER)
        return Format("\"%s\"=%d\r\n", name.c_str(), TruncateToInt(param.GetValue()));
    if (type == PT_SWITCH)
        return param.GetValue() != 0.0 ? Format("\"%s\"=true\r\n", name.c_str())
                                       : Format("\"%s\"=false\r\n", name.c_str());
    if (type == PT_TEXT)
        return Format("\"%s\"=\"%s\"\r\n", name.c_str(), param.GetValueText());
    // Reached only by types not handled above; here the value kind decides between six decimals
    // and quoted text.
    switch (param.GetValueKind())
    {
    case PVK_NUMERIC:
    case 4: return Format("\"%s\"=%f\r\n", name.c_str(), param.GetValue());
    case PVK_TIME:
    case PVK_TEXT: return Format("\"%s\"=\"%s\"\r\n", name.c_str(), param.GetValueText());
    default: return {};
    }
}

XString RenderCustomPrefLine(const CustomPrefNode& node)
{
    const char* n = node.name.c_str();
    switch (node.kind)
    {
    case CustomPrefNode::kInt: return Format("\"%s\"=%d\r\n", n, node.intValue);
    case CustomPrefNode::kText: return Format("\"%s\"=\"%s\"\r\n", n, node.text.c_str());
    case CustomPrefNode::kBool: return Format("\"%s\"=%s\r\n", n, node.boolValue ? "true" : "false");
    case CustomPrefNode::kRect:
        return Format("\"%s\"=%d,%d,%d,%d\r\n", n, node.rect[0], node.rect[1], node.rect[2], node.rect[3]);
    case CustomPrefNode::kPoint: return Format("\"%s\"=%d,%d\r\n", n, node.point[0], node.point[1]);
    case CustomPrefNode::kColour:
        return Format("\"%s\"=r:%d,g:%d,b:%d,a:%d\r\n", n, node.colour[0], node.colour[1], node.colour[2],
                      node.colour[3]);
    case CustomPrefNode::kFloat: return Format("\"%s\"=%f\r\n", n, static_cast<double>(node.floatValue));
    default: return {};
    }
}

bool ParsePrefInteger(const XString& text, int64_t& value)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i == text.size())
        return false;
    // strtoll would skip leading blanks and stop quietly at the first bad character, so every
    // character is checked beforehand.
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    // strtoll does not clear errno on success; a stale ERANGE would reject a valid number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    value = v;
    return true;
}

bool ParsePrefDecimal(const XString& text, double& value)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Accepts "5." and ".5" but not "." alone. Exponents, hex and "inf", which strtod would take,
    // are refused.
    bool digits = false;
    bool dot = false;
    for (size_t k = i; k < text.size(); ++k)
    {
        if (text[k] >= '0' && text[k] <= '9')
            digits = true;
        else if (text[k] == '.' && !dot)
            dot = true;
        else
            return false;
    }
    if (!digits)
        return false;
    const double v = std::strtod(text.c_str(), nullptr);
    // A long enough run of digits overflows to infinity.
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

PrefFileContents ParsePrefText(const XString& text)
{
    enum class Section
    {
        None,
        Params,
        Other
    };
    PrefFileContents contents;
    Section section = Section::None;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == XString::npos)
            end = text.size();
        XString line = text.substr(start, end - start);
        start = end + 1;
        // Dropping the CR only when present lets text with bare LF endings read the same way.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        // An unreadable or negative number leaves the version as it was, -1 at first. Entries
        // after this line are skipped until a section header follows.
        if (line.rfind("[VERSION]=", 0) == 0)
        {
            int64_t v = 0;
            if (ParsePrefInteger(line.substr(10), v) && v >= 0 && v <= INT32_MAX)
                contents.version = static_cast<int32_t>(v);
            section = Section::None;
            continue;
        }
        // Headers must match the whole line. An unknown header is skipped like any unreadable line
        // and does not end the current section.
        if (line == "[PARAMS]")
        {
            section = Section::Params;
            continue;
        }
        if (line == "[OTHER]")
        {
            section = Section::Other;
            continue;
        }

        PrefEntry entry;
        if (section == Section::None || !ParseEntry(line, entry))
            continue;
        // Entries are appended in text order, and repeated names are all kept.
        if (section == Section::Params)
            contents.params.push_back(entry);
        else
        {
            CustomPrefNode node;
            if (ParseCustomValue(entry, node))
                contents.custom.push_back(node);
        }
    }
    return contents;
}
} // namespace qx
