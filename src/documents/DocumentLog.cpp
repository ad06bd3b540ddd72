#include "documents/PosixNames.h"
#include "documents/DocumentLog.h"
#include "runtime/PrintableText.h"
#include "runtime/XLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace qx {
namespace {
std::mutex& SinkLock()
{
    static std::mutex lock;
    return lock;
}

DocumentLogSink& Sink()
{
    static DocumentLogSink sink;
    return sink;
}
} // namespace

void SetDocumentLogSink(DocumentLogSink sink)
{
    std::lock_guard<std::mutex> guard(SinkLock());
    Sink() = std::move(sink);
}

void DocumentLog(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Paths name folders and files of anyone's choosing: the log shows their control
    // characters escaped.
    const XString line = PrintableText(buffer);
    std::lock_guard<std::mutex> guard(SinkLock());
    if (Sink())
        Sink()(line);
    else
        LogStatus("%s", line.c_str());
}
} // namespace qx
