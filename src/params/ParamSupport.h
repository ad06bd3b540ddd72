#pragma once
// Helpers shared by the parameter classes: the two process-wide locks, number-text rules and
// the per-thread text buffers that keep value texts free of allocation.

#include <cstddef>
#include <mutex>

namespace qx {
/** Held for the whole of a notification; re-entrant because watchers set parameters. */
std::recursive_mutex& NotificationLock();
/** Guards every watcher list. Taken after NotificationLock when both are needed. */
std::recursive_mutex& WatcherListLock();

/** Optional sign, then one or more digits only. */
bool IsIntegerText(const char* text);
/** Optional sign, digits and exactly one '.', at least one digit. */
bool IsDecimalText(const char* text);
/** Reads an integer or decimal text; false for anything else (blanks, exponents, units). */
bool ParseNumberText(const char* text, double* value);
bool EqualsIgnoreCase(const char* a, const char* b);

/** v limited to [lo, hi]; lo wins when a range is upside down. */
inline double Limit(double v, double lo, double hi)
{
    if (v > hi)
        v = hi;
    if (v < lo)
        v = lo;
    return v;
}

/** Independent per-thread buffers, one per kind of text request. */
enum class TextKind
{
    Value,
    Label,
    Hook,
    Count
};
constexpr size_t kTextBufferSize = 256;
char* TextBuffer(TextKind kind);
/** Copies text into the per-thread buffer of that kind (truncating) and returns it. */
const char* CopyToTextBuffer(TextKind kind, const char* text);
} // namespace qx
