#pragma once

namespace qx {
/** The program's version text ("1.5.1"), the project version of the build: shown in the status
    bar, by --version and in the log banner, and held by "global\VersionStr". */
const char* versionString();
} // namespace qx
