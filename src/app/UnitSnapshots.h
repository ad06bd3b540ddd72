#pragma once
// The editor's side of snapshots: before a write that replaces many of the unit's values, what
// the unit holds is kept in the snapshot folder, from the editor's copy when that is known to
// be the unit's (connected and synchronised) or else by reading the unit first. The file is
// written off the GUI thread while the GUI keeps running. When no snapshot can be kept the user
// is asked whether to write anyway. GUI thread throughout.

#include "documents/SnapshotStore.h"
#include "runtime/XTypes.h"

#include <functional>

class DeviceLink;
class XParamDoc;

namespace qx::app {

class UnitSnapshots
{
public:
    struct Hooks
    {
        std::function<DeviceLink*()> link;
        std::function<XParamDoc*()> document;
        std::function<void(const XString&)> status;
    };
    explicit UnitSnapshots(Hooks hooks);

    /** Keeps what the unit holds before a write "cause" ("Editor to unit", "a recall"); true
        when the write may go ahead: a snapshot was kept, the setting is off, no unit is there,
        or the user agreed to go on without one. */
    bool BeforeBulkWrite(const XString& cause);

    /** The preferences setting "QX1\keepSnapshots" (on when the parameter is missing). */
    static bool Enabled();
    static void SetEnabled(bool on);

    /** The unit's settings as preset text: the editor's copy when it is the unit's, else read
        from the unit (the editor's own settings are put back afterwards; readFromUnit says so).
        Empty when they could not be read. */
    XString UnitSettings(bool& readFromUnit);
    /** Writes a snapshot on a helper thread and waits for it while the GUI runs. */
    SnapshotResult Keep(const XString& presetXml, const XString& cause);

    /** The store (its folder follows XDG_STATE_HOME at each use). */
    static SnapshotStore Store() { return SnapshotStore(); }

private:
    XString UnitName() const;

    Hooks hooks;
};

} // namespace qx::app
