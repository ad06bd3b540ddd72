#pragma once
// The compare lock of the editor's controls: while the unit plays its compare memory
// ("QX1\lockUIForEditCompare" reads 0) the unit's own parameters are not edited from the
// graphs, so what is heard and what is edited stay the same memory.

class XParam;

namespace qx::win {
/** Whether a control may edit this parameter now. Parameters of the editor itself (no id, or
    window-local transient ones) are always allowed. */
bool CompareLockAllows(XParam* param);
} // namespace qx::win
