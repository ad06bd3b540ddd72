#pragma once
// The installation's root: the nearest folder at or above a start folder that holds a
// "System" folder (a build tree, or an unpacked installation); or else, for a program
// installed in a "bin" folder of a prefix, the prefix's "share/qorvex-editor".

#include "runtime/XTypes.h"

namespace qx::app {
/** The nearest folder at or above start holding "System"; empty when none does. */
XString FindRootFolderFrom(const XString& start);
/** The data folder of a program installed in exeFolder: exeFolder/../share/qorvex-editor
    when it holds "System"; empty otherwise. */
XString FindInstalledRoot(const XString& exeFolder);
/** Where a program in exeFolder finds its root: the nearest folder above it holding "System",
    else its installed data folder; empty when there is neither. */
XString FindRootFolderFor(const XString& exeFolder);
/** The folder of the running executable, whatever the working folder and however it was started. */
XString ExecutableFolder();
/** Where the log file goes: the executable's folder when the root was found above it (a build
    tree or an unpacked installation, as the log has always been); for an installed program,
    whose folder is the system's, the user's state folder ($XDG_STATE_HOME, else
    ~/.local/state, + "/qorvex"), created when missing. */
XString LogFolderFor(const XString& exeFolder);
} // namespace qx::app
