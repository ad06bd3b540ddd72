#pragma once
// Where the programs that hold a unit serve their control sockets: the per-user runtime folder
// $XDG_RUNTIME_DIR/qorvex (else /tmp/qorvex-UID), one socket per serving program named
// control-OWNER.sock. A client finds the unit it wants by asking each socket's hello.
//
// Threads: any.

#include "runtime/XTypes.h"

namespace qx::control {

/** $XDG_RUNTIME_DIR/qorvex, else /tmp/qorvex-UID. */
XString runtimeFolder();
/** runtimeFolder()/control-OWNER.sock ("editor", "serve-unit0"). */
XString socketPath(const XString& owner);
/** Every control-*.sock in the runtime folder, sorted. */
XList<XString> socketPaths();

} // namespace qx::control
