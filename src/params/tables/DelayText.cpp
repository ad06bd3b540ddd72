/*
 * Converts delays between milliseconds and the text shown in the chosen unit. DelayText and
 * DelayFromText look up the unit setting and the temperature and pass them to FormatDelay and
 * ReadDelay, which depend only on their arguments. Lengths go through the speed of sound, so the
 * same delay reads as a different distance when the temperature changes.
 */
#include "params/tables/DelayText.h"

#include "params/ValueTextReader.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"

#include <cctype>
#include <cstdio>

namespace qx {
namespace {

// Each delay id has its own display-unit setting (the input's, the crossover's and the
// output's delay ids do not collide).
int32_t UnitIdFor(int32_t id)
{
    switch (id)
    {
    case InputId::delayTime: return AppId::InDelayUnits;
    case OutputId::xoverDelayTime: return AppId::XOverDelayUnits;
    case OutputId::delayTime: return AppId::OutDelayUnits;
    default: return -1;
    }
}

// At 20 degrees this gives 331 + 12.2 = 343.2.
double SpeedOfSound(double celsius) { return 331.0 + 0.61 * celsius; } // metres per second

int DisplayUnitOf(XParam* param)
{
    if (param != nullptr)
        if (const int32_t unitId = UnitIdFor(param->GetId()); unitId >= 0)
            if (XParam* units = FindAppParam(unitId))
                return static_cast<int>(units->GetValue());
    // Without a parameter or a unit setting the delay is shown and read in milliseconds.
    return 0;
}

double CelsiusNow()
{
    XParam* temp = FindAppParam(AppId::Temp);
    return temp != nullptr ? temp->GetValue() : 20.0;
}

} // namespace

bool ReadDelay(const char* text, int unit, double celsius, double* milliseconds)
{
    double number = 0.0;
    XString word;
    if (milliseconds == nullptr || !qx::SplitNumberAndUnit(text, &number, &word))
        return false;
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Unit words as the texts show them, with their usual short and plural forms.
    struct Word
    {
        const char* text;
        int unit; // as the display units; 6: seconds
    };
    static const Word words[] = {{"ms", 0},     {"us", 1},     {"feet", 2}, {"foot", 2}, {"ft", 2},
                                 {"inch", 3},   {"inches", 3}, {"in", 3},   {"m", 4},    {"meters", 4},
                                 {"metres", 4}, {"cm", 5},     {"s", 6}};
    if (!word.empty())
    {
        // A typed unit overrides the display unit. Starting from -1 makes an unknown word fail in
        // the switch instead of being read in the display unit.
        unit = -1;
        for (const Word& w : words)
            if (word == w.text)
                unit = w.unit;
    }
    // At 20 degrees a metre takes about 2.914 ms, so "10 ft" is 3.048 m or about 8.88 ms.
    const double msPerMetre = 1000.0 / SpeedOfSound(celsius);
    switch (unit)
    {
    case 0: *milliseconds = number; return true;
    case 1: *milliseconds = number / 1000.0; return true;
    case 2: *milliseconds = number / 3.2808 * msPerMetre; return true;
    case 3: *milliseconds = number / 12.0 / 3.2808 * msPerMetre; return true;
    case 4: *milliseconds = number * msPerMetre; return true;
    case 5: *milliseconds = number / 100.0 * msPerMetre; return true;
    case 6: *milliseconds = number * 1000.0; return true;
    default: return false;
    }
}

bool DelayFromText(XParam* param, const char* text, double* value)
{
    return ReadDelay(text, DisplayUnitOf(param), CelsiusNow(), value);
}

const char* FormatDelay(double t, int unit, double celsius)
{
    // The result stays valid only until the next call on the same thread, so a caller that formats
    // twice must copy the first text.
    thread_local char buffer[64];
    const double speed = SpeedOfSound(celsius);
    const double metres = t * speed / 1000.0;
    const double feet = metres * 3.2808;
    // The rounding loses detail: 10 ms at 20 degrees shows as "11 feet", which reads back as about
    // 9.77 ms. Unit 0 and unknown units fall to milliseconds here, whereas ReadDelay refuses an
    // unknown unit.
    switch (unit)
    {
    case 1: std::snprintf(buffer, sizeof buffer, "%.0f us", t * 1000.0); break;
    case 2: std::snprintf(buffer, sizeof buffer, "%.0f feet", feet); break;
    case 3: std::snprintf(buffer, sizeof buffer, "%.0f inch", feet * 12.0); break;
    case 4: std::snprintf(buffer, sizeof buffer, "%.1f m", metres); break;
    case 5: std::snprintf(buffer, sizeof buffer, "%.0f cm", metres * 100.0); break;
    default: std::snprintf(buffer, sizeof buffer, "%.2f ms", t); break;
    }
    return buffer;
}

const char* DelayText(XParam* param, double value, ParamUserWord)
{
    return FormatDelay(value, DisplayUnitOf(param), CelsiusNow());
}

} // namespace qx
