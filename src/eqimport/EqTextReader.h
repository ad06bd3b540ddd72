#pragma once
// Reads the two public equaliser text formats: Room EQ Wizard's "Filter Settings" export and
// Equalizer APO's configuration file. Tolerant of the variants real files contain (numbered or
// unnumbered filters, OFF filters, "None" lines, comments, CR LF, decimal commas, a bandwidth or
// slope instead of Q, Preamp); refuses what is not such a file with one line naming where.

#include "eqimport/EqFilter.h"

#include <cstddef>
#include <string>

namespace qx::eq {

constexpr std::size_t kMaxEqFileBytes = 1024 * 1024;

struct EqReadResult
{
    bool ok = false;
    std::string error; // one line, "line N: ..." where a line is at fault
    EqFile file;
};

EqReadResult readEqText(const std::string& text);

} // namespace qx::eq
