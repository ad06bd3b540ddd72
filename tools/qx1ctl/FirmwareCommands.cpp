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

// Everything that can be refused without the unit is checked before the session opens: the option,
// the folder, the images, the consent and the folder for the presets. A new check of this kind
// belongs above the UnitSession line.
void firmware(Context& ctx)
{
    if (!ctx.inv.has("--images"))
        throw UsageError("firmware needs --images DIR");
    const XString imagesDir = ctx.inv.value("--images");
    std::error_code ec;
    const XString folder = fs::absolute(imagesDir, ec).string();
    // ec still holds the result of absolute() here and has to be tested first, since is_directory
    // overwrites it.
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
    if (!presetsDir.empty())
    {
        // The error of create_directories is not looked at; the test that follows decides. A
        // folder that exists already is therefore accepted, while a plain file of that name is
        // refused.
        fs::create_directories(presetsDir, ec);
        if (!fs::is_directory(presetsDir, ec))
            throw CommandError("cannot create the folder " + presetsDir);
    }

    UnitSession unit(ctx, TerminalDeviceUI::Direction::None, UnitSession::Access::Firmware, folder);
    // Set in both cases, so that the update does not depend on a value the setting had before. It
    // and the path must be in place before updateFirmware starts.
    lp::Set(lp::App(qx::AppId::SaveUserPreset), presetsDir.empty() ? 0 : 1);
    if (!presetsDir.empty())
        if (XParam* p = lp::App(qx::AppId::SaveUserPresetPath))
            p->SetValueFromText(presetsDir.c_str(), true);

    XString error;
    if (!unit.device().updateFirmware(&error))
        throw CommandError("firmware update failed: " + (error.empty() ? XString("unknown error") : error));

    // The new firmware identifies itself once the unit is back.
    DeviceLink& link = unit.link();
    // A link that is up is not enough: the unit must also have finished connecting and have sent
    // its identity, or isCompatible below would judge too early. The restart gets four times the
    // limit of a transfer.
    const bool back = unit.pumpUntil(
        [&] {
            return link.linkUp() && link.isConnected() && !link.isConnecting() && !link.watcher().isAwaitingIdentity();
        },
        UnitSession::transferLimitMs() * 4);
    // Without a reconnection there is no new identity to judge, so compatible is then false and
    // means "not known"; read it together with back.
    const bool compatible = back && link.watcher().isCompatible();
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "ok", true);
        JsonSet(doc, "reconnected", back);
        JsonSet(doc, "compatible", compatible);
        ctx.out.emit(doc);
    }
    else
        ctx.out.note(XString("firmware updated; ") +
                     (back ? (compatible ? "the unit reports current firmware" : "the unit still reports old firmware")
                           : "the unit has not reconnected yet"));
    // Only a unit that came back with old firmware makes the command fail. One that has not come
    // back in time is just reported, because the update itself succeeded.
    if (back && !compatible)
        throw CommandError("the unit still reports out-of-date firmware after the update");
}

} // namespace

void AddFirmwareCommands(XList<CommandSpec>& t)
{
    t.push_back({"firmware",
                 "--images DIR",
                 "update the unit's firmware (needs --yes), with a progress bar",
                 "Puts the unit into its boot loader, erases its flash, writes the four images of DIR\n"
                 "(DSP code, factory presets, amplifier table, controller firmware) and starts the new\n"
                 "firmware. The images are checked before the unit is touched. Without --save-presets the\n"
                 "whole flash is erased, user presets included.",
                 0,
                 0,
                 {{"--images", "DIR", "the folder holding the four firmware images"},
                  {"--save-presets", "DIR", "keep the user presets, and save each into DIR afterwards"}},
                 firmware});
}

} // namespace qx::ctl
