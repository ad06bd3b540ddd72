#pragma once
// Amplifier models an output's limiter can be matched to. Each row is an input sensitivity
// setting: choosing a row moves the limiter threshold by the difference of the offsets.

#include <cstdint>

namespace qx {

struct AmplifierRow
{
    int32_t offset; // hundredths of a dB
    char name[16];  // NUL-terminated, at most 15 characters
};

constexpr int kAmplifierRowCount = 33; // index 0 ... 32; -1 means no amplifier

/** Row i (0 ... 32) or null. */
const AmplifierRow* AmplifierAt(int index);

/** The row's offset, 0 for an index outside 0 ... 32. */
int32_t AmplifierOffset(int index);

/** The row's name, "---" for an index outside 0 ... 32. */
const char* AmplifierName(int index);

} // namespace qx
