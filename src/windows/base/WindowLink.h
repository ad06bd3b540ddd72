#pragma once
// The device link as the editor windows see it: the application hands it over when the link
// starts (tests hand over their own). Windows use it for what has no parameter: the preset
// flags of the unit's preset list and the watcher's ready flag.
//
// Threads: the GUI thread.

#include <cstdint>

class DeviceLink;

namespace qx::win {
/** The link the windows talk through (null: none, e.g. at shutdown). */
void SetDeviceLink(DeviceLink* link);
DeviceLink* CurrentDeviceLink();
/** True while a link exists and is up. */
bool DeviceLinkUp();

/** Clears the device watcher's ready flag for its lifetime (local changes are then not sent)
    and restores the value it found. Without a link it does nothing. */
class ReadyHold
{
public:
    ReadyHold();
    ~ReadyHold();
    ReadyHold(const ReadyHold&) = delete;
    ReadyHold& operator=(const ReadyHold&) = delete;

private:
    DeviceLink* link = nullptr;
    bool wasReady = false;
};

/** Stores the flags word of preset n (1-based) in the preset list and, with the link up, sends
    it to the unit; for the current preset the unit is also asked for the preset's flags. False
    when n is not in the list. */
bool StorePresetFlags(int32_t presetNum, int32_t flags);
} // namespace qx::win
