/*
 * Converts between flat wire ids and section, channel and id, and holds the rules for which
 * addresses are linked or sent. Decode and Encode are inverses over 0 to 572, so a change to one
 * must be matched in the other. The functions keep no state and can be called from any thread.
 */
#include "device/dispatch/WireIds.h"

namespace qx::wire {

std::optional<Address> Decode(int32_t wireId)
{
    if (wireId < 0 || wireId >= kFirstInvalid)
        return std::nullopt;
    // Each test relies on the earlier ones having ruled out the lower ranges, so their order
    // matters.
    if (wireId < kPresetBase)
        return Address{Section::Global, 0, wireId};
    if (wireId < kInputBase)
        return Address{Section::Preset, 0, wireId - kPresetBase};
    if (wireId < kOutputBase)
    {
        const int32_t offset = wireId - kInputBase;
        // Wire id 200 gives offset 135, hence channel 1 and id 37.
        const int32_t channel = offset >= kInputStride ? 1 : 0;
        return Address{Section::Input, channel, offset - kInputStride * channel};
    }
    const int32_t offset = wireId - kOutputBase;
    // Wire id 365 gives offset 104, hence channel 2 and id 0.
    return Address{Section::Output, offset / kOutputStride, offset % kOutputStride};
}

int32_t Encode(const Address& a)
{
    if (a.id < 0)
        return -1;
    switch (a.section)
    {
    case Section::Global: return a.channel == 0 && a.id < kPresetBase ? a.id : -1;
    case Section::Preset: return a.channel == 0 && a.id < kInputBase - kPresetBase ? kPresetBase + a.id : -1;
    case Section::Input:
        if (a.channel < 0 || a.channel >= kInputChannels || a.id >= kInputStride)
            return -1;
        return kInputBase + kInputStride * a.channel + a.id;
    case Section::Output:
        if (a.channel < 0 || a.channel >= kOutputChannels || a.id >= kOutputStride)
            return -1;
        // The id check above keeps channels apart: id 52 on channel 0 would otherwise yield 313,
        // which is channel 1, id 0.
        return kOutputBase + kOutputStride * a.channel + a.id;
    }
    return -1;
}

bool IsNeverSent(const Address& a)
{
    // These addresses also pass IsRegistered, so they are linked for receiving though not sent.
    switch (a.section)
    {
    case Section::Global:
        // MSState, CurrentPreset, ContactsValue, DSPLoad, GlobalDirty
        return a.id == 0 || a.id == 14 || a.id == 16 || a.id == 28 || a.id == 49;
    case Section::Preset:
        // inputDelayBase, outputDelayBase
        return a.id == 10 || a.id == 11;
    case Section::Input: return a.id == 0;                // inputMeter
    case Section::Output: return a.id == 0 || a.id == 46; // outputMeter, gainReduction
    }
    return false;
}

bool IsRegistered(const Address& a)
{
    if (a.id < 0)
        return false;
    // Channels are not checked here; Encode rejects those out of range.
    switch (a.section)
    {
    case Section::Global:
        return (a.id <= 8) || a.id == 10 || a.id == 11 || a.id == 12 || (a.id >= 14 && a.id <= 26) || a.id == 28 ||
               a.id == 49;
    case Section::Preset: return a.id <= 12;
    case Section::Input: return a.id < kInputStride;
    case Section::Output: return a.id < kOutputStride && a.id != 11; // linkedChannel stays with the editor
    }
    return false;
}

PresetSlot PresetSlotOf(int32_t n)
{
    // Preset 20 becomes index 20 in bank 1, while 21 restarts at index 0 in bank 0 and 80 becomes
    // index 59.
    if (n <= 20)
        return PresetSlot{uint8_t(n), 1};
    return PresetSlot{uint8_t(n - 21), 0};
}

} // namespace qx::wire
