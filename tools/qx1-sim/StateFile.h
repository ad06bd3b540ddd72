#pragma once
// The unit's memory on disk: presets, both value memories, firmware state and both flashes.
// Written to a temporary file and renamed, so a crash never leaves half a file.

#include "UnitState.h"

namespace qx::sim {

/** A missing file is not an error (the unit starts from factory state). */
bool loadState(const XString& path, UnitState& state, XString& error);
bool saveState(const XString& path, const UnitState& state, XString& error);

} // namespace qx::sim
