#pragma once
// Wire ids: the 16-bit numbers by which the unit addresses parameters. A wire id encodes the
// parameter's section, channel and id within its group:
//
//     0 ...  51  global   id = wire id                      (the application's root group)
//    52 ...  64  preset   id = wire id - 52
//    65 ... 260  inputs   id = wire id - 65 - 98 * channel  (channel 0 "InputA", 1 "InputB")
//   261 ... 572  outputs  id = wire id - 261 - 52 * channel (channel 0 ... 5, "Output1" ...)
//   573 and above are not parameters.

#include <cstdint>
#include <optional>

namespace qx::wire {

enum class Section : uint8_t
{
    Global = 0,
    Preset = 1,
    Input = 2,
    Output = 3,
};

struct Address
{
    Section section = Section::Global;
    int32_t channel = 0; // 0 for global and preset
    int32_t id = 0;      // the parameter's id in its group
    bool operator==(const Address&) const = default;
};

constexpr int32_t kPresetBase = 52;
constexpr int32_t kInputBase = 65;
constexpr int32_t kInputStride = 98;
constexpr int32_t kOutputBase = 261;
constexpr int32_t kOutputStride = 52;
constexpr int32_t kFirstInvalid = 573;
constexpr int32_t kInputChannels = 2;
constexpr int32_t kOutputChannels = 6;
/** Wire ids 52 ... 60 (the preset name words) carry exact integers. */
constexpr int32_t kFirstExactInteger = 52;
constexpr int32_t kLastExactInteger = 60;

/** The address of a wire id, or nothing for 573 and above. */
std::optional<Address> Decode(int32_t wireId);
/** The wire id of an address, or -1 when the address has none (id out of its section's range,
    channel out of range). */
int32_t Encode(const Address& address);
inline int32_t Encode(Section section, int32_t channel, int32_t id) { return Encode(Address{section, channel, id}); }

/** True for parameters that only ever come from the unit: the editor never sends them. */
bool IsNeverSent(const Address& address);
inline bool IsNeverSentWireId(int32_t wireId)
{
    const auto a = Decode(wireId);
    return a && IsNeverSent(*a);
}

/** Which registered parameters take part in the link (registration lists). */
bool IsRegistered(const Address& address);

/** Preset number (1 ... 80, 0 for the unit's compare memory) as sent in RecallPreset and
    PresetDataRequest: 1 ... 20 are user presets (index n, bank 1), 21 ... 80 factory presets
    (index n - 21, bank 0), 0 is index 0 of bank 1. */
struct PresetSlot
{
    uint8_t index = 0;
    uint8_t bank = 1;
};
PresetSlot PresetSlotOf(int32_t presetNumber);

} // namespace qx::wire
