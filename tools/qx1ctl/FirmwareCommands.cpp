// firmware: the firmware update through the unit's boot loader.

#include "Commands.h"
#include "UnitSession.h"

#include "device/DeviceSession.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/firmware/FirmwareImages.h"
#include "device/sync/DeviceLink.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
namespace lp = qx::linkparams;

namespace qx::ctl {
namespace {

// The link reads the images from a "Firmware" folder inside the installation's System folder;
// the user names the images' own folder, so a private System folder links to it.
class ImageFolder
{
public:
    explicit ImageFolder(const XString& imagesDir)
    {
        std::error_code ec;
        const fs::path images = fs::absolute(imagesDir, ec);
        if (!fs::is_directory(images, ec))
            throw CommandError("no such folder: " + imagesDir);
        XString tmpl = (fs::temp_directory_path(ec) / "qx1ctl-system-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr)
            throw CommandError("cannot create a temporary folder");
        system_ = tmpl;
        fs::create_directory_symlink(images, fs::path(system_) / "Firmware", ec);
        if (ec)
        {
            cleanUp();
            throw CommandError("cannot use the images of " + imagesDir + ": " + ec.message());
        }
    }
    ~ImageFolder() { cleanUp(); }
    const XString& systemFolder() const { return system_; }

private:
    void cleanUp()
    {
        std::error_code ec;
        fs::remove(fs::path(system_) / "Firmware", ec); // the link only, never the images
        fs::remove(system_, ec);
    }
    XString system_;
};

void firmware(Context& ctx)
{
    if (!ctx.inv.has("--images"))
        throw UsageError("firmware needs --images DIR");
    const XString imagesDir = ctx.inv.value("--images");
    ImageFolder folder(imagesDir);
    {
        // Refuse before the unit goes into its boot loader: a missing image would strand it there.
        qx::FirmwareImages check;
        XString error;
        if (!check.load(folder.systemFolder(), error))
            throw CommandError(error);
    }
    if (!ctx.inv.global.yes)
        throw CommandError("updating the unit's firmware needs --yes");
    const XString presetsDir = ctx.inv.value("--save-presets");
    if (!presetsDir.empty())
    {
        std::error_code ec;
        fs::create_directories(presetsDir, ec);
        if (!fs::is_directory(presetsDir, ec))
            throw CommandError("cannot create the folder " + presetsDir);
    }

    UnitSession unit(ctx, TerminalDeviceUI::Direction::None, UnitSession::Access::Firmware, folder.systemFolder());
    lp::Set("QX1\\SaveUserPreset", presetsDir.empty() ? 0 : 1);
    if (!presetsDir.empty())
        if (XParam* p = lp::Find("QX1\\SaveUserPresetPath"))
            p->SetValueFromText(presetsDir.c_str(), true);

    XString error;
    if (!unit.device().updateFirmware(&error))
        throw CommandError("firmware update failed: " + (error.empty() ? XString("unknown error") : error));

    // The new firmware identifies itself once the unit is back.
    DeviceLink& link = unit.link();
    const bool back = unit.pumpUntil(
        [&] { return link.linkUp() && link.isConnected() && !link.isConnecting() && !link.watcher().isAwaitingIdentity(); },
        UnitSession::transferLimitMs() * 4);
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
    if (back && !compatible)
        throw CommandError("the unit still reports out-of-date firmware after the update");
}

} // namespace

void AddFirmwareCommands(XList<CommandSpec>& t)
{
    t.push_back({"firmware", "--images DIR", "update the unit's firmware (needs --yes), with a progress bar",
                 "Puts the unit into its boot loader, erases its flash, writes the four images of DIR\n"
                 "(DSP code, factory presets, amplifier table, controller firmware) and starts the new\n"
                 "firmware. The images are checked before the unit is touched. Without --save-presets the\n"
                 "whole flash is erased, user presets included.",
                 0, 0,
                 {{"--images", "DIR", "the folder holding the four firmware images"},
                  {"--save-presets", "DIR", "keep the user presets, and save each into DIR afterwards"}},
                 firmware});
}

} // namespace qx::ctl
