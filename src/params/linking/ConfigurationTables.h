#pragma once
// The seven loudspeaker configurations: per output its source, link partner, crossover role,
// colour, default crossover and label.

#include <cstdint>

namespace qx {

constexpr int kConfigurationCount = 7;
constexpr int kConfigurationOutputs = 6;
/** "Free Configuration": no links, Full-Edit. */
constexpr int kFreeConfiguration = 4;

/** Crossover filter types used by the tables. */
constexpr int32_t kXoverThru = 0;
constexpr int32_t kXoverButter24 = 16;
constexpr int32_t kXoverLinkwitz24 = 17;

/** One output's defaults in one configuration. */
struct ConfigurationOutput
{
    int32_t source;        // 0 Input A, 1 Input B, 2 Input A+B
    int32_t linkedChannel; // output number 1 ... 6 it copies edits to, 0 none
    int32_t chFilterMode;  // crossover role (8 in the free configuration: limited to 7 by the range)
    int32_t colour;        // index written to "preset\ColorChan%d"
    int32_t hipassType;
    double hipassFreq;
    int32_t lopassType;
    double lopassFreq;
    const char* label;
};

/** Output 0 ... 5 of configuration 0 ... 6, or null outside those ranges. */
const ConfigurationOutput* FindConfigurationOutput(int config, int output);

} // namespace qx
