#pragma once
// The editor's side of snapshots: before a write that replaces many of the unit's values, what
// the unit holds is kept in the snapshot folder, from the editor's copy when that is known to
// be the unit's (connected and synchronised) or else by reading the unit first. The file is
// written off the GUI thread while the GUI keeps running. When no snapshot can be kept the user
// is asked whether to write anyway. GUI thread throughout.

#include "documents/SnapshotStore.h"
#include "runtime/XTypes.h"

#include <functional>
#include <memory>
#include <vector>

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

    /** Before the first synchronisation's question: reads the unit's settings and returns the
        text the question adds (how many values differ from the editor's, the first few named;
        all of them go to the log). The settings read are the snapshot of a following "Editor
        to unit". Empty when the setting is off. */
    XString ReviewBeforeSync();
    /** Every difference the last review found, one per line as "qx1ctl diff" lists them
        ("Output2\\outputGain  0 -> -7.5", unit -> editor); empty when none. */
    const XString& ReviewDetails() const { return reviewDetails; }

    /** The editor's current settings, for the snapshot list's summaries. */
    std::shared_ptr<const PresetValues> CurrentValues() const;
    /** Sends a snapshot to the unit (keeping what the unit holds first) and verifies it by
        reading back; true when the unit holds it. Asks first for a snapshot of another
        configuration; a damaged one is refused. */
    bool Restore(const SnapshotInfo& snapshot);

    /** Once the bulk send that follows has ended, the unit is read back and compared with what
        was sent ("Editor to unit", a preset file opened while connected). */
    void ArmVerification(const XString& what);
    /** Called on every pulse (GUI thread): true once an armed verification is due; the caller
        then runs VerifyUnit through a command (it waits for the unit). */
    bool VerificationDue();
    /** Reads the unit back and compares with what was sent: reports (status line and log) the
        values the unit does not hold and offers to send them again. The differences. */
    std::vector<PresetDifference> VerifyUnit();

    /** The store (its folder follows XDG_STATE_HOME at each use). */
    static SnapshotStore Store() { return SnapshotStore(); }

private:
    XString UnitName() const;
    /** The editor's settings become `preset` (without sending them one by one), then the
        whole setting goes to the unit; false when the send did not end. */
    bool SendSettings(const XString& preset);
    int Ask(const XString& title, const XString& text);

    Hooks hooks;
    // The armed verification: what was sent, and whether its send has been seen running.
    bool armed = false;
    bool sendSeen = false;
    bool retried = false;
    uint32_t armedAt = 0;
    XString verifyWhat;
    XString expected;
    XString reviewed; // the unit's settings read for the synchronisation question
    XString reviewDetails;
};

} // namespace qx::app
