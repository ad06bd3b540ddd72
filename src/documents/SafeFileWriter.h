#pragma once
// Replacing a file without ever leaving it half written.

#include "documents/PosixNames.h"
#include <cstddef>

#include "runtime/XTypes.h"

namespace qx {
/**
 * Writes data to a new temporary file in the folder of path, flushes it to the disk and only
 * then renames it over path. When anything fails (full disk, read-only folder, missing folder)
 * the temporary file is removed, the previous file at path is left exactly as it was and
 * X_FAILURE is returned. A symbolic link at path is followed, so the file it names is replaced.
 * The replaced file keeps its permission bits.
 */
XStatus WriteFileReplacing(const XString& path, const void* data, size_t size);

inline XStatus WriteFileReplacing(const XString& path, const XString& text)
{
    return WriteFileReplacing(path, text.data(), text.size());
}
} // namespace qx
