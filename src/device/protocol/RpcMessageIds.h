#pragma once
// Message ids of the device link, by direction. Shared by the editor and the unit simulator.

#include <cstdint>

namespace qx::rpc {

/** Messages the editor sends (group 0). */
namespace toUnit {
constexpr uint8_t IdentifyRequest = 1;
constexpr uint8_t LinkWord = 3;
constexpr uint8_t ParamValue = 5;
constexpr uint8_t ParamQuery = 6;
constexpr uint8_t ReadAllParams = 7;
constexpr uint8_t RecallPreset = 9;
constexpr uint8_t StorePreset = 10;
constexpr uint8_t EnterBootLoader = 11;
constexpr uint8_t ModeWord = 12;
constexpr uint8_t PresetInfoRequest = 13;
constexpr uint8_t PresetFlagsRequest = 14;
constexpr uint8_t SetPresetFlags = 15;
constexpr uint8_t EraseUserPresets = 18;
constexpr uint8_t PresetDataRequest = 19;
constexpr uint8_t BulkMarker = 21;
} // namespace toUnit

/** Messages the unit sends. */
namespace fromUnit {
constexpr uint8_t Identity = 2;
constexpr uint8_t DisplayBlock = 4;
constexpr uint8_t ParamValue = 5;
constexpr uint8_t ParamDump = 8;
constexpr uint8_t ReadAllRequest = 9;
constexpr uint8_t PresetStored = 10;
constexpr uint8_t PresetInfo = 13;
constexpr uint8_t PresetFlags = 14;
constexpr uint8_t SlaveLinkState = 16;
constexpr uint8_t Ignored18 = 18;
constexpr uint8_t CompareValue = 20;
} // namespace fromUnit

} // namespace qx::rpc
