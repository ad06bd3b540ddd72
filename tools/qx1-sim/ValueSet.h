#pragma once
// One complete set of the unit's values by wire id, with the locked (0x04) and hidden (0x08)
// flag bits each value carries on the link.

#include "WireMap.h"

#include <array>
#include <cstdint>

namespace qx::sim {

constexpr uint8_t kFlagLocked = 0x04;
constexpr uint8_t kFlagHidden = 0x08;
constexpr uint8_t kValueFlagMask = kFlagLocked | kFlagHidden;

struct ValueSet
{
    std::array<uint32_t, kWireCount> raw{};
    std::array<uint8_t, kWireCount> flags{};

    /** Every value at its power-on default, no flags. */
    static ValueSet defaults();

    double value(int wireId) const;
    void setValue(int wireId, double v);
    /** Name packed four characters per value into the five PresetName values. */
    XString packedName() const;
    void setPackedName(const XString& name);
    /** True when every value a preset stores is equal in both sets. */
    bool samePresetValues(const ValueSet& other) const;
    /** Copies the values a preset stores from `other`, leaving global values alone. */
    void copyPresetValues(const ValueSet& other);
};

} // namespace qx::sim
