/*
 * Guards a bulk write on both sides, working through the single model in the context. The first
 * step renders that model while it still holds the unit's old settings, so it must run before a
 * file is loaded over them. The second reads the unit back into the same model, so the caller must
 * have copied the wanted entries beforehand.
 */
#include "Snapshots.h"

#include "UnitSession.h"

#include "device/dispatch/DeviceCommWatcher.h"
#include "device/dispatch/WireIds.h"
#include "documents/SnapshotStore.h"
#include "params/XParam.h"

namespace qx::ctl {

void KeepUnitSnapshot(Context& ctx, UnitSession& unit, const XString& cause)
{
    qx::SnapshotStore store;
    const qx::SnapshotResult r =
        store.Keep(ctx.model.document().RenderXml(), qx::SnapshotStore::UnitName(unit.devicePath()), cause);
    switch (r.outcome)
    {
    case qx::SnapshotResult::Outcome::Kept: ctx.out.info("the unit's settings were kept as " + r.path); return;
    case qx::SnapshotResult::Outcome::SameAsPrevious:
        ctx.out.info("the unit's settings are already kept as " + r.path);
        return;
    case qx::SnapshotResult::Outcome::Failed: break;
    }
    if (!ctx.inv.global.yes)
        throw CommandError("no snapshot of the unit's settings could be kept (" + r.error +
                           "); the unit was left alone: --yes writes without one");
    ctx.out.info("no snapshot of the unit's settings could be kept (" + r.error + "); going on (--yes)");
}

void VerifyUnitHolds(Context& ctx, UnitSession& unit, const XList<ParamEntry>& wanted)
{
    unit.drain();
    unit.readBack("checking the unit's settings");
    size_t differing = 0;
    XString first;
    for (const ParamEntry& w : wanted)
    {
        XParam* p = ctx.model.find(w.path);
        const int32_t wireId = unit.watcher().wireIdOf(p);
        // A parameter with no wire id, or with one that is never sent, did not travel to the unit,
        // so a difference there says nothing about the transfer.
        if (wireId < 0 || qx::wire::IsNeverSentWireId(wireId))
            continue;
        const ParamEntry got = ParamModel::entryOf(*p);
        if (SameValue(w, got))
            continue;
        // The old count is tested, so only the first mismatch is described while the rest are just
        // counted.
        if (differing++ == 0)
            first = w.path + " is " + got.text + ", not " + w.text;
    }
    if (differing != 0)
        throw CommandError("the unit did not take " + std::to_string(differing) + " parameter" +
                           (differing == 1 ? "" : "s") + " (" + first + ")");
}

} // namespace qx::ctl
