/*
 * Holds the default outputs of the configurations as one constant table and hands out pointers
 * into it, which stay valid for the whole run. Link partners are output numbers from 1, while rows
 * are indexed from 0, and links are entered on both sides: in configuration 1, row 0 names output
 * 4, and row 3 names output 1. Neighbouring bands meet at one frequency, as where "Sub L" ends at
 * 100 and "Lo-Mid L" starts at 100, so a change to one side needs the same change to the other.
 */
#include "params/linking/ConfigurationTables.h"

namespace qx {
namespace {

// One-letter names keep the table rows in columns.
constexpr int32_t T = kXoverThru;
constexpr int32_t B = kXoverButter24;
constexpr int32_t L = kXoverLinkwitz24;

// source, linkedChannel, chFilterMode, colour, high-pass type/freq, low-pass type/freq, label
const ConfigurationOutput kConfigurations[kConfigurationCount][kConfigurationOutputs] = {
    // 0 "2-Way Stereo + FR"
    {{0, 4, 6, 0, B, 35, L, 100, "Low L"},
     {0, 5, 3, 1, L, 100, T, 16000, "Hi L"},
     {0, 0, 1, 2, T, 35, T, 16000, "FR L"},
     {1, 1, 6, 0, B, 35, L, 100, "Low R"},
     {1, 2, 3, 1, L, 100, T, 16000, "Hi R"},
     {1, 0, 1, 3, T, 35, T, 16000, "FR R"}},
    // 1 "3-Way Stereo"
    {{0, 4, 6, 0, B, 35, L, 100, "Sub L"},
     {0, 5, 5, 1, L, 100, L, 1600, "Lo-Mid L"},
     {0, 6, 3, 2, L, 1600, T, 16000, "Hi L"},
     {1, 1, 6, 0, B, 35, L, 100, "Sub R"},
     {1, 2, 5, 1, L, 100, L, 1600, "Lo-Mid R"},
     {1, 3, 3, 2, L, 1600, T, 16000, "Hi R"}},
    // 2 "4-Way + FR"
    {{0, 0, 6, 0, B, 35, L, 100, "Sub"},
     {0, 0, 5, 1, L, 100, L, 500, "Low"},
     {0, 0, 5, 2, L, 500, L, 1600, "Mid"},
     {0, 0, 3, 3, L, 1600, T, 16000, "Hi"},
     {1, 0, 1, 4, T, 35, T, 16000, "FR\t"},
     {1, 0, 1, 5, T, 35, T, 16000, "FR"}},
    // 3 "5-way + FR"
    {{0, 0, 6, 0, B, 35, L, 60, "Sub"},
     {0, 0, 5, 1, L, 60, L, 120, "Low"},
     {0, 0, 5, 2, L, 120, L, 500, "Lo-Mid"},
     {0, 0, 5, 3, L, 500, L, 1600, "Mid"},
     {0, 0, 3, 4, L, 1600, T, 16000, "Hi"},
     {1, 0, 1, 5, T, 35, T, 16000, "FR"}},
    // 4 "Free Configuration"
    {{0, 0, 8, 0, T, 35, T, 16000, "FR 1"},
     {0, 0, 8, 1, T, 35, T, 16000, "FR 2"},
     {0, 0, 8, 2, T, 35, T, 16000, "FR 3"},
     {1, 0, 8, 3, T, 35, T, 16000, "FR 4"},
     {1, 0, 8, 4, T, 35, T, 16000, "FR 5"},
     {1, 0, 8, 5, T, 35, T, 16000, "FR 6"}},
    // 5 "3W Stereo-Mono Sub+FR"
    {{2, 0, 6, 0, B, 35, L, 100, "Sub Mono"},
     {0, 5, 5, 1, L, 100, L, 1600, "Lo-Mid L"},
     {0, 6, 3, 2, L, 1600, T, 16000, "Mid-Hi L"},
     {2, 0, 1, 3, T, 35, T, 16000, "FR"},
     {1, 2, 7, 1, L, 100, L, 1600, "Lo-Mid R"},
     {1, 3, 3, 2, L, 1600, T, 16000, "Mid-Hi R"}},
    // 6 "4W Stereo-Mono Sub/LF"
    {{2, 0, 6, 0, B, 35, L, 100, "Sub Mono"},
     {2, 0, 5, 1, L, 100, L, 500, "Low Mono"},
     {0, 5, 5, 2, L, 500, L, 1600, "Mid L"},
     {0, 6, 3, 3, L, 1600, T, 16000, "Hi L"},
     {1, 3, 7, 2, L, 500, L, 1600, "Mid R"},
     {1, 4, 3, 3, L, 1600, T, 16000, "Hi R"}},
};

} // namespace

// Both indices are checked before the table is touched. Configuration 6 with output 5 gives the
// last row; configuration 7 or output 6 gives null, which callers also use to test whether a
// configuration number is valid.
const ConfigurationOutput* FindConfigurationOutput(int config, int output)
{
    if (config < 0 || config >= kConfigurationCount || output < 0 || output >= kConfigurationOutputs)
        return nullptr;
    return &kConfigurations[config][output];
}

} // namespace qx
