#pragma once
// Properties a fuzz entry point checks beyond "does not crash". A broken property throws: under
// libFuzzer the escaped exception ends the run as a crash and the input is saved; in the corpus
// replay test it fails the case with the property's text.

#include <stdexcept>

namespace qx::fuzz {
[[noreturn]] inline void Fail(const char* what) { throw std::logic_error(what); }

inline void Require(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}
} // namespace qx::fuzz
