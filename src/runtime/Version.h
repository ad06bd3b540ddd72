#pragma once

namespace qx
{
/** The editor's version text, as shown in the title and "global\VersionStr". */
const char* versionString();
} // namespace qx
