#pragma once
// Preset steps that more than one subcommand takes.

#include "Commands.h"

#include <cstdint>

namespace qx::ctl {

class UnitSession;

/** Stores the unit's current settings into user preset n and waits for the editor's read-back
    of the slot; CommandError when refused or not confirmed. */
void StoreUserPreset(Context& ctx, UnitSession& unit, int32_t n);

/** "show N": clears the hidden flag of preset N. */
void ShowPresetCommand(Context& ctx);

} // namespace qx::ctl
