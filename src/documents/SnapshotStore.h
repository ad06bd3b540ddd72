#pragma once
// The folder of automatic snapshots: what the unit held before a write that replaced many of its
// values, kept as preset files named by time, unit and cause
// ("2027-01-04T10-13-02 unit0 before Editor to unit.qx1"), newest 100 kept.
//
// Threads: any. Keep and List may run on any thread (the editor keeps snapshots off its GUI
// thread); calls on one store are serialised.

#include "documents/PosixNames.h"
#include <cstddef>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "documents/PresetValues.h"
#include "runtime/XTypes.h"

namespace qx {
/** One file of the folder. */
struct SnapshotInfo
{
    XString path;
    XString fileName;
    XString time;  // "2027-01-04 10:13:02" (local time)
    XString unit;  // "unit0"; empty for a preset file the store did not name
    XString cause; // "Editor to unit"
    bool damaged = false;
    /** The snapshot's values (List with values only); null when damaged. */
    std::shared_ptr<const PresetValues> values;
};

/** The outcome of keeping a snapshot. */
struct SnapshotResult
{
    enum class Outcome
    {
        Kept,           // written as path
        SameAsPrevious, // the unit's newest snapshot (path) already holds exactly these values
        Failed,         // nothing kept: error says why
    };
    Outcome outcome = Outcome::Failed;
    XString path;
    XString error;

    bool ok() const { return outcome != Outcome::Failed; }
};

class SnapshotStore
{
public:
    static constexpr size_t kKeep = 100;

    /** The store in folder; an empty folder means DefaultFolder(). */
    explicit SnapshotStore(XString folder = XString());

    /** $XDG_STATE_HOME/qorvex/snapshots, or ~/.local/state/qorvex/snapshots when it is unset or
        not an absolute path. */
    static XString DefaultFolder();
    /** The unit's name for file names: the last part of its device path ("unit0"). */
    static XString UnitName(const XString& devicePath);
    /** "2027-01-04T10-13-02 unit0 before Editor to unit.qx1" (local time). */
    static XString FileName(std::time_t when, const XString& unit, const XString& cause);

    const XString& Folder() const { return folder_; }

    /** Writes preset text (a whole "qx1" file) as a new snapshot, atomically; removes the
        oldest snapshots beyond kKeep. Files the store did not name are never removed. */
    SnapshotResult Keep(const XString& presetXml, const XString& unit, const XString& cause,
                        std::time_t when = std::time(nullptr));

    /** Every preset file of the folder, newest first; files that are not presets are listed as
        damaged. With values, each readable file's values come along. */
    std::vector<SnapshotInfo> List(bool withValues = false) const;

private:
    XString folder_;
    mutable std::mutex lock;
};
} // namespace qx
