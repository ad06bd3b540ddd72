#include "runtime/Version.h"

namespace qx
{
const char* versionString() { return "1.0.0"; }
} // namespace qx
