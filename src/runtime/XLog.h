#pragma once
// The log file: banner, boot and status lines filtered by a verbosity level, time-stamped.

#include "runtime/XMutex.h"
#include "runtime/XTypes.h"

#include <cstdint>
#include <cstdio>
#include <functional>

/** A log: a recursive lock and the operations write text, write line end, flush. */
class ILog
{
public:
    virtual ~ILog() = default;
    virtual void Write(const char* text) = 0;
    virtual void WriteLineEnd() = 0;
    virtual void Flush() = 0;
    XMutex& LogLock() { return lock; }

private:
    XMutex lock;
};

/** A log kept in a file. A file that cannot be opened leaves the log without a file; writes then
    do nothing. */
class XFileLog : public ILog
{
public:
    /** truncate: create or empty the file; otherwise open or create it and append. */
    XFileLog(const XString& fileName, bool truncate);
    ~XFileLog() override;
    void Write(const char* text) override;
    void WriteLineEnd() override;
    void Flush() override;
    bool IsOpen() const { return file != nullptr; }
    const XString& FileName() const { return fileName; }

private:
    XString fileName;
    FILE* file = nullptr;
};

/** Opens the default log "log.txt" in the executable's folder (truncating it) and writes the
    banner, once; later calls do nothing. The level may be raised by QX_LOG_LEVEL. */
void OpenDefaultLog();
/** Same, in a given folder. A folder where the file cannot be created (an installed
    program's, which its users may not write) gives way to StateLogFolder(). */
void OpenDefaultLogIn(const XString& folder);
/** The per-user folder for the log when the program's own cannot take it:
    $XDG_STATE_HOME/qorvex, or ~/.local/state/qorvex when XDG_STATE_HOME is unset or not an
    absolute path. */
XString StateLogFolder();
/** Closes and forgets the default log. */
void CloseDefaultLog();
ILog* DefaultLog();

/** Writes text and CR LF under the log's lock and flushes; then copies the line to the
    debugger output. A null log means the default log; without one nothing happens. */
void WriteLine(ILog* log, const char* text);

/** "%s - BOOT : %s" line: written when the level is at least 3 and the booting flag is set. */
void LogBoot(const char* format, ...) __attribute__((format(printf, 1, 2)));
/** "%s - STATUS : %s" line: written when the level is at least 5. */
void LogStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));
/** "%s - ERROR : %s" line, for a failure the program met (a file it could not read or write,
    an image it could not find): written when the level is at least 1, so at the usual level
    too. */
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/** Verbosity level, initially 2 (the banner only). */
int32_t LogLevel();
void SetLogLevel(int32_t level);

/** The debugger output of this platform is standard error, used only when switched on here or
    by the environment variable QX_LOG_STDERR=1. */
void SetLogDebuggerOutput(bool on);
bool LogDebuggerOutput();

/** Vendor, application name and version for the banner; without them it says "Application". */
void SetLogApplicationInfo(const XString& vendor, const XString& appName, const XString& version);

/** Makes now the zero of the time stamps (done by the application's start hook). */
void CalibrateLogClock();
/** Replaces the clock of the time stamps (milliseconds since calibration); null restores it. */
void SetLogClock(std::function<int64_t()> millisecondsSinceStart);
/** "hh:mm:ss.mmm", hours not wrapped at 24. */
XString FormatLogTimeStamp(int64_t milliseconds);
