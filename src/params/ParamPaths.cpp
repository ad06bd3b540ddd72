// Process-wide look-ups by printf-style path.

#include "params/ParamHost.h"
#include "params/XParamGroup.h"
#include "params/XRegistry.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Paths longer than this after formatting find nothing (no caller comes near it).
constexpr size_t kMaxPath = 1024;

// Formats into the caller's own buffer: look-ups run on many threads at once.
bool FormatLowerPath(char (&path)[kMaxPath], const char* format, va_list args)
{
    if (!format || !*format)
        return false;
    const int length = std::vsnprintf(path, kMaxPath, format, args);
    if (length <= 0 || size_t(length) >= kMaxPath)
        return false;
    qx::LowerCaseInPlace(path);
    return true;
}
} // namespace

XParam* FindParam(const char* pathFormat, ...)
{
    char path[kMaxPath];
    va_list args;
    va_start(args, pathFormat);
    const bool ok = FormatLowerPath(path, pathFormat, args);
    va_end(args);
    return ok ? GetParamRegistry().FindItem(path) : nullptr;
}

XParamGroup* FindGroup(const char* pathFormat, ...)
{
    char path[kMaxPath];
    va_list args;
    va_start(args, pathFormat);
    const bool ok = FormatLowerPath(path, pathFormat, args);
    va_end(args);
    return ok ? GetGroupRegistry().FindItem(path) : nullptr;
}

XStatus RegisterGroup(XParamGroup* group, const char* pathFormat, ...)
{
    if (!group)
        return X_FAILURE;
    char path[kMaxPath];
    va_list args;
    va_start(args, pathFormat);
    const bool ok = FormatLowerPath(path, pathFormat, args);
    va_end(args);
    if (!ok || XFailed(GetGroupRegistry().Add(group, path)))
        return X_FAILURE;
    group->registeredPath = path;
    GetParamHost().GroupRegistered(group);
    return X_OK;
}
