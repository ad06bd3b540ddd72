#pragma once
// Everything the simulated unit remembers: its two value memories (edit and compare, swapped
// by listen mode), its presets, its flash and how it identifies itself.

#include "FlashModel.h"
#include "PresetMemory.h"

namespace qx::sim {

/** How the unit answers IdentifyRequest. */
enum class LockState
{
    Normal,
    Locked,
    Slaved
};

constexpr uint32_t kCurrentFirmwareCode = 0x42010501u;
constexpr uint32_t kOutdatedFirmwareCode = 0x42010400u;

struct UnitState
{
    ValueSet edit = ValueSet::defaults();
    ValueSet compare = ValueSet::defaults();
    PresetMemory presets;
    FlashModel flash;
    LockState lock = LockState::Normal;
    bool firmwareCurrent = true;
    bool slaveMode = false; // entered on the front panel; answers as a slaved unit meanwhile
    /** The unit runs its boot loader (it starts there again after a power cycle). */
    bool inBootLoader = false;
    /** The boot loader erased part of the application and no complete one was written since:
        it cannot start an application. */
    bool applicationIncomplete = false;

    UnitState() { recall(1); }

    int currentPreset() const { return int(edit.value(wire::CurrentPreset)); }
    bool dirty() const { return edit.value(wire::GlobalDirty) != 0; }

    /** Identity code and state text. */
    uint32_t identityCode() const { return firmwareCurrent ? kCurrentFirmwareCode : kOutdatedFirmwareCode; }
    XString identityState() const;
    LockState effectiveLock() const { return slaveMode ? LockState::Slaved : lock; }

    /** Loads preset n into both memories; false for an invalid or empty slot. */
    bool recall(int n);
    /** Stores the edit memory as user preset n; the compare memory follows. */
    bool store(int n);
    /** Exchanges the preset values of the two memories (listen mode). */
    void swapMemories();
    /** Recomputes GlobalDirty; true when it changed. */
    bool updateDirty();
    /** Name shown for the current preset. */
    XString currentName() const;
};

} // namespace qx::sim
