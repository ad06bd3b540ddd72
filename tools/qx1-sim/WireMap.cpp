/*
 * Builds the table that describes each wire id and converts numbers to and from the raw 32-bit
 * form used for it. The table is filled once, on the first lookup, and read through wireEntry(),
 * which also absorbs ids outside the range. The existence test, the preset test and both value
 * conversions go through that lookup, so changing an entry's type or meter mark changes how its
 * value is encoded and whether presets keep it.
 */
#include "WireMap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

namespace qx::sim {
namespace {

struct Table
{
    // Indexed by wire id. Ids the constructor does not fill, such as 9 and 13, keep exists =
    // false.
    std::array<WireEntry, kWireCount> e;

    void addInt(int w, const XString& name, int32_t def, bool unitOwned = false)
    {
        // A negative default is kept in two's complement, so -1 becomes 0xFFFFFFFF.
        e[w] = WireEntry{true, false, false, unitOwned, uint32_t(def), name};
    }
    void addFloat(int w, const XString& name, float def, bool unitOwned = false, bool meter = false)
    {
        // The default is stored as the float's bit pattern, not as a converted integer: 20 becomes
        // 0x41A00000.
        e[w] = WireEntry{true, true, meter, unitOwned, rawFromFloat(def), name};
    }

    Table()
    {
        addInt(0, "QX1_ZEBL\\MSState", 1, true);
        addFloat(1, "global\\Temp", 20);
        addInt(2, "global\\TempUnits", 0);
        addInt(3, "global\\InDelayUnits", 0);
        addInt(4, "global\\XOverDelayUnits", 0);
        addInt(5, "global\\OutDelayUnits", 0);
        addInt(6, "global\\ListenMode", 1);
        addInt(7, "global\\ThresholdUnits", 0);
        addInt(8, "QX1_ZEBL\\globalEditMode", 0);
        addInt(10, "QX1_ZEBL\\globalVuMode", 0);
        addInt(11, "QX1_ZEBL\\globalLockCode", 0);
        addInt(12, "global\\InputMode", 0);
        addInt(14, "QX1_ZEBL\\CurrentPreset", 1, true);
        addInt(15, "QX1_ZEBL\\RS232OrContacts", 0);
        addInt(16, "QX1_ZEBL\\ContactsValue", 0, true);
        // The eight contacts take ids 17 to 24, starting at wire::Contact1Preset.
        for (int k = 1; k <= 8; ++k)
            addInt(16 + k, "QX1_ZEBL\\Contact" + std::to_string(k) + "Preset", 0);
        addInt(25, "QX1_ZEBL\\MasterSlaveMode", 0);
        addInt(26, "QX1_ZEBL\\MSChanConfig", 0);
        addFloat(28, "QX1_ZEBL\\DSPLoad", 0, true);
        addInt(49, "global\\GlobalDirty", 0, true);

        // Each word holds four spaces, so the default name is 20 blanks.
        for (int k = 0; k < 5; ++k)
            addInt(52 + k, "preset\\PresetName" + std::to_string(k + 1), 0x20202020);
        addInt(57, "preset\\programDate1", 0);
        addInt(58, "preset\\programDate2", 0);
        addInt(59, "preset\\author", 0);
        addInt(60, "preset\\revision", 0);
        addInt(61, "preset\\CurrentConfig", 4);
        addFloat(62, "preset\\inputDelayBase", 0, true);
        addFloat(63, "preset\\outputDelayBase", 0, true);
        addInt(64, "preset\\ConfigLEDio", 0);

        static const char* const kBand[10] = {"HPF",   "Band1", "Band2", "Band3", "Band4",
                                              "Band5", "Band6", "Band7", "Band8", "Band9"};
        static const int kInType[10] = {4, 0, 2, 2, 2, 2, 2, 2, 2, 1};
        static const float kInFreq[10] = {20, 100, 200, 400, 800, 1600, 2400, 3600, 6400, 8000};
        static const int kInSlope[10] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        for (int c = 0; c < 2; ++c)
        {
            const XString g = c == 0 ? "InputA\\" : "InputB\\";
            // Turns an id within the channel into a wire id. For the second channel (c = 1), id 14
            // gives 65 + 98 + 14 = 177, the gain of Band3.
            auto w = [c](int id) { return wire::input(c, id); };
            addFloat(w(0), g + "inputMeter", -69, true, true);
            // Each property has ten consecutive ids, one per band, with HPF as band 0. The types
            // take ids 1 to 10, the gains 11 to 20, and so on up to the bypasses at 51 to 60. The
            // high-pass filter is the one band that starts bypassed.
            for (int b = 0; b < 10; ++b)
            {
                const XString p = g + kBand[b];
                addInt(w(b + 1), p + "Type", kInType[b]);
                addFloat(w(11 + b), p + "Gain", 0);
                addFloat(w(21 + b), p + "Freq", kInFreq[b]);
                addFloat(w(31 + b), p + "Q", 0.7f);
                addInt(w(41 + b), p + "Slope", kInSlope[b]);
                addInt(w(51 + b), p + "Bypass", b == 0 ? 1 : 0);
            }
            addInt(w(61), g + "PEQAllBypass", 0);
            for (int n = 1; n <= 31; ++n)
                addFloat(w(61 + n), g + "GEQgain" + std::to_string(n), 0);
            addInt(w(93), g + "GEQBandBypass", 0);
            addInt(w(94), g + "GEQAllBypass", 0);
            addFloat(w(96), g + "delayTime", 0);
            addInt(w(97), g + "delayBypass", 1);
        }

        static const int kOutType[5] = {0, 2, 2, 2, 1};
        static const float kOutFreq[5] = {100, 200, 400, 1600, 8000};
        static const int kOutSlope[5] = {1, 0, 0, 0, 1};
        for (int c = 0; c < 6; ++c)
        {
            const XString g = "Output" + std::to_string(c + 1) + "\\";
            // The last output (c = 5) with id 51 gives 261 + 260 + 51 = 572, which is
            // kLastValidWireId. A larger stride or a further id would have to move that limit too.
            auto w = [c](int id) { return wire::output(c, id); };
            addFloat(w(0), g + "outputMeter", -96, true, true);
            addInt(w(1), g + "source", 0);
            addInt(w(2), g + "hipassTypeQ", 5);
            addFloat(w(3), g + "hipassFreq", 120);
            addInt(w(4), g + "hipassBypass", 0);
            addInt(w(5), g + "lopassTypeQ", 5);
            addFloat(w(6), g + "lopassFreq", 1000);
            addInt(w(7), g + "lopassBypass", 0);
            addFloat(w(8), g + "xoverDelayTime", 0);
            addInt(w(9), g + "xoverDelayBypass", 1);
            addInt(w(10), g + "outputPolarity", 0);
            // Bands count from 1 here, so the types take ids 12 to 16 and the bypasses 37 to 41,
            // while the default arrays are read at n - 1.
            for (int n = 1; n <= 5; ++n)
            {
                const XString b = "band" + std::to_string(n);
                addInt(w(11 + n), g + b + "Type", kOutType[n - 1]);
                addFloat(w(16 + n), g + b + "Gain", 0);
                addFloat(w(21 + n), g + b + "Freq", kOutFreq[n - 1]);
                addFloat(w(26 + n), g + b + "Q", 0.7f);
                addInt(w(31 + n), g + b + "Slope", kOutSlope[n - 1]);
                addInt(w(36 + n), g + "Band" + std::to_string(n) + "Bypass", 0);
            }
            addInt(w(42), g + "ChEQBypass", 0);
            addFloat(w(43), g + "delayTime", 0);
            addInt(w(44), g + "delayBypass", 1);
            addInt(w(45), g + "outputMute", 0);
            addFloat(w(46), g + "gainReduction", 0, true, true);
            addFloat(w(47), g + "limitThreshold", 21);
            addFloat(w(48), g + "limitRelease", 300);
            addInt(w(49), g + "limitBypass", 1);
            addInt(w(50), g + "OutChLimAmpIndex", -1);
            addFloat(w(51), g + "outputGain", -100);
        }
    }
};

const Table& table()
{
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static const Table t;
    return t;
}

bool equalNoCase(const XString& a, const XString& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep negative char values away from std::tolower, which is undefined for them.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

} // namespace

const WireEntry& wireEntry(int wireId)
{
    // Shared by all ids out of range. It has exists and isFloat false, so callers need no range
    // check of their own, and such ids convert as integers.
    static const WireEntry none;
    if (wireId < 0 || wireId >= kWireCount)
        return none;
    return table().e[size_t(wireId)];
}

bool wireExists(int wireId) { return wireEntry(wireId).exists; }

bool wireInPreset(int wireId)
{
    // Meters are left out because live readings would otherwise make the memories differ from the
    // stored preset.
    const WireEntry& e = wireEntry(wireId);
    return e.exists && !e.meter && wireId >= kFirstPresetWireId;
}

int wireIdByName(const XString& name)
{
    for (int w = 0; w < kWireCount; ++w)
        if (table().e[size_t(w)].exists && equalNoCase(table().e[size_t(w)].name, name))
            return w;
    return -1;
}

uint32_t rawFromFloat(float v)
{
    // Copying the bytes keeps the exact bit pattern and avoids the undefined behaviour of reading
    // a float through an integer pointer.
    uint32_t r;
    std::memcpy(&r, &v, 4);
    return r;
}

float floatFromRaw(uint32_t raw)
{
    float v;
    std::memcpy(&v, &raw, 4);
    return v;
}

uint32_t rawFromValue(int wireId, double v)
{
    if (wireEntry(wireId).isFloat)
        return rawFromFloat(float(v));
    // NaN and infinities have no integer form, and converting them would be undefined, so they
    // become 0.
    if (!std::isfinite(v))
        return 0;
    // The range covers both signed and unsigned 32-bit values, so a full bit mask such as
    // 4294967295 can be given as well as a negative number.
    v = std::clamp(v, -2147483648.0, 4294967295.0);
    // Negative values pass through int32_t because converting a negative double straight to
    // unsigned is undefined. For example, -2.7 truncates to -2 and is stored as 0xFFFFFFFE.
    return v < 0 ? uint32_t(int32_t(std::trunc(v))) : uint32_t(std::trunc(v));
}

double valueFromRaw(int wireId, uint32_t raw)
{
    if (wireEntry(wireId).isFloat)
        return floatFromRaw(raw);
    // Integers are read back as signed, so 4294967295 stored as 0xFFFFFFFF returns as -1.
    return double(int32_t(raw));
}

} // namespace qx::sim
