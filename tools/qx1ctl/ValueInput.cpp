#include "ValueInput.h"

#include "Cli.h"

#include "params/XParam.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace qx::ctl {
namespace {

// Positions looked at when matching a value text; grids of this editor stay far below it.
constexpr int32_t kMaxPositions = 200000;

// Lower case, blanks collapsed, trimmed: "Linkw  24 DB" matches "Linkw 24 dB".
XString normalised(const XString& text)
{
    XString out;
    bool blank = false;
    for (unsigned char c : text)
    {
        if (std::isspace(c))
        {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += char(std::tolower(c));
    }
    return out;
}

// [+-]digits[.digits] with digits somewhere, and nothing else: no exponents, "inf" or "nan".
bool readNumber(const XString& text, double& value, size_t& used)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    value = std::strtod(text.substr(0, i).c_str(), nullptr);
    used = i;
    return std::isfinite(value);
}

// What a value text shows after its number: "dB" of "-7.50 dB".
XString unitOf(const XString& valueText)
{
    double v = 0;
    size_t used = 0;
    const XString t = normalised(valueText);
    if (!readNumber(t, v, used))
        return XString();
    return normalised(t.substr(used));
}

XString rangeText(XParam& p)
{
    const XString lo = p.FormatValue(p.GetMin());
    const XString hi = p.FormatValue(p.GetMax());
    return lo + " ... " + hi;
}

bool matchesText(XParam& p, const XString& wanted, double& value)
{
    // The ends of the range first: a text several values share ("-oo dB") means the end.
    for (const double v : {p.GetMin(), p.GetMax(), p.GetDefault()})
        if (normalised(p.FormatValue(v)) == wanted)
        {
            value = v;
            return true;
        }
    const int32_t steps = p.GetNumSteps();
    if (steps >= 1 && steps <= kMaxPositions)
        for (int32_t i = 0; i <= steps; ++i)
        {
            const double v = p.PositionToValue(uint32_t(i));
            if (normalised(p.FormatValue(v)) == wanted)
            {
                value = v;
                return true;
            }
        }
    return false;
}

// The value texts a switch or a list offers, for the error message.
XString choicesOf(XParam& p)
{
    const int32_t steps = p.GetNumSteps();
    if (steps < 1 || steps > 40)
        return XString();
    XString out;
    XString last;
    for (int32_t i = 0; i <= steps; ++i)
    {
        const XString t = p.FormatValue(p.PositionToValue(uint32_t(i)));
        if (t == last)
            continue;
        out += (out.empty() ? "" : ", ") + ("\"" + t + "\"");
        last = t;
    }
    return out;
}

} // namespace

double ValueFromInput(XParam& p, const XString& text)
{
    const XString wanted = normalised(text);
    if (wanted.empty())
        throw CommandError("no value given for " + p.GetPath());

    double value = 0;
    if (matchesText(p, wanted, value))
        return value;

    size_t used = 0;
    bool found = false;
    if (readNumber(wanted, value, used))
    {
        const XString rest = normalised(wanted.substr(used));
        if (rest.empty())
            found = true;
        else
            // "1.2 kHz" and "20 ms": the unit the parameter's text shows for that value.
            for (const double scale : {1.0, 1000.0, 0.001})
            {
                const double v = value * scale;
                const XString unit = unitOf(p.FormatValue(v));
                // "1.2 kHz" also for a parameter that always shows Hz.
                if (unit == rest || (scale == 1000.0 && rest == "k" + unit && !unit.empty()))
                {
                    value = v;
                    found = true;
                    break;
                }
            }
        // A text without a unit ("-6.0" of a gain) takes a unit word the user adds to it.
        if (!found && unitOf(p.FormatValue(value)).empty())
            for (const char* word : {"db", "hz", "ms", "%", "db/oct"})
                if (rest == word)
                    found = true;
    }
    if (!found)
    {
        const XString choices = choicesOf(p);
        throw CommandError("\"" + text + "\" is no value of " + p.GetPath() +
                           (choices.empty() ? " (" + rangeText(p) + ")" : " (one of " + choices + ")"));
    }
    const double lo = std::min(p.GetMin(), p.GetMax());
    const double hi = std::max(p.GetMin(), p.GetMax());
    if (value < lo - 1e-9 * std::max(1.0, std::abs(lo)) || value > hi + 1e-9 * std::max(1.0, std::abs(hi)))
        throw CommandError(text + " is outside the range of " + p.GetPath() + " (" + rangeText(p) + ")");
    return value;
}

void ApplyInput(XParam& p, const XString& text)
{
    if (p.GetValueKind() == PVK_TEXT)
    {
        // A text parameter with a list of texts takes one of them; a free text takes anything.
        const XString before = p.GetValueText();
        if (!p.SetValueFromText(text.c_str(), true) && before != text)
        {
            const XString choices = choicesOf(p);
            throw CommandError("\"" + text + "\" is no value of " + p.GetPath() +
                               (choices.empty() ? XString() : " (one of " + choices + ")"));
        }
        return;
    }
    if (p.GetValueKind() != PVK_NUMERIC)
        throw CommandError(p.GetPath() + " cannot be set");
    const double value = ValueFromInput(p, text);
    if (!p.SetValue(value, true) && std::abs(p.GetValue() - value) > 1e-9 * std::max(1.0, std::abs(value)))
    {
        // The edit path refused it (a confirmation was answered no, or a rule forbids it).
        throw CommandError(p.GetPath() + " refused " + text + " (a confirmation may need --yes)");
    }
}

} // namespace qx::ctl
