#include "documents/PosixNames.h"
#include "documents/PresetXml.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "params/XParam.h"
#include "params/XParamGroup.h"

namespace qx {
namespace {
juce::String IntegerText(double v)
{
    // Truncation toward zero, kept defined for values outside 64 bits.
    if (!std::isfinite(v))
        v = 0.0;
    v = std::trunc(v);
    if (v >= 9.2e18)
        v = 9.2e18;
    if (v <= -9.2e18)
        v = -9.2e18;
    return juce::String(static_cast<juce::int64>(v));
}

juce::String DecimalText(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return juce::String(buffer);
}

// [+-]digits[.digits][(e|E)[+-]digits], with digits on at least one side of the point.
bool IsDecimalText(const std::string& s)
{
    size_t i = 0;
    auto digits = [&] {
        const size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t mantissa = digits();
    if (i < s.size() && s[i] == '.')
    {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == s.size();
}

// The characters XML 1.0 can carry; the reader refuses files with any other, so they are left
// out of what is written (a control character the unit put into a name, for one).
juce::String XmlCarriable(const juce::String& text)
{
    juce::String out;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
            (c >= 0x10000 && c <= 0x10FFFF))
            out += juce::String::charToString(c);
    }
    return out;
}

XString TextOf(XParam& param)
{
    if (auto* text = dynamic_cast<StringParam*>(&param))
        return text->GetText();
    return param.GetValueText();
}
} // namespace

juce::String ToJuceString(const XString& text)
{
    if (juce::CharPointer_UTF8::isValidString(text.c_str(), static_cast<int>(text.size())))
        return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
    juce::String latin;
    for (unsigned char c : text)
        latin += juce::String::charToString(static_cast<juce::juce_wchar>(c));
    return latin;
}

int64_t ReadIntegerAttribute(const juce::XmlElement& element, const char* name, int64_t def)
{
    if (!element.hasAttribute(name))
        return def;
    const juce::String text = element.getStringAttribute(name).trim();
    const std::string s = text.toStdString();
    if (s.empty())
        return def;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() && *end == '\0' && errno != ERANGE)
        return v;
    // Other tools write "1.0" for a switch: a plain decimal is taken truncated.
    const double d = ReadDecimalAttribute(element, name, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(d) || d <= -9.2e18 || d >= 9.2e18)
        return def;
    return static_cast<int64_t>(d);
}

double ReadDecimalAttribute(const juce::XmlElement& element, const char* name, double def)
{
    if (!element.hasAttribute(name))
        return def;
    const std::string s = element.getStringAttribute(name).trim().toStdString();
    // strtod alone would also take "nan", "inf" and hexadecimal forms, which no writer means.
    if (!IsDecimalText(s))
        return def;
    const double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? v : def;
}

void WritePresetGroup(XParamGroup& group, juce::XmlElement& groupElement)
{
    for (const ParamRec& rec : group.GetEntries())
    {
        XParam* p = rec.param;
        if (p == nullptr)
            continue;
        const ParamDesc* desc = p->GetDescriptor();
        if (desc == nullptr || (p->GetFlags() & PF_TRANSIENT) != 0)
            continue;
        auto* e = groupElement.createNewChildElement("param");
        e->setAttribute("name", ToJuceString(desc->name));
        e->setAttribute("pid", juce::String(rec.id));
        e->setAttribute("flags", juce::String(static_cast<juce::int64>(p->GetFlags())));
        const int32_t type = p->GetType();
        if (type == PT_TEXT)
        {
            e->setAttribute("valstr", XmlCarriable(ToJuceString(TextOf(*p))));
        }
        else if (type == PT_INTEGER || type == PT_SWITCH)
        {
            e->setAttribute("val", IntegerText(p->GetValue()));
            e->setAttribute("min", IntegerText(desc->min));
            e->setAttribute("max", IntegerText(desc->max));
        }
        else
        {
            e->setAttribute("val", DecimalText(p->GetValue()));
            e->setAttribute("min", DecimalText(desc->min));
            e->setAttribute("max", DecimalText(desc->max));
        }
    }
}

void ReadPresetGroup(XParamGroup& group, const juce::XmlElement& groupElement)
{
    for (auto* e : groupElement.getChildIterator())
    {
        if (!e->hasTagName("param"))
            continue;
        const int64_t pid = ReadIntegerAttribute(*e, "pid", 0);
        if (pid < std::numeric_limits<int32_t>::min() || pid > std::numeric_limits<int32_t>::max())
            continue;
        XParam* p = group.FindParam(static_cast<int32_t>(pid));
        if (p == nullptr)
            continue;

        // Only the front-panel and link bits come from the file; every other bit (transient,
        // preference, regions, the recomputed preset-lock and compare bits) stays as it is.
        const auto fileFlags = static_cast<uint32_t>(ReadIntegerAttribute(*e, "flags", 0));
        p->SetFlags((fileFlags & kPresetFileFlagBits) | (p->GetFlags() & ~kPresetFileFlagBits));

        const int32_t type = p->GetType();
        if (type == PT_TEXT)
        {
            p->SetText(e->getStringAttribute("valstr").toStdString().c_str(), true);
        }
        else if (type == PT_INTEGER || type == PT_SWITCH)
        {
            // Read as text, a value beyond 64 bits falls back to the default like any other
            // unreadable number.
            p->SetValueRaw(static_cast<double>(ReadIntegerAttribute(*e, "val", 0)), true);
        }
        else
        {
            p->SetValueRaw(ReadDecimalAttribute(*e, "val", 0.0), true);
        }
    }
}
} // namespace qx
