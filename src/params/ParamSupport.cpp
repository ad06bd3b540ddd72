/*
 * Gives the parameter classes two shared recursive locks, a strict number reader and text buffers
 * private to each thread. ParseNumberText lets the two text checks decide what is a number before
 * converting it, so anything they refuse leaves the caller's value untouched. A text returned from
 * a buffer lasts until the same thread writes that kind again.
 */
#include "params/ParamSupport.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace qx {
std::recursive_mutex& NotificationLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::recursive_mutex& WatcherListLock()
{
    static std::recursive_mutex lock;
    return lock;
}

namespace {
const char* SkipSign(const char* text) { return (*text == '+' || *text == '-') ? text + 1 : text; }
} // namespace

bool IsIntegerText(const char* text)
{
    if (!text)
        return false;
    const char* p = SkipSign(text);
    if (!*p)
        return false;
    for (; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

bool IsDecimalText(const char* text)
{
    if (!text)
        return false;
    int dots = 0;
    int digits = 0;
    for (const char* p = SkipSign(text); *p; ++p)
    {
        if (*p == '.')
            ++dots;
        else if (std::isdigit(static_cast<unsigned char>(*p)))
            ++digits;
        else
            return false;
    }
    return dots == 1 && digits > 0;
}

bool ParseNumberText(const char* text, double* value)
{
    if (!IsIntegerText(text) && !IsDecimalText(text))
        return false;
    const bool negative = *text == '-';
    // The sign is taken off first because from_chars accepts no leading plus; the minus is put
    // back at the end.
    const char* p = SkipSign(text);
    const char* end = p + std::strlen(p);
    double v = 0.0;
    // from_chars never consults the locale, so "2.5" means the same on every system.
    const auto result = std::from_chars(p, end, v, std::chars_format::fixed);
    if (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)
        return false;
    if (result.ptr != end)
    {
        // "2." is a decimal text; from_chars stops before a trailing dot.
        if (!(result.ptr + 1 == end && *result.ptr == '.'))
            return false;
    }
    *value = negative ? -v : v;
    return true;
}

bool EqualsIgnoreCase(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // At least one text has ended here, so this is true only when both have: "ab" and "abc"
    // differ.
    return *a == *b;
}

char* TextBuffer(TextKind kind)
{
    thread_local char buffers[size_t(TextKind::Count)][kTextBufferSize];
    return buffers[size_t(kind)];
}

const char* CopyToTextBuffer(TextKind kind, const char* text)
{
    char* buffer = TextBuffer(kind);
    if (!text)
        text = "";
    // strncpy writes no terminator when it truncates, so the last byte is set by hand; at most 255
    // characters survive.
    std::strncpy(buffer, text, kTextBufferSize - 1);
    buffer[kTextBufferSize - 1] = '\0';
    return buffer;
}
} // namespace qx
