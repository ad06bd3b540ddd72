#pragma once
// Where the preset files are kept. A program its user may write beside (a build tree, an
// unpacked copy) keeps them there, as it always has: "Presets" beside the executable, and
// "Qorvex Presets/Factory Presets" and "Qorvex Presets/User Presets" searched upwards from it.
// An installed program lives in a system folder: it keeps them in the user's documents folder
// instead ("Qorvex Presets" there), where the file manager and every file chooser show them.

#include "runtime/XTypes.h"

namespace qx::app {
/** "Qorvex Presets", or "Tamsel-40 Presets" for the application named "Tamsel-40 Editor". */
XString PresetRootName(const XString& appName);
/** The first existing start/<root>/<leaf>, dropping the last component of start while it
    does not exist and start keeps at least 3 characters; the last candidate tried when none
    exists. */
XString FindPresetFolder(const XString& start, const XString& appName, const XString& leaf);
/** True when a program in exeFolder keeps its presets in the user's documents folder: an
    installed program (its System folder under share/qorvex-editor, none at or above
    exeFolder), or one whose folder its user cannot write. */
bool KeepsPresetsForTheUser(const XString& exeFolder);
/** The user's documents folder ($XDG_DOCUMENTS_DIR of the user's folders, else ~/Documents)
    + "/" + PresetRootName(appName). */
XString UserPresetRoot(const XString& appName);
// An installed program's own folders below are created when missing (so on first use);
// beside a program nothing is created, as before.
/** The folder the preset file choosers start in: exeFolder + "/Presets", or for an installed
    program UserPresetRoot. */
XString PresetStartFolder(const XString& exeFolder, const XString& appName);
/** FindPresetFolder from exeFolder, or for an installed program UserPresetRoot + "/" + leaf
    (created for "User Presets" only: the factory folder is only ever compared with). */
XString PresetFolderFor(const XString& exeFolder, const XString& appName, const XString& leaf);
/** The folder the firmware update's offer starts from: it proposes this folder + "/Qorvex
    Presets" for the user presets it saves and browses from here. exeFolder, or for an
    installed program the user's documents folder (so it proposes UserPresetRoot). */
XString FirmwareOfferFolder(const XString& exeFolder);
/** True when file lies directly in folder (paths compared after normalising). */
bool IsInFolder(const XString& file, const XString& folder);
} // namespace qx::app
