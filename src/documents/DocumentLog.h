#pragma once
// Log output of the document classes. The application routes it into its log file; until it
// does, lines are dropped. Kept local so the documents do not depend on the GUI or the app.

#include "documents/PosixNames.h"
#include <functional>

#include "runtime/XTypes.h"

namespace qx
{
using DocumentLogSink = std::function<void(const XString& line)>;

/** Replaces the receiver of document log lines (null drops them). Set once at start-up. */
void SetDocumentLogSink(DocumentLogSink sink);

/** printf-style log line from a document. */
void DocumentLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace qx
