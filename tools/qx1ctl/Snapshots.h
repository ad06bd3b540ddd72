#pragma once
// The steps every subcommand that replaces the unit's settings takes: keep what the unit held
// as a snapshot first, and check afterwards that the unit holds what was sent.

#include "Commands.h"
#include "ParamModel.h"

namespace qx::ctl {

class UnitSession;

/** Keeps the model's settings (the unit's, read when the session connected) as a snapshot
    "before `cause`". When none can be kept, CommandError unless --yes was given. */
void KeepUnitSnapshot(Context& ctx, UnitSession& unit, const XString& cause);

/** Reads the unit back and compares every sent parameter with `wanted`; CommandError naming
    the first the unit does not hold. */
void VerifyUnitHolds(Context& ctx, UnitSession& unit, const XList<ParamEntry>& wanted);

} // namespace qx::ctl
