// backup and restore: every user preset to and from "User Preset _%d.qx1" files.

#include "Commands.h"
#include "ParamModel.h"
#include "PresetActions.h"
#include "Snapshots.h"
#include "UnitSession.h"

#include "device/DeviceSession.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/sync/DeviceLink.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace qx::ctl {
namespace {

// `n` counts from 1: 3 gives "User Preset _3.qx1". backup and restore both find files by this
// name, so a change here makes earlier backups invisible to restore.
XString presetFileName(int32_t n)
{
    char name[64];
    std::snprintf(name, sizeof name, "User Preset _%d.qx1", int(n));
    return name;
}

/** A preset file that was written to its end: a regular file whose XML root is closed. */
bool CompletePresetFile(const fs::path& file)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return false;
    const auto size = fs::file_size(file, ec);
    if (ec || size == 0)
        return false;
    std::ifstream in(file, std::ios::binary);
    // Only the last 64 bytes are read, or the whole file when it is shorter; without the minimum,
    // a 20-byte file would make the seek go before its start and fail.
    const std::streamoff tail = std::min<std::streamoff>(std::streamoff(size), 64);
    in.seekg(-tail, std::ios::end);
    std::string end(size_t(tail), '\0');
    in.read(end.data(), tail);
    // A failed open, seek or short read leaves the stream in error and counts as incomplete. The
    // closing tag may stand anywhere in the tail, so a newline after it does no harm. The rest of
    // the XML is not examined.
    return in && end.find("</Qorvex>") != std::string::npos;
}

// Numbers in these pairs count from 1, while PresetsManager::label takes an index from 0, hence n
// - 1 here and in the messages below.
juce::var fileListJson(const XList<std::pair<int32_t, XString>>& files)
{
    juce::var list = juce::var(juce::Array<juce::var>());
    for (const auto& [n, path] : files)
    {
        juce::var o = JsonObject();
        JsonSet(o, "number", n);
        JsonSet(o, "location", JsonText(PresetsManager::label(n - 1)));
        JsonSet(o, "file", JsonText(path));
        list.append(o);
    }
    return list;
}

// Success is judged by the files found on disk afterwards, not only by the result of the save-all
// call.
void backup(Context& ctx)
{
    const XString dir = ctx.inv.args[0];
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The result of create_directories is not consulted; what counts is that a folder is there
    // now, whether new or old.
    if (!fs::is_directory(dir, ec))
        throw CommandError("cannot create the folder " + dir);

    // Opened before the old files are removed, so a failure to open the unit leaves an earlier
    // backup as it was.
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read);
    // Files of an earlier backup must not pass for this one's.
    for (int32_t n = 1; n <= PresetsManager::kUserPresetCount; ++n)
        fs::remove(fs::path(dir) / presetFileName(n), ec);
    ctx.ui.setFolder(dir);
    if (!unit.device().saveAllUserPresets(dir))
        throw CommandError("saving the user presets did not run");
    // The save-all command ends by reading everything back.
    unit.pumpUntil([&] { return !unit.watcher().isReceivingAll(); }, UnitSession::transferLimitMs() * 2);

    XList<std::pair<int32_t, XString>> saved;
    XString missing;
    for (int32_t n = 1; n <= PresetsManager::kUserPresetCount; ++n)
    {
        XString name;
        PresetsManager::instance().nameOf(n, name);
        const fs::path file = fs::path(dir) / presetFileName(n);
        // Each preset ends in one of three ways: a complete file is listed as saved, a named
        // preset without one is reported missing, and an empty one, or one named "---", is passed
        // over.
        if (CompletePresetFile(file))
            saved.push_back({n, file.string()});
        else if (!PresetsManager::isEmptyName(name) && name != "---")
            missing += (missing.empty() ? "" : ", ") + PresetsManager::label(n - 1);
    }
    // Thrown after the loop so that the message names every preset that failed. The files that
    // were completed stay in the folder.
    if (!missing.empty())
        throw CommandError("these user presets were not saved: " + missing);
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "folder", JsonText(dir));
        JsonSet(doc, "files", fileListJson(saved));
        ctx.out.emit(doc);
        return;
    }
    for (const auto& [n, path] : saved)
        ctx.out.line(PresetsManager::label(n - 1) + "  " + path);
    ctx.out.info("saved " + std::to_string(saved.size()) + " user presets to " + dir);
}

// Works in two passes over the same list: the first loads each file into the model as a check, the
// second loads it again, sends it and stores it.
void restore(Context& ctx)
{
    const XString dir = ctx.inv.args[0];
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw CommandError("no such folder: " + dir);
    XList<std::pair<int32_t, XString>> files;
    for (int32_t n = 1; n <= PresetsManager::kUserPresetCount; ++n)
    {
        const fs::path file = fs::path(dir) / presetFileName(n);
        // Gaps are fine: a folder with only numbers 2 and 5 restores those two and leaves the
        // other presets alone. Existence is enough here, as the content is put to the test by the
        // load below.
        if (fs::exists(file, ec))
            files.push_back({n, file.string()});
    }
    if (files.empty())
        throw CommandError("no \"User Preset _N.qx1\" files in " + dir);
    // Every file is read before the unit changes: a malformed one stops the restore up front.
    for (const auto& [n, path] : files)
    {
        // Reset before each load, here and in the second pass, so that a file is not loaded on top
        // of the one before it.
        ctx.model.reset();
        ctx.model.load(path);
    }

    // Opened only once all files have loaded, and with write access, where backup asks for read
    // access.
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Write);
    // Has to come before the first download, which replaces settings in the unit.
    KeepUnitSnapshot(ctx, unit, "restore");
    for (const auto& [n, path] : files)
    {
        ctx.out.info("restoring " + PresetsManager::label(n - 1) + " from " + path);
        ctx.model.reset();
        ctx.model.load(path);
        // A failed transfer ends the run at this preset without undoing earlier ones: if the third
        // of five files fails, two are already stored and the last two are not attempted.
        if (!unit.device().download(UnitSession::transferLimitMs() * 2))
            throw CommandError("sending " + path + " to the unit did not finish");
        unit.drain();
        // Storing follows the finished download and the drain, because the preset is made from
        // what was just sent to the unit.
        StoreUserPreset(ctx, unit, n);
    }
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "folder", JsonText(dir));
        JsonSet(doc, "restored", fileListJson(files));
        ctx.out.emit(doc);
        return;
    }
    ctx.out.note("restored " + std::to_string(files.size()) + " user presets from " + dir);
}

} // namespace

void AddBackupCommands(XList<CommandSpec>& t)
{
    // The two 1s are minArgs and maxArgs. RunQx1ctl checks them before the call, which is why
    // backup and restore read args[0] without a test. The "1 ... 20" in the help is fixed text and
    // does not follow kUserPresetCount.
    t.push_back({"backup",
                 "DIR",
                 "save every user preset as \"User Preset _N.qx1\" files in DIR",
                 "The editor's save-all command: each user preset that is not empty is read from the unit\n"
                 "and saved as DIR/User Preset _N.qx1 (N = 1 ... 20). DIR is created when missing.\n"
                 "With --json: {\"folder\", \"files\": [{\"number\", \"location\", \"file\"}]}.",
                 1,
                 1,
                 {},
                 backup});
    // The option list is empty although the help mentions --yes: that one is global and is parsed
    // for every command.
    t.push_back({"restore",
                 "DIR",
                 "store \"User Preset _N.qx1\" files of DIR back into user presets N",
                 "Each file is sent to the unit and stored into its user preset. Overwriting presets that\n"
                 "are not empty needs --yes. Every file is checked before the unit is touched.\n"
                 "With --json: {\"folder\", \"restored\": [{\"number\", \"location\", \"file\"}]}.",
                 1,
                 1,
                 {},
                 restore});
}

} // namespace qx::ctl
