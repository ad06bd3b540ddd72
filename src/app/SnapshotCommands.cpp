/*
 * Connects the Hardware menu's snapshot commands to UnitSnapshots: one lists the stored snapshots
 * and restores a chosen one, one flips the preference, one runs the read-back check.
 */
#include "app/SnapshotCommands.h"

#include "app/SnapshotsDialog.h"
#include "app/UnitSnapshots.h"

namespace qx::app {

SnapshotsCmd::SnapshotsCmd(UnitSnapshots& s, std::function<juce::Component*()> p)
    : XCommand("SnapshotsCmd"), snapshots(s), parent(std::move(p))
{
}

void SnapshotsCmd::Execute(XMessage*)
{
    // The callback holds this command and Show returns at once, so the command must outlive the
    // dialog.
    auto dialog = std::make_unique<SnapshotsDialog>(UnitSnapshots::Store().List(true), snapshots.CurrentValues(),
                                                    [this](const SnapshotInfo& s) { return snapshots.Restore(s); });
    SnapshotsDialog::Show(parent ? parent() : nullptr, std::move(dialog));
}

bool KeepSnapshotsCmd::IsChecked() const { return UnitSnapshots::Enabled(); }

void KeepSnapshotsCmd::Execute(XMessage*) { UnitSnapshots::SetEnabled(!UnitSnapshots::Enabled()); }

void VerifyUnitCmd::Execute(XMessage*) { snapshots.VerifyUnit(); }

} // namespace qx::app
