#pragma once
// Command line of qx1-sim.

#include "SimConfig.h"

namespace qx::sim {

struct SimOptions
{
    SimConfig config;
    XString controlSocket; // empty: none
    bool readStdin = true;
    bool help = false;
    XString writeFirmwareImages; // a System folder: write the unit's images there and exit
};

/** Parses argv; false with a message in `error` for anything not understood. */
bool parseOptions(int argc, const char* const* argv, SimOptions& out, XString& error);
XString usageText();

} // namespace qx::sim
