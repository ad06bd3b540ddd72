#pragma once
// Shared vocabulary of every subsystem: texts, containers, result codes, four-character codes
// and the millisecond clock.

#include <cstdint>
#include <string>
#include <vector>

// <unistd.h> defines X_OK (an access() mode) as a macro, which would break the status constant
// below in every file that includes both. Including it here first and dropping the macro makes
// the order of includes irrelevant; use access(path, 1) where the mode is needed.
#include <unistd.h>
#undef X_OK

/** The framework's 8-bit text type. */
using XString = std::string;

/** Ordered list. */
template <typename T> using XList = std::vector<T>;

/** Result convention: 0 success, failures have the top bit set. */
using XStatus = int32_t;
constexpr XStatus X_OK = 0;
constexpr XStatus X_FAILURE = static_cast<XStatus>(0x80000001u);
inline bool XFailed(XStatus s) { return s < 0; }

/** Four ASCII characters read as a big-endian number: XFourCC("pmsg"). */
constexpr uint32_t XFourCC(const char (&c)[5])
{
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
           uint32_t(uint8_t(c[3]));
}

/** Milliseconds since an arbitrary start, wrapping like the platform tick counter. */
uint32_t XTickCount();

namespace qx {
/** Replaces the source of XTickCount (tests drive time by hand); null restores the clock. */
void SetTickCountSource(uint32_t (*source)());
} // namespace qx
