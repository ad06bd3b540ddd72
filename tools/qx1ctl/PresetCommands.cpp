// presets, store, recall, lock/unlock, hide/show and erase-user-presets: the unit's 80 presets.

#include "Commands.h"
#include "ParamModel.h"
#include "PresetActions.h"
#include "UnitSession.h"
#include "ProgramName.h"

#include "device/DeviceSession.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetReceiveThread.h"
#include "device/presets/PresetsManager.h"
#include "device/sync/DeviceLink.h"
#include "params/XParam.h"
#include "runtime/PrintableText.h"

namespace qx::ctl {
namespace {

// Preset numbers run from 1 to 80 here, while label() and presetAt() take a zero-based index, so n
// = 21 asks for index 20. nameOf(), flagsOf() and setFlags() take n itself; mixing the two
// conventions hits the neighbouring preset.
XString labelOf(int32_t n) { return PresetsManager::label(n - 1); }

// Preset names are the unit's Latin-1 text.
XString inQuotes(const XString& name)
{
    // Built by appending: GCC 12 warns (-Wrestrict, wrongly) about a literal + a temporary.
    XString quoted(1, '"');
    quoted += qx::Latin1ToUtf8(name);
    quoted += '"';
    return quoted;
}

/** A preset the list read got no answer for keeps the name it starts with. */
bool answered(const Preset& p) { return p.name != "---"; }

// "name" is null both for an empty preset and for one the unit did not report, so a reader of the
// JSON has to look at "empty" and "answered" to tell them apart. The two flag bits are decoded
// into booleans, and the whole flag word goes out as well.
juce::var presetJson(int32_t n, const Preset& p)
{
    juce::var o = JsonObject();
    JsonSet(o, "number", n);
    JsonSet(o, "location", JsonText(labelOf(n)));
    const bool empty = PresetsManager::isEmptyName(p.name);
    JsonSet(o, "name", empty || !answered(p) ? juce::var() : JsonLatin1(p.name));
    JsonSet(o, "empty", empty);
    JsonSet(o, "answered", answered(p));
    JsonSet(o, "configuration", JsonText(PresetsManager::configurationName(p.config)));
    JsonSet(o, "configurationIndex", p.config);
    JsonSet(o, "locked", (p.flags & PresetsManager::kFlagLocked) != 0);
    JsonSet(o, "hidden", (p.flags & PresetsManager::kFlagHidden) != 0);
    JsonSet(o, "flags", p.flags);
    return o;
}

// Throws at the first slot that cannot be read or still has the placeholder name. Callers use it
// where a decision rests on the whole list: before a flag is changed, and after an erase when
// empty slots count as proof of success.
void requireList()
{
    Preset p;
    for (int32_t i = 0; i < PresetsManager::kPresetCount; ++i)
        if (!PresetsManager::instance().presetAt(i, p) || p.name == "---")
            throw CommandError("the unit did not report its preset list");
}

// Takes the rows from PresetsManager directly after the session is constructed and sends no
// request of its own. Text rows are printed one by one, while JSON rows are collected and emitted
// once as a single document. Both happen before the error about missing presets is thrown, so a
// partial list still reaches the caller.
void presets(Context& ctx)
{
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read);
    PresetsManager& list = PresetsManager::instance();
    juce::var all = juce::var(juce::Array<juce::var>());
    XString missing;
    for (int32_t i = 0; i < list.count(); ++i)
    {
        Preset p;
        list.presetAt(i, p);
        if (!answered(p))
            missing += (missing.empty() ? "" : ", ") + labelOf(i + 1);
        if (ctx.out.json())
        {
            all.append(presetJson(i + 1, p));
            continue;
        }
        const bool empty = PresetsManager::isEmptyName(p.name);
        XString flags;
        if (p.flags & PresetsManager::kFlagLocked)
            flags += " locked";
        if (p.flags & PresetsManager::kFlagHidden)
            flags += " hidden";
        // The unanswered case is tested first, because otherwise the placeholder could be printed
        // as if it were a real name.
        const XString name = !answered(p) ? "(no answer)" : empty ? "(empty)" : qx::PrintableLatin1(p.name);
        XString line = labelOf(i + 1) + "  " + Pad(name, 33) + " " +
                       Pad(empty || !answered(p) ? "---" : PresetsManager::configurationName(p.config), 22) + flags;
        // A row without flags ends in the blanks that Pad() added to the configuration column;
        // they are trimmed here. Each flag word brings its own leading space.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        ctx.out.line(line);
    }
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "presets", all);
        ctx.out.emit(doc);
    }
    // What arrived is listed; the presets that did not answer make the command fail.
    if (!missing.empty())
        throw CommandError("the unit did not report these presets: " + missing);
}

// In JSON mode the text is ignored and the preset is read again from PresetsManager. Call this
// only once the list holds the final state, or the output shows the old one.
void doneLine(Context& ctx, const XString& text, int32_t n)
{
    if (ctx.out.json())
    {
        Preset p;
        PresetsManager::instance().presetAt(n - 1, p);
        juce::var doc = JsonObject();
        JsonSet(doc, "ok", true);
        JsonSet(doc, "preset", presetJson(n, p));
        ctx.out.emit(doc);
        return;
    }
    ctx.out.note(text);
}

void store(Context& ctx)
{
    // The number is parsed before the session is opened, so a bad one fails without connecting.
    // The limit of kUserPresetCount keeps factory presets from being a target.
    const int32_t n = ParsePresetNumber(ctx.inv.args[0], PresetsManager::kUserPresetCount);
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Write);
    if (ctx.inv.has("--name"))
    {
        // The unit stores its own current settings, so the new name has to be sent to it before
        // the store starts; hence the drain() between the two.
        SetProgramName(ctx.model, ctx.inv.value("--name"));
        unit.drain();
    }
    StoreUserPreset(ctx, unit, n);
    // The name is taken from the list and not from --name, because it may differ: a name of 25
    // characters is cut to 19 on its way to the unit.
    XString name;
    PresetsManager::instance().nameOf(n, name);
    doneLine(ctx, "stored the unit's settings as " + labelOf(n) + " " + inQuotes(name), n);
}

// Adds the question that was answered no for want of --yes, if there was one. A fallback of "not
// stored" and a question "Overwrite?" give: not stored ("Overwrite?" needs --yes). Without such a
// question the fallback is returned unchanged.
XString refusal(Context& ctx, const XString& fallback)
{
    const XString text = ctx.ui.refusedConfirmation();
    return text.empty() ? fallback : fallback + " (\"" + text + "\" needs --yes)";
}

void recall(Context& ctx)
{
    const int32_t n = ParsePresetNumber(ctx.inv.args[0], PresetsManager::kPresetCount);
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Write);
    using O = QX1RecallCmd::Outcome;
    // Every outcome but Recalled ends in a CommandError, and the default branch does the same for
    // values not listed, so a new outcome cannot pass as success.
    const O outcome = unit.device().recall(n, UnitSession::transferLimitMs() * 2);
    XString name;
    PresetsManager::instance().nameOf(n, name);
    switch (outcome)
    {
    case O::Recalled: doneLine(ctx, "recalled " + labelOf(n) + " " + inQuotes(name), n); return;
    case O::EmptyPreset: throw CommandError("preset " + labelOf(n) + " is empty");
    case O::ConfigurationRefused:
        throw CommandError(
            refusal(ctx, "preset " + labelOf(n) + " has another configuration and would reset every setting"));
    case O::Cancelled: throw CommandError(refusal(ctx, "the unit has unsaved changes that the recall would lose"));
    case O::NoAnswer: throw CommandError("the unit did not report preset " + labelOf(n));
    case O::NoLink: throw CommandError("no unit connected");
    case O::Unconfirmed:
        // The link state is looked up now, after the wait, to choose the message. With the link
        // gone nobody can tell which preset the unit holds, and the text says so.
        throw CommandError(unit.device().linkUp() ? "the unit did not confirm that it recalled " + labelOf(n)
                                                  : "the unit went away before it confirmed the recall of " +
                                                        labelOf(n) + "; it may still hold its previous preset");
    default: throw CommandError("recalling " + labelOf(n) + " did not finish");
    }
}

void eraseUserPresets(Context& ctx)
{
    // Checked before the session is constructed, so without --yes no connection is made at all.
    if (!ctx.inv.global.yes)
        throw CommandError("erasing every user preset needs --yes");
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Write);
    if (!unit.device().eraseUserPresets())
        throw CommandError("the unit could not be asked to erase its user presets");
    // The list as the unit now reports it.
    ctx.ui.runModalProgress(unit.link().presetReader());
    // Has to come before the loop: a slot that was not read again must be reported as a failed
    // read, not judged by its placeholder name.
    requireList();
    for (int32_t n = 1; n <= PresetsManager::kUserPresetCount; ++n)
    {
        XString name;
        PresetsManager::instance().nameOf(n, name);
        if (!PresetsManager::isEmptyName(name))
            throw CommandError("the unit still reports " + labelOf(n) + " " + inQuotes(name));
    }
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "ok", true);
        // This is the number of user slots, whatever number of them held a preset beforehand.
        JsonSet(doc, "erased", PresetsManager::kUserPresetCount);
        ctx.out.emit(doc);
    }
    else
        ctx.out.note("erased every user preset");
}

// Shared by lock, unlock, hide and show; bit must be a single flag. The list is required first
// because the change is made to the flags it holds. Success is decided by what the unit reports
// afterwards, not by the request having been sent.
void flagCommand(Context& ctx, int32_t bit, bool on)
{
    const int32_t n = ParsePresetNumber(ctx.inv.args[0], PresetsManager::kPresetCount);
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Write);
    requireList();
    if (!unit.device().setPresetFlag(n, bit, on))
        throw CommandError("no preset " + labelOf(n) + " in the unit's list");
    // Check against the unit's own report: our list goes back to the old state and only the
    // unit's answer can bring the new one.
    int32_t sent = 0;
    PresetsManager::instance().flagsOf(n, sent);
    // Flipping the bit makes the local entry differ from what was sent, so the wait below cannot
    // succeed on our own copy. If sent is 5 and bit is 4, the entry becomes 1 and only a report of
    // 5 ends the wait. This also works when the flag already had the wanted state. The comparison
    // covers the whole word, so the other flags must match too.
    PresetsManager::instance().setFlags(n, sent ^ bit);
    unit.drain();
    unit.watcher().sendPresetFlagsRequest(n);
    int32_t reported = 0;
    const bool taken =
        unit.pumpUntil([&] { return PresetsManager::instance().flagsOf(n, reported) && reported == sent; },
                       UnitSession::transferLimitMs());
    if (!taken)
        throw CommandError("the unit did not take the change of " + labelOf(n));
    const char* what = bit == PresetsManager::kFlagLocked ? (on ? "locked" : "unlocked") : (on ? "hidden" : "shown");
    doneLine(ctx, labelOf(n) + " " + what, n);
}

} // namespace

void StoreUserPreset(Context& ctx, UnitSession& unit, int32_t n)
{
    // The count is taken before the store, so a read-back that finishes while store() is still
    // running is also noticed by waitForReadAll().
    const int32_t before = unit.link().readAllFinishedCount();
    if (!unit.device().store(n))
    {
        // An unconfirmed store may or may not have happened, so it gets its own messages.
        // Everything else is reported as not stored, with the name of the preset in the slot if it
        // is not empty.
        if (unit.device().storeCommand().unconfirmed())
            throw CommandError(unit.device().linkUp() ? "the unit did not confirm storing " + labelOf(n)
                                                      : "the unit went away while storing " + labelOf(n));
        XString name;
        PresetsManager::instance().nameOf(n, name);
        throw CommandError(
            refusal(ctx, "user preset " + labelOf(n) + " was not stored" +
                             (PresetsManager::isEmptyName(name) ? XString() : ": it holds " + inQuotes(name))));
    }
    // The unit confirms; the editor then asks for the slot and reads everything back.
    unit.waitForReadAll(before, "storing " + labelOf(n));
    XString name;
    PresetsManager::instance().nameOf(n, name);
    // A finished read-back does not prove the store. The slot must also have a real name, neither
    // an empty one nor the placeholder of a slot that did not answer.
    if (PresetsManager::isEmptyName(name) || name == "---")
        throw CommandError("the unit reports " + labelOf(n) + " empty after storing");
}

void ShowPresetCommand(Context& ctx) { flagCommand(ctx, PresetsManager::kFlagHidden, false); }

// The two numbers in each entry bound the argument count. The handlers that take N use args[0]
// without a check, so their entries must keep 1, 1. "show N" has no entry here, because its
// handler is exported as ShowPresetCommand().
void AddPresetCommands(XList<CommandSpec>& t)
{
    const XString number = "N is 1 ... 80, or U01 ... U20 (user) and F01 ... F60 (factory).";
    t.push_back({"presets",
                 "",
                 "the unit's 80 presets: location, name, configuration, locked, hidden",
                 "Presets the unit did not answer for are listed as \"(no answer)\" and make the command fail.\n"
                 "With --json: {\"presets\": [{\"number\", \"location\", \"name\", \"empty\", \"answered\",\n"
                 "\"configuration\", \"configurationIndex\", \"locked\", \"hidden\", \"flags\"}]}.",
                 0,
                 0,
                 {},
                 presets});
    t.push_back({"store",
                 "N",
                 "store the unit's current settings into user preset N (1 ... 20)",
                 "Overwriting a preset that is not empty needs --yes.",
                 1,
                 1,
                 {{"--name", "NAME", "name the settings first (\"preset\\programName\")"}},
                 store});
    t.push_back({"recall",
                 "N",
                 "recall preset N (1 ... 80) on the unit",
                 number + "\nRecalling while the unit has unsaved changes, or a preset of another configuration\n"
                          "(every setting is reset), needs --yes.",
                 1,
                 1,
                 {},
                 recall});
    t.push_back({"lock", "N", "lock preset N", number, 1, 1, {}, [](Context& c) {
                     flagCommand(c, PresetsManager::kFlagLocked, true);
                 }});
    t.push_back({"unlock", "N", "unlock preset N", number, 1, 1, {}, [](Context& c) {
                     flagCommand(c, PresetsManager::kFlagLocked, false);
                 }});
    t.push_back({"hide", "N", "hide preset N", number, 1, 1, {}, [](Context& c) {
                     flagCommand(c, PresetsManager::kFlagHidden, true);
                 }});
    t.push_back({"erase-user-presets", "", "erase all 20 user presets (needs --yes)", "", 0, 0, {}, eraseUserPresets});
}

} // namespace qx::ctl
