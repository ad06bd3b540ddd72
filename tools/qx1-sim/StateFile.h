#pragma once
// The unit's memory on disk: presets, both value memories, firmware state and both flashes.
// Written to a temporary file and renamed, so a crash never leaves half a file.

#include "UnitState.h"

#include <iosfwd>

namespace qx::sim {

/** Reads a whole state from the stream; false, with `state` left alone, when the bytes are not
    a complete, undamaged state. */
bool readState(std::istream& in, UnitState& state);
void writeState(std::ostream& out, const UnitState& state);

/** A missing file is not an error (the unit starts from factory state). */
bool loadState(const XString& path, UnitState& state, XString& error);
bool saveState(const XString& path, const UnitState& state, XString& error);

} // namespace qx::sim
