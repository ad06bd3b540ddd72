#pragma once
// The installation's root: the nearest folder at or above a start folder that holds a
// "System" folder.

#include "runtime/XTypes.h"

namespace qx::app {
/** The nearest folder at or above start holding "System"; empty when none does. */
XString FindRootFolderFrom(const XString& start);
/** The folder of the running executable, whatever the working folder and however it was started. */
XString ExecutableFolder();
} // namespace qx::app
