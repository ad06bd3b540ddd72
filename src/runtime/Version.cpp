#include "runtime/Version.h"

namespace qx
{
const char* versionString() { return "1.5.1"; }
} // namespace qx
