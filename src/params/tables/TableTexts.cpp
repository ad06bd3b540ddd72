/*
 * Turns parameter values into display text and reads typed thresholds back into dBu. Values that
 * stand for a choice mostly go through PickName, which indexes a fixed list and falls back to a
 * placeholder; numbers go through Print into a thread-local buffer of the calling function. Each
 * formatter has a buffer of its own, so a returned text stays intact until that same formatter
 * runs again on the thread. Showing and reading a threshold both look up the current threshold
 * unit.
 */
#include "params/tables/TableTexts.h"

#include "params/XParamGroup.h"
#include "params/tables/AmplifierTable.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamTablesHost.h"

#include "params/ValueTextReader.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace qx {
namespace {

template <size_t N> const char* PickName(const char* const (&names)[N], double value, const char* otherwise)
{
    // Values are truncated first, so 2.9 names entry 2; anything outside the list falls through.
    const double truncated = static_cast<double>(static_cast<long long>(value));
    if (truncated < 0.0 || truncated >= static_cast<double>(N))
        return otherwise;
    return names[static_cast<size_t>(truncated)];
}

// Hands back the caller's buffer so a formatter can return the result directly. The text lives
// only as long as that buffer, which is why callers pass thread_local ones; snprintf cuts longer
// output to fit and still terminates it.
template <typename... Args> const char* Print(char* buffer, size_t size, const char* format, Args... args)
{
    std::snprintf(buffer, size, format, args...);
    return buffer;
}

// In these lists the position of a name is the parameter value it stands for, so inserting or
// reordering entries changes the meaning of existing values.
constexpr const char* kFilterTypes[] = {"LOSLV", "HISLV", "PEQ", "LOPASS", "HIPASS"};
constexpr const char* kEqTypes[] = {"LOSLV", "HISLV", "PEQ", "LOPASS", "HIPASS", "ALLPASS 1", "ALLPASS 2"};
constexpr const char* kSlopes[] = {"6 dB/oct", "12 dB/oct"};
constexpr const char* kSources[] = {"Input A", "Input B", "Input A+B"};
constexpr const char* kCrossoverTypes[] = {
    "THRU",        "6 dB",         "12 dB Q=0.5",  "12 dB Q=0.6",  "12 dB Q=0.7",  "12 dB Q=0.8",
    "12 dB Q=1.0", "12 dB Q=1.2",  "12 dB Q=1.5",  "12 dB Q=2.0",  "Bessel 12 dB", "Butter 12 dB",
    "Linkw 12 dB", "Bessel 18 dB", "Butter 18 dB", "Bessel 24 dB", "Butter 24 dB", "Linkw 24 dB"};
constexpr const char* kPolarities[] = {"NORMAL", "INVERTED"};
constexpr const char* kConfigurations[] = {"2-Way Stereo + FR",    "3-Way Stereo",       "4-Way + FR",
                                           "5-way + FR",           "Free Configuration", "3W Stereo-Mono Sub+FR",
                                           "4W Stereo-Mono Sub/LF"};
constexpr const char* kTempUnits[] = {"Fahrenheit", "Celsius"};
constexpr const char* kDelayUnits[] = {"Milliseconds", "Microseconds", "Feet", "Inches", "Meters", "Centimeters"};
constexpr const char* kThresholdUnits[] = {"dBu", "Volts"};
constexpr const char* kInputModes[] = {"Analog", "Digital"};

// round(774.597 x 10^((-9 + 0.5 p) / 20)) for the 61 threshold positions.
constexpr int16_t kThresholdMillivolts[61] = {
    275,  291,  308,  327,  346,  367,  388,  411,  436,  461,  489,  518,  548,  581,  615,  652,
    690,  731,  775,  820,  869,  921,  975,  1033, 1094, 1159, 1228, 1300, 1377, 1459, 1546, 1637,
    1734, 1837, 1946, 2061, 2183, 2312, 2449, 2595, 2748, 2911, 3084, 3266, 3460, 3665, 3882, 4112,
    4356, 4614, 4887, 5177, 5484, 5809, 6153, 6517, 6904, 7313, 7746, 8205, 8691};

} // namespace

const char* FilterTypeText(XParam*, double value, ParamUserWord) { return PickName(kFilterTypes, value, "N/A"); }
const char* EqTypeText(XParam*, double value, ParamUserWord) { return PickName(kEqTypes, value, "N/A"); }
const char* SlopeText(XParam*, double value, ParamUserWord) { return PickName(kSlopes, value, "N/A"); }

const char* FrequencyText(XParam*, double value, ParamUserWord)
{
    thread_local char buffer[48];
    return Print(buffer, sizeof buffer, "%.0f Hz", value);
}

const char* TwoDecimalsText(XParam*, double value, ParamUserWord)
{
    thread_local char buffer[48];
    return Print(buffer, sizeof buffer, "%.2f", value);
}

const char* OneDecimalText(XParam*, double value, ParamUserWord)
{
    thread_local char buffer[48];
    return Print(buffer, sizeof buffer, "%.1f", value);
}

const char* SourceText(XParam*, double value, ParamUserWord) { return PickName(kSources, value, "N/A"); }
const char* CrossoverTypeText(XParam*, double value, ParamUserWord) { return PickName(kCrossoverTypes, value, "N/A"); }
const char* PolarityText(XParam*, double value, ParamUserWord) { return PickName(kPolarities, value, "----"); }

const char* GainText(XParam*, double value, ParamUserWord)
{
    // The comparison is strict: -95.0 itself is printed as "-95.0", and only lower values read
    // "OFF".
    if (value < -95.0)
        return "OFF";
    thread_local char buffer[48];
    return Print(buffer, sizeof buffer, "%.1f", value);
}

int ThresholdMillivolts(int position)
{
    // The smallest table entry is 275, so a result of 0 can only mean a position outside the
    // table.
    if (position < 0 || position > 60)
        return 0;
    // Position 18 is -9 + 0.5 x 18 = 0 dBu and yields 775 mV.
    return kThresholdMillivolts[position];
}

namespace {
// Value 1 is "Volts" in kThresholdUnits. A missing parameter counts as dBu, and the lookup is
// repeated on each call, so a changed unit shows in the next text.
bool ThresholdsInVolts()
{
    XParam* units = qx::FindAppParam(qx::AppId::ThresholdUnits);
    return units != nullptr && units->GetValue() == 1.0;
}
} // namespace

const char* ThresholdText(XParam* param, double value, ParamUserWord)
{
    thread_local char buffer[48];
    // Volts need the parameter to turn the value into a table position; without one the text falls
    // back to dBu even when volts are selected.
    if (ThresholdsInVolts() && param != nullptr)
    {
        // The voltage comes from the rounded table rather than from the formula, so position 18
        // reads "0.775 V". A position outside the table would read "0.000 V".
        const int position = static_cast<int>(param->ValueToPosition(value));
        return Print(buffer, sizeof buffer, "%.3f V", ThresholdMillivolts(position) / 1000.0);
    }
    return Print(buffer, sizeof buffer, "%.2f dBu", value);
}

// The result is in dBu whatever unit was typed, and *value is written only on success. It is
// neither limited to the threshold range nor rounded to a 0.5 dB step here.
bool ThresholdFromText(XParam*, const char* text, double* value)
{
    double number = 0.0;
    XString unit;
    if (value == nullptr || !SplitNumberAndUnit(text, &number, &unit))
        return false;
    // Lower case lets "mV", "MV" and "mv" match alike. The unsigned char cast is required because
    // tolower is undefined for negative char values other than EOF.
    for (char& c : unit)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Runs after the lower-casing, so the defaults must be spelled as in the comparisons below.
    if (unit.empty())
        unit = ThresholdsInVolts() ? "v" : "dbu";
    double volts = 0.0;
    if (unit == "dbu" || unit == "db")
    {
        *value = number;
        return true;
    }
    if (unit == "v")
        volts = number;
    else if (unit == "mv")
        volts = number / 1000.0;
    else
        return false;
    // The negated test also rejects NaN, along with zero and negative volts, which have no finite
    // logarithm. For example, "800 mV" becomes 0.8 V and then 20 x log10(0.8 / 0.774597), about
    // 0.28 dBu.
    if (!(volts > 0.0))
        return false;
    *value = 20.0 * std::log10(volts / 0.774597);
    return true;
}

const char* AmplifierText(XParam*, double value, ParamUserWord) { return AmplifierName(static_cast<int>(value)); }

const char* ConfigurationName(int config) { return PickName(kConfigurations, static_cast<double>(config), "---"); }

const char* ConfigurationText(XParam*, double value, ParamUserWord) { return PickName(kConfigurations, value, "---"); }
const char* TempUnitText(XParam*, double value, ParamUserWord) { return PickName(kTempUnits, value, "---"); }
const char* DelayUnitText(XParam*, double value, ParamUserWord) { return PickName(kDelayUnits, value, "---"); }
const char* ThresholdUnitText(XParam*, double value, ParamUserWord) { return PickName(kThresholdUnits, value, "---"); }
// There is no placeholder: whatever does not truncate to 0 is "Slave", negative values included,
// while 0.9 is still "Master".
const char* MasterSlaveText(XParam*, double value, ParamUserWord)
{
    return static_cast<long long>(value) == 0 ? "Master" : "Slave";
}
const char* InputModeText(XParam*, double value, ParamUserWord) { return PickName(kInputModes, value, "---"); }

const char* PresetNumberText(XParam*, double value, ParamUserWord)
{
    const long long number = static_cast<long long>(value);
    if (number <= 0)
        return "None";
    thread_local char buffer[32];
    // Numbers 1 to 20 become U01 to U20 and the count restarts above that, so 21 is F01 and 25 is
    // F05.
    if (number <= 20)
        return Print(buffer, sizeof buffer, "U%02lld", number);
    return Print(buffer, sizeof buffer, "F%02lld", number - 20);
}

const char* PresetWithNameText(XParam* param, double value, ParamUserWord user)
{
    thread_local XString text;
    // Copied into a string of its own, so the name can be appended without touching the buffer of
    // PresetNumberText.
    text = PresetNumberText(param, value, user);
    XString name;
    int32_t flags = 0;
    const long long number = static_cast<long long>(value);
    // The range check keeps the narrowing to int32_t exact. If the host has no entry for the
    // number, the text stays as the number alone.
    if (number > 0 && number <= INT32_MAX &&
        GetParamTablesHost().GetPresetEntry(static_cast<int32_t>(number), name, flags))
    {
        text += ' ';
        text += name;
    }
    // Points into the thread-local string, which the next call on this thread overwrites.
    return text.c_str();
}

} // namespace qx
