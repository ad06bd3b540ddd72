/*
 * Reads, writes, compares and copies sets of raw 32-bit values indexed by wire id. Conversion to
 * and from numbers is left to the wire table, which knows the encoding of each id, while names are
 * packed straight into the raw words. Comparing and copying select their ids with the same
 * wireInPreset() test, so two sets compare equal right after a copy.
 */
#include "ValueSet.h"

namespace qx::sim {

ValueSet ValueSet::defaults()
{
    ValueSet s;
    for (int w = 0; w < kWireCount; ++w)
        s.raw[size_t(w)] = wireEntry(w).defaultRaw;
    return s;
}

double ValueSet::value(int wireId) const
{
    if (wireId < 0 || wireId >= kWireCount)
        return 0;
    return valueFromRaw(wireId, raw[size_t(wireId)]);
}

void ValueSet::setValue(int wireId, double v)
{
    if (wireExists(wireId))
        raw[size_t(wireId)] = rawFromValue(wireId, v);
}

XString ValueSet::packedName() const
{
    XString s;
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 4; ++i)
        {
            // The first character sits in the lowest byte, so "Bass" is held as 0x73736142.
            const char c = char(raw[size_t(wire::PresetName1 + k)] >> (8 * i));
            if (c == '\0')
                return s;
            s += c;
        }
    return s;
}

void ValueSet::setPackedName(const XString& name)
{
    for (int k = 0; k < 5; ++k)
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
        {
            const size_t pos = size_t(4 * k + i);
            // Names are cut at 20 characters, and shorter ones are padded with spaces.
            const uint8_t c = pos < name.size() ? uint8_t(name[pos]) : uint8_t(' ');
            v |= uint32_t(c) << (8 * i);
        }
        raw[size_t(wire::PresetName1 + k)] = v;
    }
}

bool ValueSet::samePresetValues(const ValueSet& other) const
{
    // Raw bits are compared, so 0.0 and -0.0 count as different floats.
    for (int w = kFirstPresetWireId; w <= kLastValidWireId; ++w)
        if (wireInPreset(w) && (raw[size_t(w)] != other.raw[size_t(w)] || flags[size_t(w)] != other.flags[size_t(w)]))
            return false;
    return true;
}

void ValueSet::copyPresetValues(const ValueSet& other)
{
    for (int w = kFirstPresetWireId; w <= kLastValidWireId; ++w)
        if (wireInPreset(w))
        {
            raw[size_t(w)] = other.raw[size_t(w)];
            flags[size_t(w)] = other.flags[size_t(w)];
        }
}

} // namespace qx::sim
