#pragma once
// Where the factory and user preset folders are: searched upwards from the executable's
// folder for "Qorvex Presets/Factory Presets" and "Qorvex Presets/User Presets".

#include "runtime/XTypes.h"

namespace qx::app {
/** "Qorvex Presets", or "Tamsel-40 Presets" for the application named "Tamsel-40 Editor". */
XString PresetRootName(const XString& appName);
/** The first existing start/<root>/<leaf>, dropping the last component of start while it
    does not exist and start keeps at least 3 characters; the last candidate tried when none
    exists. */
XString FindPresetFolder(const XString& start, const XString& appName, const XString& leaf);
/** True when file lies directly in folder (paths compared after normalising). */
bool IsInFolder(const XString& file, const XString& folder);
} // namespace qx::app
