/*
 * Implements the commands that move the unit into and out of its boot loader, erase its flash and
 * write the firmware images. Pauses go through a wait function that the caller supplies, so the
 * same run() serves Execute(), which shows errors itself, and the update window, which moves its
 * bar meanwhile. The commands share the images, the boot loader and the start error through the
 * context, and other failures are read from the USB manager's error text. An update enters the
 * boot loader first, then erases, then uploads, and restarts last.
 */
#include "device/firmware/HardwareCommands.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/sync/DeviceLink.h"
#include "device/sync/LinkParams.h"
#include "device/usb/UsbDeviceManager.h"

#include <algorithm>

namespace qx {

// Loads once: later calls keep the images already in memory, so an upload writes what was checked
// at the start of the update. A firmwareFolder that is set takes the place of the installation's
// folder.
bool HardwareContext::ensureImages(XString& error)
{
    if (images.loaded())
        return true;
    return images.loadFolder(firmwareFolder.empty() ? FirmwareImages::defaultFolder(systemFolder) : firmwareFolder,
                             error);
}

HardwareCommand::HardwareCommand(const XString& name, const XString& title, bool needsBootLoader,
                                 HardwareContext& context)
    : XCommand(name), context_(context), title_(title), needsBootLoader_(needsBootLoader)
{
}

// A command is offered only in the mode it needs, so entering the boot loader is disabled while
// that mode is already on.
bool HardwareCommand::IsEnabled(XMessage*) { return InBootLoaderMode() == needsBootLoader_; }

// The result of run() is not the verdict here: what went wrong is read from the manager's error
// text, which is why the upload commands leave their errors there.
void HardwareCommand::Execute(XMessage*)
{
    IDeviceUI& ui = context_.link.ui();
    UsbDeviceManager& manager = context_.link.manager();
    run([&ui](int ms) { ui.wait(ms); });
    // Erasing and writing run on the USB worker: their outcome is known once the boot loader is
    // idle again, or at once when the unit has gone.
    if (needsBootLoader_ && name != kExitBootloaderCmd)
    {
        ui.setWaitCursor(true);
        WaitResponsive(
            ui, [&] { return context_.bootLoader.isIdle() || !manager.isOpen(); }, linkTiming().bootReplyTimeoutMs,
            std::max(1, linkTiming().bootShortPauseMs));
        ui.setWaitCursor(false);
    }
    XString error = manager.errorText();
    // The reconnect after the start request clears the manager's text; the request's own
    // answer is kept.
    if (error.empty() && name == kExitBootloaderCmd)
        error = context_.startError;
    // A unit that is gone, or did not come back from its restart, did not do what was asked.
    if (error.empty() && !manager.isOpen())
        error = "No unit connected";
    if (!error.empty())
    {
        DialogRequest r;
        r.kind = DialogKind::Error;
        r.title = "Error during Firmware Update:";
        r.text = error;
        r.buttons = {"OK"};
        ui.showDialog(r);
    }
}

namespace {

/** The unit restarts and comes back under a new name: it is looked for after its usual time
    away and then, while it has not come back, for up to twice that time more (a unit late to
    re-enumerate is not a failed update). */
void FindUnitAfterRestart(HardwareContext& context, const UsbBootLoader::Wait& wait, int usualMs)
{
    UsbDeviceManager& manager = context.link.manager();
    wait(usualMs);
    manager.scan();
    // At least 1, so that the loop advances for very short times. With a usual time of 3000 ms the
    // step is 150 ms, which gives up to 40 more scans over 6000 ms, or 9000 ms in all.
    const int step = std::max(1, usualMs / 20);
    for (int waited = 0; !manager.isOpen() && waited < 2 * usualMs; waited += step)
    {
        wait(step);
        manager.scan();
    }
}

class EnterBootloaderCmd : public HardwareCommand
{
public:
    explicit EnterBootloaderCmd(HardwareContext& c)
        : HardwareCommand(kEnterBootloaderCmd, "Enter Bootloader Mode", false, c)
    {
    }
    bool run(const UsbBootLoader::Wait& wait) override
    {
        const auto& t = linkTiming();
        DeviceCommWatcher& watcher = context_.link.watcher();
        watcher.sendLinkWord();
        wait(t.bootCommandPauseMs);
        watcher.sendEnterBootLoader();
        wait(t.bootCommandPauseMs);
        watcher.unregisterParams();
        wait(t.bootShortPauseMs);
        SetInBootLoaderMode(true);
        // The old connection is stopped before the search, because the search ends as soon as the
        // manager is open and would otherwise take the old connection for the restarted unit.
        context_.link.manager().stop();
        FindUnitAfterRestart(context_, wait, t.bootEnterReenumerateMs);
        wait(t.bootShortPauseMs);
        return true;
    }
};

class ExitBootloaderCmd : public HardwareCommand
{
public:
    explicit ExitBootloaderCmd(HardwareContext& c)
        : HardwareCommand(kExitBootloaderCmd, "Exit Bootloader Mode", true, c)
    {
    }
    bool run(const UsbBootLoader::Wait& wait) override
    {
        const auto& t = linkTiming();
        // Cleared first, as an error left by an earlier start would be taken for this one's.
        context_.startError.clear();
        context_.bootLoader.startApplication(wait);
        // The request's answer is kept: the reconnect below clears the manager's error text,
        // and a lost answer must not pass for a started application.
        for (int waited = 0; !context_.bootLoader.isIdle() && context_.link.manager().isOpen() &&
                             waited < t.bootReplyTimeoutMs + t.bootExitPauseMs;
             waited += std::max(1, t.bootShortPauseMs))
            wait(std::max(1, t.bootShortPauseMs));
        context_.startError = context_.link.manager().errorText();
        // Still busy without an error text means that no answer came in time or the connection
        // closed first. A text is set for that, since verifyRestart() and Execute() read an empty
        // one as a start without errors.
        if (context_.startError.empty() && !context_.bootLoader.isIdle())
            context_.startError = "USB response to BootApplication cmd failed.";
        wait(t.bootExitPauseMs);
        SetInBootLoaderMode(false);
        context_.link.watcher().unregisterParams();
        context_.link.manager().stop();
        FindUnitAfterRestart(context_, wait, t.bootExitReenumerateMs);
        wait(t.bootShortPauseMs);
        return true;
    }
};

class EraseFlashCmd : public HardwareCommand
{
public:
    explicit EraseFlashCmd(HardwareContext& c) : HardwareCommand(kEraseFlashCmd, "Erase Flash", true, c) {}
    bool run(const UsbBootLoader::Wait& wait) override
    {
        // The setting that asks for the user presets to be saved also picks the erase: by sectors
        // when it is on, the whole flash when it is 0.
        if (linkparams::Value(linkparams::App(qx::AppId::SaveUserPreset)) != 0)
            context_.bootLoader.eraseSectors(wait);
        else
            context_.bootLoader.eraseWholeFlash(wait);
        return true;
    }
};

class UploadFlashCmd : public HardwareCommand
{
public:
    UploadFlashCmd(HardwareContext& c, const char* name, const char* title, FirmwareImageId image, int32_t sector)
        : HardwareCommand(name, title, true, c), image_(image), sector_(sector)
    {
    }
    bool run(const UsbBootLoader::Wait&) override
    {
        XString error;
        if (!context_.ensureImages(error))
        {
            // Stored in the manager because check() and Execute() look there and do not see the
            // false result.
            context_.link.manager().setErrorText(error);
            return false;
        }
        // Refers to the context's own list, not to a local copy, so the bytes are still there when
        // run() has returned and the USB worker is writing.
        const XList<uint8_t>& data = context_.images.image(image_);
        context_.bootLoader.flashWrite(data.data(), data.size(), sector_);
        return true;
    }

private:
    FirmwareImageId image_;
    int32_t sector_;
};

class UploadAtmelCmd : public HardwareCommand
{
public:
    explicit UploadAtmelCmd(HardwareContext& c) : HardwareCommand(kUploadAtmelCmd, "Upload Atmel", true, c) {}
    bool run(const UsbBootLoader::Wait&) override
    {
        XString error;
        if (!context_.ensureImages(error))
        {
            context_.link.manager().setErrorText(error);
            return false;
        }
        const XList<uint8_t>& data = context_.images.image(FirmwareImageId::Controller);
        // This write takes no start sector, and unlike the flash uploads it passes the boot
        // loader's own result on.
        return context_.bootLoader.controllerWrite(data.data(), data.size());
    }
};

} // namespace

// The returned list owns the commands, while the update takes plain pointers to them, so the list
// must outlive the update. Both need the same context, or verifyRestart() would miss the start
// error.
XList<std::unique_ptr<HardwareCommand>> MakeHardwareCommands(HardwareContext& context)
{
    XList<std::unique_ptr<HardwareCommand>> out;
    out.push_back(std::make_unique<EnterBootloaderCmd>(context));
    out.push_back(std::make_unique<ExitBootloaderCmd>(context));
    out.push_back(std::make_unique<EraseFlashCmd>(context));
    out.push_back(std::make_unique<UploadFlashCmd>(context, kUploadDSPCmd, "Upload DSP", FirmwareImageId::DspCode, 0));
    out.push_back(std::make_unique<UploadFlashCmd>(context, kUploadFactoryPresetDataCmd, "Upload Factory Presets",
                                                   FirmwareImageId::FactoryPresets, 11));
    out.push_back(std::make_unique<UploadFlashCmd>(context, kUploadAmplifierDataCmd, "Upload Amplifier Directory",
                                                   FirmwareImageId::AmplifierTable, 15));
    out.push_back(std::make_unique<UploadAtmelCmd>(context));
    return out;
}

} // namespace qx
