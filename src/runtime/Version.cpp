/*
 * Returns QX_VERSION_TEXT from here, keeping VersionInfo.h out of the header.
 */
#include "runtime/Version.h"

#include "VersionInfo.h"

namespace qx {
const char* versionString() { return QX_VERSION_TEXT; }
} // namespace qx
