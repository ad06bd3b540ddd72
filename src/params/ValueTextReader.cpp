/*
 * Turns what a user typed into a parameter value and sets it. For a numeric parameter,
 * EnterTypedText has ReadTypedValue try in turn the parameter's own reader hook, a plain number,
 * the parameter's value texts, a number with a unit and, for levels, the words for minus infinity.
 * Which units are understood depends on the parameter's type and on the unit in its own formatted
 * texts. A reading is not checked against the parameter's range here.
 */
#include "params/ValueTextReader.h"

#include "params/ParamSupport.h"
#include "params/XParam.h"

#include <cctype>
#include <cstring>

namespace qx {
namespace {
// Value texts are compared with what was typed only on grids small enough to scan at once.
constexpr int32_t kMostTextsCompared = 4096;

XString Trimmed(const char* text)
{
    XString s = text != nullptr ? text : "";
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == XString::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

XString Lower(XString s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/** What kind of quantity a parameter holds, as far as unit words go. */
enum class Quantity
{
    Plain,
    Level,
    Frequency,
    Milliseconds,
    Seconds,
    Percent,
};

/** The unit word of the parameter's own value texts ("Hz", "dBu", "ms"), lower case; empty
    when its texts carry none or are no numbers ("OFF" at the bottom of a gain). */
XString OwnUnit(XParam* param)
{
    // The current value is tried first and the minimum last, because the bottom of a range may
    // print a word instead of a number. The first text that starts with a number decides, even
    // when no unit follows it.
    for (double v : {param->GetValue(), param->GetMax(), param->GetDefault(), param->GetMin()})
    {
        double number = 0.0;
        XString unit;
        if (SplitNumberAndUnit(param->FormatValue(v), &number, &unit))
            return Lower(unit);
    }
    return {};
}

Quantity QuantityOf(XParam* param, const XString& own)
{
    // The type or the unit word is enough, and the first match wins: a parameter of another type
    // that prints "3.0 dB" counts as a level.
    const int32_t type = param->GetType();
    if (type == PT_LEVEL_DB || type == PT_FADER_DB || own == "db" || own == "dbu")
        return Quantity::Level;
    if (type == PT_FREQUENCY || own == "hz" || own == "khz")
        return Quantity::Frequency;
    if (type == PT_MILLISECONDS || own == "ms")
        return Quantity::Milliseconds;
    if (type == PT_SECONDS || own == "s")
        return Quantity::Seconds;
    if (type == PT_PERCENT || own == "%")
        return Quantity::Percent;
    return Quantity::Plain;
}

/** The factor that turns a number typed with unit into the parameter's own unit. */
bool UnitFactor(Quantity quantity, const XString& unit, const XString& own, double* factor)
{
    struct Word
    {
        Quantity quantity;
        const char* unit;
        double factor;
    };
    static const Word words[] = {
        {Quantity::Level, "db", 1.0},          {Quantity::Frequency, "hz", 1.0},
        {Quantity::Frequency, "k", 1000.0},    {Quantity::Frequency, "khz", 1000.0},
        {Quantity::Milliseconds, "ms", 1.0},   {Quantity::Milliseconds, "s", 1000.0},
        {Quantity::Milliseconds, "us", 0.001}, {Quantity::Seconds, "s", 1.0},
        {Quantity::Seconds, "ms", 0.001},      {Quantity::Percent, "%", 0.01},
    };
    // The quantity must match as well, since the same word scales differently: "2 s" is 2000 for a
    // milliseconds parameter and 2 for a seconds one.
    for (const Word& w : words)
        if (w.quantity == quantity && unit == w.unit)
        {
            *factor = w.factor;
            return true;
        }
    // The parameter's own unit word, where it names no scale of its own ("dBu", "Q").
    if ((quantity == Quantity::Plain || quantity == Quantity::Level) && !own.empty() && unit == own)
    {
        *factor = 1.0;
        return true;
    }
    return false;
}

bool MatchesValueText(XParam* param, const XString& text, double* value)
{
    int32_t count = param->GetNumSteps();
    // A switch is compared at positions 0 and 1 whatever step count it reports.
    if (param->GetType() == PT_SWITCH)
        count = 2;
    if (count <= 0 || count > kMostTextsCompared)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const double candidate = param->PositionToValue(static_cast<uint32_t>(i));
        if (EqualsIgnoreCase(Trimmed(param->FormatValue(candidate)).c_str(), text.c_str()))
        {
            *value = candidate;
            return true;
        }
    }
    return false;
}
} // namespace

bool SplitNumberAndUnit(const char* text, double* number, XString* unit)
{
    const XString s = Trimmed(text);
    // "-3.5 dB" splits into -3.5 and "dB". A second dot ends the number, and a text without digits
    // such as "OFF" fails, leaving both outputs untouched.
    size_t end = 0;
    if (end < s.size() && (s[end] == '+' || s[end] == '-'))
        ++end;
    bool digits = false;
    bool dot = false;
    for (; end < s.size(); ++end)
    {
        const char c = s[end];
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits = true;
        else if (c == '.' && !dot)
            dot = true;
        else
            break;
    }
    if (!digits || !ParseNumberText(s.substr(0, end).c_str(), number))
        return false;
    if (unit != nullptr)
        *unit = Trimmed(s.c_str() + end);
    return true;
}

bool ReadTypedValue(XParam* param, const char* typed, double* value)
{
    if (param == nullptr || value == nullptr)
        return false;
    param = param->Resolve();
    if (param == nullptr || param->GetValueKind() != PVK_NUMERIC)
        return false;
    const XString text = Trimmed(typed);
    if (text.empty())
        return false;
    // The hook's answer is final: when it refuses the text, none of the readings below is tried.
    if (auto* base = dynamic_cast<XBaseParam*>(param); base != nullptr && base->Hooks().textReader != nullptr)
        return base->Hooks().textReader(param, text.c_str(), value);

    const XString own = OwnUnit(param);
    const Quantity quantity = QuantityOf(param, own);
    double number = 0.0;
    // A bare number comes before the value texts, so "2" means the value 2 even if some position
    // prints "2". Percent parameters hold fractions: "50" gives 0.5.
    if (ParseNumberText(text.c_str(), &number))
    {
        *value = quantity == Quantity::Percent ? number / 100.0 : number;
        return true;
    }
    // This comes before the unit split, so a text the parameter prints itself reads back as its
    // exact grid value.
    if (MatchesValueText(param, text, value))
        return true;
    XString unit;
    double factor = 1.0;
    if (SplitNumberAndUnit(text.c_str(), &number, &unit) && UnitFactor(quantity, Lower(unit), own, &factor))
    {
        *value = number * factor;
        return true;
    }
    if (quantity == Quantity::Level)
        for (const char* infinity : {"-oo", "-oo db", "-inf", "-inf db"})
            if (EqualsIgnoreCase(text.c_str(), infinity))
            {
                *value = param->GetMin();
                return true;
            }
    return false;
}

bool EnterTypedText(XParam* param, const char* text, bool* read)
{
    bool readable = false;
    bool changed = false;
    XParam* holder = param != nullptr ? param->Resolve() : nullptr;
    if (holder != nullptr && holder->GetValueKind() == PVK_NUMERIC)
    {
        double value = 0.0;
        readable = ReadTypedValue(holder, text, &value);
        // The text is read against the resolved parameter, but the set goes through the one passed
        // in.
        changed = readable && param->SetValue(value, true);
    }
    else if (holder != nullptr && holder->GetValueKind() == PVK_TEXT)
    {
        changed = param->SetValueFromText(text != nullptr ? text : "", true);
        // An unchanged text makes SetValueFromText return false, so comparing it with the current
        // text tells one that is already set from one that was refused.
        readable = changed || EqualsIgnoreCase(text, holder->GetValueText());
    }
    if (read != nullptr)
        *read = readable;
    return changed;
}
} // namespace qx
