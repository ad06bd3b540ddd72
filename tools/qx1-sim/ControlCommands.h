#pragma once
// Text of the control channel's help, shared by the server and the command-line help.

namespace qx::sim {

extern const char* const kControlHelp;

} // namespace qx::sim
