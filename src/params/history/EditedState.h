#pragma once
// Which parameters the edit history records, and when their steps may not be undone.

#include "runtime/XTypes.h"

class XParam;

namespace qx {
/** The live channels' parameters, the preset header (not the file's name) and the unit's
    settings the user edits (edit mode, channel linking, contact closures, front-panel
    access); never the editor's own state, meters or the compare memories. */
bool IsRecordedEdit(XParam* param);

/** Why these parameters cannot be changed now: the current preset is locked, or the compare
    settings are shown and a unit parameter is among them. Empty when they can. */
XString EditLockReason(const XList<XParam*>& params);
} // namespace qx
