// snapshots and rollback: the settings the unit held before each bulk write, and the way back.

#include "Commands.h"
#include "ParamModel.h"
#include "Snapshots.h"
#include "UnitSession.h"

#include "device/DeviceSession.h"
#include "documents/SnapshotStore.h"
#include "params/XParam.h"
#include "params/tables/ParamIds.h"

#include <memory>

namespace qx::ctl {
namespace {

using Snapshots = std::vector<qx::SnapshotInfo>;

// Returns a position counted from 1, so callers subtract one to index the list. Text that is no
// positive number is a usage error; a number beyond the list is a command error. With three
// snapshots, "0" and "3x" fail the first way and "5" the second.
int snapshotNumber(const XString& text, size_t count)
{
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: strtol then leaves end at the terminating zero, which looks
    // like a complete parse. A number too large for long is clamped to the maximum and is caught
    // by the count check below.
    if (text.empty() || *end != '\0' || n < 1)
        throw UsageError("not a snapshot number: " + text + " (1 is the newest)");
    if (size_t(n) > count)
        throw CommandError("no snapshot " + text + " (there " + (count == 1 ? "is 1" : "are " + std::to_string(count)) +
                           " in " + qx::SnapshotStore().Folder() + ")");
    return int(n);
}

/** The unit's settings now, or null when no unit can be read (the list then has no
    differences). */
std::shared_ptr<const qx::PresetValues> unitSettings(Context& ctx, std::unique_ptr<UnitSession>& unit)
{
    // Only CommandError is turned into a list without differences; other exceptions pass through.
    // The session is put into the caller's pointer, so it stays open until the caller is done with
    // it.
    try
    {
        unit = std::make_unique<UnitSession>(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read,
                                             UnitSession::kSettingsOnly);
    }
    catch (const CommandError& e)
    {
        ctx.out.info(XString("without differences: ") + e.what());
        return nullptr;
    }
    // The model is rendered and parsed again to get the same PresetValues form that the snapshots
    // have, which DiffPresets() needs on both sides.
    const XString xml = ctx.model.document().RenderXml();
    return qx::PresetValues::Parse(xml.data(), xml.size());
}

// The fields that list, show and rollback have in common; each adds its own to the returned
// object. The number is the place in the current list, so it shifts when a newer snapshot is
// added, while the file path keeps naming the same one.
juce::var infoJson(const qx::SnapshotInfo& s, size_t number)
{
    juce::var o = JsonObject();
    JsonSet(o, "number", int(number));
    JsonSet(o, "file", JsonText(s.path));
    JsonSet(o, "time", JsonText(s.time));
    JsonSet(o, "unit", JsonText(s.unit));
    JsonSet(o, "cause", JsonText(s.cause));
    JsonSet(o, "damaged", s.damaged);
    return o;
}

void list(Context& ctx, const Snapshots& all)
{
    std::unique_ptr<UnitSession> unit;
    // With no snapshots there is nothing to compare, so no connection is attempted.
    const auto now = all.empty() ? nullptr : unitSettings(ctx, unit);
    juce::var items = juce::var(juce::Array<juce::var>());
    for (size_t i = 0; i < all.size(); ++i)
    {
        const qx::SnapshotInfo& s = all[i];
        juce::var o = infoJson(s, i + 1);
        XString summary = s.damaged ? XString("damaged") : XString();
        // A damaged snapshot's values are not touched. For it, and when no unit could be read, the
        // JSON item has neither "differences" nor "summary".
        if (!s.damaged && now != nullptr)
        {
            const auto d = qx::DiffPresets(*now, *s.values);
            summary = qx::DiffSummary(d);
            JsonSet(o, "differences", int(d.size()));
            JsonSet(o, "summary", JsonText(summary));
        }
        items.append(o);
        if (!ctx.out.json())
            ctx.out.line(Pad(std::to_string(i + 1), 4) + s.time + "  " + Pad(s.unit, 8) + " " +
                         Pad("before " + s.cause, 26) + (summary.empty() ? "" : " " + summary));
    }
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "folder", JsonText(qx::SnapshotStore().Folder()));
        JsonSet(doc, "snapshots", items);
        ctx.out.emit(doc);
    }
    else if (all.empty())
        ctx.out.info("no snapshots in " + qx::SnapshotStore().Folder());
}

// Prints one of two things: the differences from the unit when one can be read, otherwise every
// value of the snapshot. In JSON the first is an array under "differences", where the list gives
// only a count under that key, and the second is an array under "parameters".
void show(Context& ctx, const Snapshots& all, const XString& which)
{
    const int n = snapshotNumber(which, all.size());
    const qx::SnapshotInfo& s = all[size_t(n - 1)];
    std::unique_ptr<UnitSession> unit;
    const auto now = s.damaged ? nullptr : unitSettings(ctx, unit);
    juce::var doc = infoJson(s, size_t(n));
    juce::var rows = juce::var(juce::Array<juce::var>());
    if (!ctx.out.json())
    {
        ctx.out.line("file:   " + s.path);
        ctx.out.line("time:   " + s.time);
        ctx.out.line("unit:   " + s.unit);
        ctx.out.line("cause:  before " + s.cause);
    }
    // Must return before the code below, which dereferences s.values. The unit was not contacted
    // either, since a damaged snapshot cannot be compared.
    if (s.damaged)
    {
        if (ctx.out.json())
            ctx.out.emit(doc);
        else
            ctx.out.line("damaged: not a preset file, never sent");
        return;
    }
    if (now != nullptr)
    {
        // What a rollback would change: the unit's value now, then the snapshot's.
        const auto d = qx::DiffPresets(*now, *s.values);
        if (!ctx.out.json())
            ctx.out.line("differs from the unit: " + qx::DiffSummary(d));
        for (const qx::PresetDifference& e : d)
        {
            juce::var o = JsonObject();
            JsonSet(o, "path", JsonText(e.path));
            JsonSet(o, "title", JsonText(e.title));
            JsonSet(o, "unit", JsonText(e.before));
            JsonSet(o, "snapshot", JsonText(e.after));
            rows.append(o);
            if (!ctx.out.json())
                ctx.out.line(Pad(e.path, 34) + " " + e.before + " -> " + e.after);
        }
        JsonSet(doc, "differences", rows);
    }
    else
    {
        for (const qx::PresetValue& v : s.values->Values())
        {
            juce::var o = JsonObject();
            JsonSet(o, "path", JsonText(v.group + "\\" + v.name));
            JsonSet(o, "value", JsonText(v.text));
            rows.append(o);
            if (!ctx.out.json())
                ctx.out.line(Pad(v.group + "\\" + v.name, 34) + " " + v.text);
        }
        JsonSet(doc, "parameters", rows);
    }
    if (ctx.out.json())
        ctx.out.emit(doc);
}

void snapshots(Context& ctx)
{
    const Snapshots all = qx::SnapshotStore().List(true);
    // The argument count allows up to two words, so the combinations are sorted out here: "show"
    // without a number, or any other word, ends in the usage error.
    if (ctx.inv.args.empty())
        list(ctx, all);
    else if (ctx.inv.args[0] == "show" && ctx.inv.args.size() == 2)
        show(ctx, all, ctx.inv.args[1]);
    else
        throw UsageError("usage: qx1ctl snapshots [show N]");
}

// An empty store, a bad number and a damaged file are all refused before connecting. Once
// connected, the order is fixed: check the configuration, keep the unit's settings, load the
// snapshot, send it, read back and compare.
void rollback(Context& ctx)
{
    const Snapshots all = qx::SnapshotStore().List(true);
    if (all.empty())
        throw CommandError("no snapshots in " + qx::SnapshotStore().Folder());
    const int n = snapshotNumber(ctx.inv.args.empty() ? XString("1") : ctx.inv.args[0], all.size());
    const qx::SnapshotInfo& s = all[size_t(n - 1)];
    if (s.damaged)
        throw CommandError("snapshot " + std::to_string(n) + " (" + s.path + ") is damaged: nothing was sent");

    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Write,
                     UnitSession::kSettingsOnly);
    const int32_t config = s.values->Configuration();
    // Connecting has filled the model with the unit's settings, so this is the unit's
    // configuration; after the load below it would be the snapshot's. A negative configuration in
    // the snapshot skips the check.
    const int32_t current = int32_t(ctx.model.preset(qx::PresetId::CurrentConfig).GetValue());
    if (config >= 0 && config != current && !ctx.inv.global.yes)
        throw CommandError("snapshot " + std::to_string(n) +
                           " is of another configuration: rolling back resets all settings; needs --yes");
    // Has to come before the load, because it saves whatever the model holds. The other way round
    // it would keep a copy of the snapshot and lose the unit's own settings.
    KeepUnitSnapshot(ctx, unit, "rollback");
    ctx.model.load(s.path);
    // Copied before the transfer, because the verification reads the unit back into this same
    // model and overwrites what was loaded.
    const XList<ParamEntry> wanted = ctx.model.snapshot();
    if (!unit.device().download(UnitSession::transferLimitMs() * 2))
        throw CommandError("sending the snapshot to the unit did not finish");
    VerifyUnitHolds(ctx, unit, wanted);
    if (ctx.out.json())
    {
        // The number is the one from the list read at the start. If the step above kept a new
        // snapshot, that one is now 1 and this one has moved from n to n + 1.
        juce::var doc = infoJson(s, size_t(n));
        JsonSet(doc, "parameters", int(wanted.size()));
        JsonSet(doc, "verified", true);
        ctx.out.emit(doc);
        return;
    }
    ctx.out.note("rolled back to snapshot " + std::to_string(n) + " (" + s.time + ", before " + s.cause +
                 "): " + std::to_string(wanted.size()) + " parameters, verified");
}

} // namespace

void AddSnapshotCommands(XList<CommandSpec>& t)
{
    t.push_back({"snapshots",
                 "[show N]",
                 "the unit's settings kept before each bulk write; show N: one of them",
                 "Before push, restore, import-eq, rollback and the editor's bulk writes, the unit's settings\n"
                 "are kept as a preset file in $XDG_STATE_HOME/qorvex/snapshots (the newest 100). Lists them\n"
                 "newest first (1 is the newest) with how far each differs from the unit's settings now (when\n"
                 "a unit is connected); 'show N' lists those differences, unit -> snapshot.\n"
                 "With --json: {\"folder\", \"snapshots\": [{\"number\", \"file\", \"time\", \"unit\", \"cause\",\n"
                 "\"damaged\", \"differences\", \"summary\"}]}.",
                 0,
                 2,
                 {},
                 snapshots});
    // N may be left out: the handler then passes "1" through the same number check as a typed
    // argument.
    t.push_back({"rollback",
                 "[N]",
                 "send snapshot N (default 1, the newest) back to the unit, then verify by reading back",
                 "The unit's settings are kept as a snapshot first, so a rollback can be rolled back too.\n"
                 "Damaged snapshots are never sent; one of another configuration needs --yes.\n"
                 "With --json: {\"number\", \"file\", \"time\", \"unit\", \"cause\", \"parameters\", \"verified\"}.",
                 0,
                 1,
                 {},
                 rollback});
}

} // namespace qx::ctl
