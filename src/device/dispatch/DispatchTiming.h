#pragma once
// The waits of the device messages in one place. Defaults are the unit's needs; tests shorten
// them.

#include <cstdint>

namespace qx {

struct DispatchTiming
{
    int idleIntervalMs = 100;        // the idle pass that sends local changes
    int modeWordDelayMs = 1000;      // RecallPreset / PresetDataRequest -> ModeWord 0
    int readAllRequestPauseMs = 100; // LinkWord 0 -> ModeWord 0 when the unit asks to be read
    int transferFinishPauseMs = 100; // before a finished transfer makes the link ready again
    uint32_t slaveMeterStaleMs = 4000;  // slave link without news this long: rs232Active off
    uint32_t slaveLinkWindowMs = 10000; // how long a SlaveLinkState keeps rs232Active on
};

/** The process-wide timing, read at the moment each wait happens. */
DispatchTiming& dispatchTiming();

} // namespace qx
