/*
 * Formats time-stamped log lines and writes them to one process-wide log file, with an optional
 * copy on stderr. LogBoot, LogStatus and LogError test the level, format their text and pass it
 * through writeKindLine, which adds the stamp, to WriteLine. Ownership of the log, the banner
 * texts and a replacement clock sit behind the state mutex, while the level, the log pointer and
 * the stderr switch are atomics that can be read without it. Lines sent to the default log before
 * it is opened are dropped, stderr copy included.
 */
#include "runtime/XLog.h"

#include "runtime/XRuntime.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {
struct LogState
{
    std::mutex mutex; // guards the fields below, not the writing
    std::unique_ptr<ILog> defaultLog;
    XString vendor, appName, version;
    bool haveAppInfo = false;
    std::function<int64_t()> clock;
};

// Built on first use, so static initialisers in other source files can already call into the log.
LogState& logState()
{
    static LogState* s = new LogState; // outlives static destruction: loopers log from threads
    return *s;
}

// Address of the log that LogState owns, changed only with the state mutex held; writers read it
// without taking that mutex.
std::atomic<ILog*> defaultLogPointer{nullptr};
std::atomic<int32_t> level{2};
std::atomic<int> debuggerOutput{-1}; // -1: not decided yet
std::atomic<int64_t> clockZero{0};

int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sets the zero during static initialisation, so stamps count from program start even if
// CalibrateLogClock is never called.
struct CalibrateAtStart
{
    CalibrateAtStart() { clockZero.store(steadyMs()); }
} calibrateAtStart;

int64_t sinceStart()
{
    {
        auto& s = logState();
        std::lock_guard hold(s.mutex);
        // The replacement clock runs with the state mutex held, and that mutex is not recursive:
        // the clock must not log a line or call SetLogClock, or it would deadlock.
        if (s.clock)
            return s.clock();
    }
    return steadyMs() - clockZero.load();
}

XString vformat(const char* format, va_list args)
{
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
    // a second pass.
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n leaves out the terminator: 511 characters still fit the small buffer, 512 take the second
    // pass, whose extra byte for the terminator is cut off again by resize.
    if (size_t(n) < sizeof small)
        return XString(small, size_t(n));
    XString big(size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(size_t(n));
    return big;
}

XString executableFolder()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    // readlink adds no terminator, so the length comes from n.
    XString p(path, size_t(n));
    const size_t slash = p.rfind('/');
    // "/opt/q/app" gives "/opt/q"; for "/app" the slash itself is kept, giving "/" and not an
    // empty folder.
    return slash == XString::npos ? XString(".") : p.substr(0, slash == 0 ? 1 : slash);
}

XString inFolder(const XString& folder)
{
    XString path = folder.empty() ? XString(".") : folder;
    if (path.back() != '/')
        path += '/';
    return path + "log.txt";
}

void writeBanner(ILog* log)
{
    const XString dashes(72, '-');
    WriteLine(log, dashes.c_str());
    XString title = "Application";
    {
        auto& s = logState();
        std::lock_guard hold(s.mutex);
        if (s.haveAppInfo)
            title = s.vendor + " - " + s.appName + " - Version: " + s.version;
    }
    WriteLine(log, title.c_str());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char started[96];
    // Fields are not padded and a dot precedes the seconds: two seconds past 9:05 reads "9:5.2".
    std::snprintf(started, sizeof started, "Started At:  %d/%d/%d %d:%d.%d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    WriteLine(log, started);
    WriteLine(log, dashes.c_str());
}

void writeKindLine(const char* kind, const XString& message)
{
    const XString line = FormatLogTimeStamp(sinceStart()) + " - " + kind + " : " + message;
    WriteLine(nullptr, line.c_str());
}
} // namespace

XFileLog::XFileLog(const XString& name, bool truncate) : fileName(name)
{
    file = std::fopen(name.c_str(), truncate ? "w+b" : "a+b");
}

XFileLog::~XFileLog()
{
    if (file)
        std::fclose(file);
}

void XFileLog::Write(const char* text)
{
    if (file && text)
        std::fputs(text, file);
}

void XFileLog::WriteLineEnd()
{
    if (file)
        std::fputs("\r\n", file);
}

void XFileLog::Flush()
{
    if (file)
        std::fflush(file);
}

void OpenDefaultLog() { OpenDefaultLogIn(executableFolder()); }

void OpenDefaultLogIn(const XString& folder)
{
    ILog* opened = nullptr;
    {
        auto& s = logState();
        std::lock_guard hold(s.mutex);
        if (s.defaultLog)
            return;
        if (const char* env = std::getenv("QX_LOG_LEVEL"))
        {
            char* end = nullptr;
            const long v = std::strtol(env, &end, 10);
            // Only a whole number from 0 to 100 replaces the level; "7x", an empty text or "-1"
            // leave it as it was.
            if (end != env && *end == '\0' && v >= 0 && v <= 100)
                level.store(static_cast<int32_t>(v));
        }
        auto file = std::make_unique<XFileLog>(inFolder(folder), true);
        if (!file->IsOpen())
        {
            const XString state = StateLogFolder();
            std::error_code ec;
            std::filesystem::create_directories(state.c_str(), ec);
            file = std::make_unique<XFileLog>(inFolder(state), true);
        }
        // Kept even if the second folder failed too: file writes then do nothing, but lines still
        // reach stderr when that is switched on, and later opens return early.
        s.defaultLog = std::move(file);
        opened = s.defaultLog.get();
        defaultLogPointer.store(opened);
    }
    // Called after the mutex is released, because writeBanner locks it again for the title.
    writeBanner(opened);
}

XString StateLogFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    XString base;
    if (state != nullptr && state[0] == '/')
        base = state;
    else
    {
        const char* home = std::getenv("HOME");
        base = XString(home != nullptr && home[0] == '/' ? home : "/tmp") + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/qorvex";
}

void CloseDefaultLog()
{
    std::unique_ptr<ILog> old;
    {
        auto& s = logState();
        std::lock_guard hold(s.mutex);
        defaultLogPointer.store(nullptr);
        old = std::move(s.defaultLog);
    }
    if (old)
    {
        XSmartLock wait(old->LogLock()); // a writer on another thread finishes its line first
    }
}

ILog* DefaultLog() { return defaultLogPointer.load(); }

void WriteLine(ILog* log, const char* text)
{
    if (!log)
        log = defaultLogPointer.load();
    if (!log || !text)
        return;
    try
    {
        // One hold over all three calls keeps lines from different threads from mixing.
        XSmartLock hold(log->LogLock());
        log->Write(text);
        log->WriteLineEnd();
        log->Flush();
    }
    catch (...)
    {
    }
    if (LogDebuggerOutput())
        std::fprintf(stderr, "%s\n", text);
}

void LogBoot(const char* format, ...)
{
    if (level.load() < 3 || !XBooting() || !format)
        return;
    va_list args;
    va_start(args, format);
    const XString message = vformat(format, args);
    va_end(args);
    writeKindLine("BOOT", message);
}

void LogStatus(const char* format, ...)
{
    if (level.load() < 5 || !format)
        return;
    va_list args;
    va_start(args, format);
    const XString message = vformat(format, args);
    va_end(args);
    writeKindLine("STATUS", message);
}

void LogError(const char* format, ...)
{
    if (level.load() < 1 || !format)
        return;
    va_list args;
    va_start(args, format);
    const XString message = vformat(format, args);
    va_end(args);
    writeKindLine("ERROR", message);
}

int32_t LogLevel() { return level.load(); }
void SetLogLevel(int32_t newLevel) { level.store(newLevel); }

void SetLogDebuggerOutput(bool on) { debuggerOutput.store(on ? 1 : 0); }

bool LogDebuggerOutput()
{
    int v = debuggerOutput.load();
    if (v < 0)
    {
        const char* env = std::getenv("QX_LOG_STDERR");
        v = env && env[0] == '1' && env[1] == '\0' ? 1 : 0;
        // The environment decides only while the value is still -1. If SetLogDebuggerOutput gets
        // in between, the exchange fails and the reload returns its choice.
        int expected = -1;
        debuggerOutput.compare_exchange_strong(expected, v);
        v = debuggerOutput.load();
    }
    return v == 1;
}

// Takes effect in the banner only when called before the log is opened.
void SetLogApplicationInfo(const XString& vendor, const XString& appName, const XString& version)
{
    auto& s = logState();
    std::lock_guard hold(s.mutex);
    s.vendor = vendor;
    s.appName = appName;
    s.version = version;
    s.haveAppInfo = true;
}

// Has no effect on stamps while a SetLogClock replacement is in place, since that clock's value is
// used as it is.
void CalibrateLogClock() { clockZero.store(steadyMs()); }

void SetLogClock(std::function<int64_t()> millisecondsSinceStart)
{
    auto& s = logState();
    std::lock_guard hold(s.mutex);
    s.clock = std::move(millisecondsSinceStart);
}

XString FormatLogTimeStamp(int64_t milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    // 3723004 ms gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 ms:
    // "01:02:03.004". Hours simply grow wider, as in "100:00:00.000".
    const int64_t hours = milliseconds / 3600000;
    const int minutes = int(milliseconds / 60000 % 60);
    const int seconds = int(milliseconds / 1000 % 60);
    const int ms = int(milliseconds % 1000);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d.%03d", static_cast<long long>(hours), minutes, seconds, ms);
    return text;
}
