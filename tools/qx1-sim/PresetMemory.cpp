/*
 * Keeps user and factory presets in one array, user slots first; callers count slots from 1, the
 * array from 0. reset() fills both ranges, and store() and eraseUser() then touch user slots only,
 * whereas the non-const at() gives write access to any valid slot.
 */
#include "PresetMemory.h"

#include "FactoryPresets.h"

namespace qx::sim {

void PresetMemory::reset()
{
    for (auto& s : slots_)
        s = StoredPreset{};
    for (int i = 0; i < kFactoryCount; ++i)
    {
        FactoryPreset f = makeFactoryPreset(i);
        // Factory preset 0 goes to index 20, which callers know as slot 21.
        StoredPreset& s = slots_[size_t(kUserPresetCount + i)];
        s.name = f.name;
        s.config = uint32_t(f.config);
        s.empty = false;
        s.values = f.values;
    }
    // A unit out of the box carries a few user presets made by the dealer; the rest are free.
    struct Sample
    {
        const char* name;
        int config;
    };
    static const Sample kSamples[] = {{"Main PA", 1}, {"Monitors", 0}, {"Club Night", 5}, {"Rehearsal", 4}};
    for (int i = 0; i < 4; ++i)
    {
        ValueSet v = configurationValues(kSamples[i].config, i + 2);
        // store() copies the values as they are, so the name must be set in them as well as passed
        // along.
        v.setPackedName(kSamples[i].name);
        store(i + 1, v, kSamples[i].name);
    }
}

StoredPreset* PresetMemory::at(int n) { return validNumber(n) ? &slots_[size_t(n - 1)] : nullptr; }

const StoredPreset* PresetMemory::at(int n) const { return validNumber(n) ? &slots_[size_t(n - 1)] : nullptr; }

XString PresetMemory::reportedName(int n) const
{
    const StoredPreset* s = at(n);
    if (s == nullptr || s->empty)
        return "?" + XString(17, ' ');
    return s->name;
}

bool PresetMemory::store(int n, const ValueSet& values, const XString& name)
{
    if (!userNumber(n))
        return false;
    StoredPreset& s = slots_[size_t(n - 1)];
    s.values = values;
    s.name = name.substr(0, 32);
    // Taken from the stored values so that slot and values agree; the slot's flags stay unchanged.
    s.config = uint32_t(values.value(wire::CurrentConfig));
    s.empty = false;
    return true;
}

void PresetMemory::eraseUser()
{
    for (int n = 1; n <= kUserPresetCount; ++n)
        slots_[size_t(n - 1)] = StoredPreset{};
}

} // namespace qx::sim
