#pragma once
// The unit's 60 factory presets as the editor knows them: name, configuration and one channel
// label per output. The simulated unit ships the same list, so the labels the editor writes
// for a factory preset match what the unit reports.

namespace qx {

struct FactoryPresetInfo
{
    const char* name;      // as the unit lists it, at most 16 characters
    int config;            // configuration index 0 ... 6
    const char* labels[6]; // Output1 ... Output6
};

constexpr int kFactoryPresetCount = 60;
constexpr int kFirstFactoryPreset = 21; // preset numbers 21 ... 80 are F01 ... F60

/** Entry i (0 ... 59) of the factory list. */
const FactoryPresetInfo& FactoryPresetAt(int index);

/** The factory preset with unit preset number 21 ... 80, or null for any other number. */
const FactoryPresetInfo* FindFactoryPreset(int presetNumber);

/** Label of output 1 ... 6 for factory preset number 21 ... 80; null outside those ranges. */
const char* FactoryChannelName(int presetNumber, int output);

} // namespace qx
