#pragma once
// The unit's 80 preset slots: 1 ... 20 user presets (writable, possibly empty), 21 ... 80
// factory presets. Each holds name, configuration, flags and its stored values.

#include "ValueSet.h"

#include <array>

namespace qx::sim {

constexpr int kPresetCount = 80;
constexpr int kUserPresetCount = 20;

struct StoredPreset
{
    XString name;
    uint32_t config = 4;
    uint32_t flags = 0;
    bool empty = true;
    ValueSet values = ValueSet::defaults();
};

class PresetMemory
{
public:
    PresetMemory() { reset(); }

    /** Factory contents: F01 ... F60 from the factory list, a few user presets filled. */
    void reset();

    static bool validNumber(int n) { return n >= 1 && n <= kPresetCount; }
    static bool userNumber(int n) { return n >= 1 && n <= kUserPresetCount; }

    /** Slot n (1 ... 80), or null for any other number. */
    StoredPreset* at(int n);
    const StoredPreset* at(int n) const;

    /** The name as the unit lists it: an empty slot reports "?" and 17 spaces. */
    XString reportedName(int n) const;

    /** Stores `values` into user slot n under `name` (at most 32 characters). */
    bool store(int n, const ValueSet& values, const XString& name);
    void eraseUser();

private:
    std::array<StoredPreset, kPresetCount> slots_;
};

} // namespace qx::sim
