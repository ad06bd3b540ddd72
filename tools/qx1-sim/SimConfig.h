#pragma once
// Settings of one simulated unit, filled from the command line or by a test.

#include "FaultInjector.h"
#include "UnitState.h"

#include <optional>

namespace qx::sim {

struct SimConfig
{
    XString deviceDir;                   // empty: the platform's device directory
    XString name = "qx1-sim";            // the unit's folder name
    XString stateFile;                   // empty: memory is not kept across runs
    std::optional<LockState> lock;       // unset: from the state file, else normal
    std::optional<bool> firmwareCurrent; // unset: from the state file, else current
    int meterIntervalMs = 200;           // 0: no meters
    int displayIntervalMs = 250;         // 0: no display
    int reenumerateMs = 1500;            // absence while the unit restarts into or out of its boot loader
    XString signal = "program";          // "program", "silent" or a level in dBFS
    FaultSettings faults;
    bool verbose = false; // log traffic to stderr
};

} // namespace qx::sim
