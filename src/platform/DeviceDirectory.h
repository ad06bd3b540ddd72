#pragma once
// Where units appear on this platform: every sub-folder of the device directory that holds both
// sockets is one unit, and the folder's path is the unit's device path.

#include "runtime/XTypes.h"

#include <cstddef>

namespace qx {

/** Environment variable that overrides the device directory. */
constexpr const char* kDeviceDirEnv = "QX1_DEVICE_DIR";

/** Names of the two sockets inside a device folder. */
constexpr const char* kPipeToUnit = "PIPE00";
constexpr const char* kPipeFromUnit = "PIPE01";

/** The device directory: $QX1_DEVICE_DIR, else $XDG_RUNTIME_DIR/qorvex/devices, else
    /tmp/qorvex-<uid>/devices when the session has no runtime directory. */
XString deviceDirectory();

/** Creates the device directory (and missing parents of our own) with mode 0700.
    Returns true when it exists afterwards. */
bool ensureDeviceDirectory(const XString& dir);

/** Why the device directory must not be used, or empty when it may. Whoever can write to it
    can plant a unit there, so it must belong to this user and be writable by nobody else. A
    directory that does not exist yet is no problem (it is created private). */
XString deviceDirectoryProblem(const XString& dir);

/** Lists the unit folders under `dir` (those holding both sockets), sorted by name so that
    discovery order is stable, at most `maxPaths` of them. Hidden entries, plain files and
    folders left without their sockets are not units. */
XList<XString> discoverDevices(const XString& dir, size_t maxPaths = 128);

} // namespace qx
