#pragma once
// Log output of the document classes: status lines of the application log unless a test or the
// application installs another receiver.

#include "documents/PosixNames.h"
#include <functional>

#include "runtime/XTypes.h"

namespace qx {
using DocumentLogSink = std::function<void(const XString& line)>;

/** Replaces the receiver of document log lines (null restores the application log). */
void SetDocumentLogSink(DocumentLogSink sink);

/** printf-style log line from a document. */
void DocumentLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace qx
