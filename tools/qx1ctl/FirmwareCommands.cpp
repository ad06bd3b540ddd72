// firmware: the firmware update through the unit's boot loader.

#include "Commands.h"
#include "UnitSession.h"

#include "device/DeviceSession.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/firmware/FirmwareImages.h"
#include "device/sync/DeviceLink.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"

#include <filesystem>

namespace fs = std::filesystem;
namespace lp = qx::linkparams;

namespace qx::ctl {
namespace {

// Everything that can be refused from the command line and the folders is checked before the
// session opens: images, consent, conflicting options, the presets folder. Only then are the
// preset options set and the update run, and at the end the command waits for the link to return.
void firmware(Context& ctx)
{
    if (!ctx.inv.has("--images"))
        throw UsageError("firmware needs --images DIR");
    const XString imagesDir = ctx.inv.value("--images");
    std::error_code ec;
    // Made absolute once here, so the check below and the session use the same folder text.
    const XString folder = fs::absolute(imagesDir, ec).string();
    if (ec || !fs::is_directory(folder, ec))
        throw CommandError("no such folder: " + imagesDir);
    {
        // Refuse before the unit goes into its boot loader: a missing image would strand it there.
        qx::FirmwareImages check;
        XString error;
        if (!check.loadFolder(folder, error))
            throw CommandError(error);
    }
    if (!ctx.inv.global.yes)
        throw CommandError("updating the unit's firmware needs --yes");
    const XString presetsDir = ctx.inv.value("--save-presets");
    const bool keepPresets = ctx.inv.flag("--keep-presets");
    // The two contradict each other about saving: one needs a folder to write to, the other says
    // that nothing is written.
    if (!presetsDir.empty() && keepPresets)
        throw UsageError("--save-presets already keeps the user presets: give one of the two");
    if (!presetsDir.empty())
    {
        // The error of the creation is not looked at; what counts is whether a folder is there
        // afterwards, which also accepts one that existed before.
        fs::create_directories(presetsDir, ec);
        if (!fs::is_directory(presetsDir, ec))
            throw CommandError("cannot create the folder " + presetsDir + "; the unit was not changed");
    }

    // Direction None and the Firmware access set this session apart from the reading ones of the
    // other commands. It also gets the image folder.
    UnitSession unit(ctx, TerminalDeviceUI::Direction::None, UnitSession::Access::Firmware, folder);
    // The flag is 0 only when neither option was given. With --keep-presets it is 1 and the path
    // below is empty; with --save-presets it is 1 and the path is the absolute folder. Both must
    // be set before updateFirmware runs.
    lp::Set(lp::App(qx::AppId::SaveUserPreset), presetsDir.empty() && !keepPresets ? 0 : 1);
    // An empty folder keeps the user presets in the unit without saving them.
    if (XParam* p = lp::App(qx::AppId::SaveUserPresetPath))
        p->SetValueFromText(presetsDir.empty() ? "" : fs::absolute(presetsDir, ec).string().c_str(), true);

    // Must be asked before the update, which itself takes the unit into the boot loader and out
    // again; the closing note uses it.
    const bool wasInBootLoader = unit.link().isUnitInBootLoader();
    XString error;
    if (!unit.device().updateFirmware(&error))
    {
        XString line = error.empty() ? XString("unknown error") : error;
        // One line: the boot loader's texts end with a line break, and the update's own say on
        // a second line whether the unit was changed.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // The trailing breaks are already gone, so only inner ones become spaces: "Erase
        // failed\nunit unchanged\n" gives "Erase failed unit unchanged".
        for (char& c : line)
            if (c == '\n')
                c = ' ';
        throw CommandError("firmware update failed: " + line);
    }

    // The update ended once the unit identified itself with current firmware; the link then
    // connects as after any start.
    DeviceLink& link = unit.link();
    // All four conditions must hold at once, since a link that is up may still be connecting or
    // waiting for the identity. Running out of time is not an error, because the update itself has
    // succeeded; the outcome is given as "reconnected" in the JSON document.
    const bool back = unit.pumpUntil(
        [&] {
            return link.linkUp() && link.isConnected() && !link.isConnecting() && !link.watcher().isAwaitingIdentity();
        },
        UnitSession::transferLimitMs() * 2);
    // Three endings: saved to a folder, kept in the unit, or nothing when neither option was
    // given.
    const XString presets = presetsDir.empty() ? XString(keepPresets ? "; the user presets were kept in the unit" : "")
                                               : "; the user presets were saved to " + presetsDir + " first";
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        // A failed update has already thrown, so "ok" and "compatible" are constants here and only
        // "reconnected" varies.
        JsonSet(doc, "ok", true);
        JsonSet(doc, "reconnected", back);
        JsonSet(doc, "compatible", true);
        ctx.out.emit(doc);
    }
    else
        ctx.out.note(XString("firmware updated") +
                     (wasInBootLoader ? " (the unit was waiting in its boot loader)" : "") +
                     "; the unit reports current firmware" + presets);
}

} // namespace

// The command takes no plain arguments (0 and 0). --images is listed as an option, so its presence
// is checked by the handler itself.
void AddFirmwareCommands(XList<CommandSpec>& t)
{
    t.push_back({"firmware",
                 "--images DIR",
                 "update the unit's firmware (needs --yes), with a progress bar",
                 "Puts the unit into its boot loader, erases its flash, writes the four images of DIR\n"
                 "(DSP code, factory presets, amplifier table, controller firmware) and starts the new\n"
                 "firmware. The images are checked before the unit is touched. With --save-presets the user\n"
                 "presets are saved into DIR before, and the update does not start unless every one was\n"
                 "saved. Without --save-presets or --keep-presets the whole flash is erased, user presets\n"
                 "included. A unit left in its boot loader by an interrupted update is updated as it is\n"
                 "(its presets cannot be read then: use --keep-presets to keep them in the unit).",
                 0,
                 0,
                 {{"--images", "DIR", "the folder holding the four firmware images"},
                  {"--save-presets", "DIR", "keep the user presets, and save each into DIR before the update"},
                  {"--keep-presets", nullptr, "keep the user presets in the unit without saving them"}},
                 firmware});
}

} // namespace qx::ctl
