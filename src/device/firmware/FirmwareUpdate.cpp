/*
 * Offers a firmware update and carries it out, from saving the user presets to proving that the
 * new firmware runs. RunFirmwareUpdate() holds off reconnects and hands the window to the UI, and
 * run() then steps through saving, boot loader entry, erase, uploads and restart. The steps on the
 * unit start a named command from the map and learn its outcome from the manager's error text and
 * the boot loader's counter, through check() and follow(). During saving, the receive thread
 * reports presets through callbacks that share the read-back state with the worker under one
 * mutex.
 */
#include "device/firmware/FirmwareUpdate.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/presets/UserPresetSavingMananger.h"
#include "device/rpc/HVRPCUSBConnection.h"
#include "device/sync/DeviceLink.h"
#include "device/sync/LinkParams.h"
#include "device/usb/UsbDeviceManager.h"
#include "params/XParam.h"
#include "params/linking/CopyCompare.h"
#include "runtime/PrintableText.h"
#include "runtime/XLog.h"
#include "runtime/XThread.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace lp = qx::linkparams;

// --- the offer -----------------------------------------------------------------------------

FirmwareUpdateDialog::FirmwareUpdateDialog(qx::IDeviceUI& ui, XString applicationFolder)
    : ui_(ui), applicationFolder_(std::move(applicationFolder))
{
}

// Overwrites the stored path at every opening, so a folder picked with browse() lasts only until
// the dialog opens again.
void FirmwareUpdateDialog::opened()
{
    XString folder = applicationFolder_;
    // The separator is added only when it is missing: "C:/App" and "C:/App/" both give
    // "C:/App/Qorvex Presets", and an empty folder gives the relative "Qorvex Presets".
    if (!folder.empty() && folder.back() != '/')
        folder += "/";
    folder += "Qorvex Presets";
    if (XParam* p = lp::App(qx::AppId::SaveUserPresetPath))
        p->SetValueFromText(folder.c_str(), true);
}

void FirmwareUpdateDialog::browse()
{
    XString chosen;
    if (!ui_.chooseFolder("Browse for folder", applicationFolder_, "*.*", chosen))
        return;
    if (XParam* p = lp::App(qx::AppId::SaveUserPresetPath))
        p->SetValueFromText(chosen.c_str(), true);
}

XString FirmwareUpdateDialog::folder() const { return lp::Text(lp::App(qx::AppId::SaveUserPresetPath)); }

int FirmwareUpdateDialog::show()
{
    opened();
    qx::DialogRequest r;
    r.kind = qx::DialogKind::FirmwareUpdate;
    r.title = "New Firmware Available";
    r.text = "The firmware running on your unit is not up to date.\r\nWould you like to update it now?";
    r.buttons = {"Yes", "No"};
    r.templateName = "Dialogs\\FirmwareUpdatedialog.txt";
    r.firmware = this;
    return ui_.showDialog(r);
}

// --- the update window ---------------------------------------------------------------------

FirmwareUpdateWindow::FirmwareUpdateWindow(qx::HardwareContext& context,
                                           const std::map<XString, qx::HardwareCommand*>& commands, PresetWriter writer)
    : ProgressTask("Updating Qorvex Firmware", true, 1), context_(context), commands_(commands),
      writer_(std::move(writer))
{
}

XString FirmwareUpdateWindow::errorText() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

XList<XString> FirmwareUpdateWindow::savedFiles() const
{
    std::lock_guard lock(mutex_);
    return saved_;
}

void FirmwareUpdateWindow::cancel()
{
    if (restarting_)
        return; // the new firmware starts: it is left to come back
    // The flag goes first: when the boot loader then stops with its own cancel text, check() must
    // already see the flag to replace that text with the fuller message.
    cancelled_ = true;
    context_.bootLoader.requestCancel();
}

void FirmwareUpdateWindow::setBar(double value)
{
    // The bar never moves back, since its current value is the lower bound. A value of 70 shows as
    // 70 / 140 = 0.5.
    progress_ = std::clamp(value, progress_, kProgressTotal);
    setProgress(progress_ / kProgressTotal);
}

bool FirmwareUpdateWindow::fail(const XString& error)
{
    std::lock_guard lock(mutex_);
    // The first error is kept, so a follow-up failure such as a closed link cannot hide the cause.
    // The result is always false, which lets callers return the call itself.
    if (error_.empty())
        error_ = error;
    success = false;
    return false;
}

// Decides between steps whether the update may go on: the manager's own error text comes first,
// then a closed connection, then a cancel. A false result has already been recorded by fail(), so
// callers only need to return.
bool FirmwareUpdateWindow::check()
{
    UsbDeviceManager& manager = context_.link.manager();
    // The boot loader's own message says where the unit was lost; it is kept when the pipes
    // were closed because the unit went.
    XString error = manager.errorText();
    if (error.empty() && !manager.isOpen())
        error = "No unit connected";
    // A cancel replaces the text only when there is no other error, so a unit lost at the same
    // moment is still reported as lost.
    if (cancelled_ && (error.empty() || error == UsbBootLoader::kCancelledText))
        error = touched_ ? "The update was cancelled. The unit waits in its boot loader; run the update again to "
                           "finish it."
                         : "The update was cancelled. The unit was not changed.";
    if (error.empty())
        return true;
    return fail(error);
}

// True means that the command was found and run, not that the unit did what was asked: that is
// read afterwards with check() or follow().
bool FirmwareUpdateWindow::runCommand(const char* name, double slice, int expectedMs)
{
    const auto it = commands_.find(name);
    if (it == commands_.end())
        return false;
    const double base = progress_;
    const int expected = std::max(1, expectedMs);
    int waited = 0;
    // The command's waits are cut into steps so that the bar moves while the unit restarts.
    it->second->run([&](int ms) {
        while (ms > 0)
        {
            const int step = std::min(ms, 200);
            XSleep(uint32_t(step));
            ms -= step;
            waited += step;
            // The waited time adds up over all the command's pauses. With slice 10 and 2000 ms
            // expected, 1000 ms moves the bar by 5; the cap holds it at 9.5 when the unit takes
            // longer, and the rest comes once the command returns.
            setBar(base + slice * std::min(0.95, double(waited) / expected));
        }
    });
    setBar(base + slice);
    return true;
}

bool FirmwareUpdateWindow::follow(double slice, int units, int expectedMs)
{
    const auto& t = qx::linkTiming();
    UsbBootLoader& loader = context_.bootLoader;
    UsbDeviceManager& manager = context_.link.manager();
    const double base = progress_;
    const auto start = std::chrono::steady_clock::now();
    auto lastMove = start;
    int32_t lastUnits = loader.unitsDone();
    // Every reply of the boot loader has its own limit; this one only catches an operation
    // that stops moving altogether.
    const auto stallLimit = std::chrono::milliseconds(6 * t.bootReplyTimeoutMs + 1000);
    const int poll = std::clamp(t.firmwareSlowIdlePollMs, 1, 100);
    // Ends when the operation is done or the connection has closed; check() below tells the two
    // apart.
    while (!loader.isIdle() && manager.isOpen())
    {
        XSleep(uint32_t(poll));
        const auto now = std::chrono::steady_clock::now();
        const int32_t done = loader.unitsDone();
        // Any change of the counter restarts the stall clock. With a reply timeout of 1000 ms, the
        // operation is given up after more than 7000 ms without one.
        if (done != lastUnits)
        {
            lastUnits = done;
            lastMove = now;
        }
        else if (now - lastMove > stallLimit)
            return fail("The boot loader stopped answering.");
        const double elapsed = double(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
        // With a known page count the bar follows the pages, so 50 of 200 moves it by a quarter of
        // the slice. Without one it follows the clock and stops at 95 % until the operation ends.
        const double fraction = units > 0 ? double(done) / units : std::min(0.95, elapsed / std::max(1, expectedMs));
        setBar(base + slice * std::min(1.0, fraction));
    }
    setBar(base + slice);
    return check();
}

void FirmwareUpdateWindow::run()
{
    const auto& t = qx::linkTiming();
    progress_ = 0;
    success = true;
    touched_ = false;
    restarting_ = false;
    cancelled_ = false;
    {
        std::lock_guard lock(mutex_);
        error_.clear();
        saved_.clear();
    }
    setProgress(0);
    UsbBootLoader& loader = context_.bootLoader;
    loader.clearCancel();
    loader.resetProgress();
    // A failure of an earlier update is no failure of this one.
    context_.link.manager().setErrorText("");
    // The images are checked before the unit is touched: a missing file must not leave it in
    // its boot loader with erased flash.
    XString imageError;
    if (!context_.ensureImages(imageError))
    {
        fail(imageError);
        return;
    }
    if (!check())
        return;
    const bool keepUserArea = lp::Value(lp::App(qx::AppId::SaveUserPreset)) == 1;
    const bool inBootLoader = context_.link.isUnitInBootLoader();
    // The slices add up to 137 of 140 either way: 10 for the presets, 10 to enter, 10 to erase, 30
    // + 55 + 2 + 10 for the uploads and 10 to restart, or without presets 10 + 10 + 35 + 60 + 2 +
    // 10 + 10. The loop at the end fills the rest, including the first 10 when an empty folder
    // skips the saving.
    const double presetsSlice = keepUserArea ? 10 : 0;
    // An empty folder: the user presets are only kept in the unit.
    if (keepUserArea && !lp::Text(lp::App(qx::AppId::SaveUserPresetPath)).empty())
    {
        setStatus("Saving User Presets...");
        // A cancel during the read-back still returns true, so check() is needed to stop the
        // update here, while the unit is unchanged.
        if (!saveUserPresets(presetsSlice) || !check())
            return;
    }

    // Set before the request goes out, because from here on the unit may have left its
    // application; the error texts and the steps after the window depend on it.
    touched_ = true;
    // Rounds up, so that a partly filled last page counts as a page: with pages of 256 bytes, 1000
    // bytes would give (1000 + 255) / 256 = 4.
    const auto pages = [](size_t bytes, int pageSize) {
        return int((bytes + size_t(pageSize) - 1) / size_t(pageSize));
    };
    const auto& images = context_.images;
    setStatus("Entering bootloader mode...");
    if (inBootLoader)
    {
        // Found waiting in its boot loader: asking it to enter would only be answered "NAK".
        context_.link.watcher().unregisterParams();
        qx::SetInBootLoaderMode(true);
        // No presets were saved on this path, as saveUserPresets() refuses a unit in its boot
        // loader, so the bar is still at 0 and moves by the 10 that entering would take.
        setBar(10);
    }
    else
    {
        // A cancel meanwhile takes effect once the unit is in its boot loader.
        runCommand(qx::kEnterBootloaderCmd, 10, 2 * t.bootCommandPauseMs + t.bootEnterReenumerateMs);
    }
    if (!check())
        return;

    setStatus("Erasing Flash memory...");
    loader.resetProgress();
    // The erase's share of 10 is split between the command's own waits and follow(): 9 + 1 when
    // the user area is kept, 1 + 9 when everything is erased. No page count is given, so follow()
    // goes by the clock.
    runCommand(qx::kEraseFlashCmd, keepUserArea ? 9 : 1, keepUserArea ? 10 * t.firmwareTickMs : t.bootEraseAllPauseMs);
    if (!follow(keepUserArea ? 1 : 9, 0, 10 * t.firmwareTickMs))
        return;

    struct Upload
    {
        const char* status;
        const char* command;
        double slice;
        int units;
    };
    const Upload uploads[] = {
        {"Uploading DSP code...", qx::kUploadDSPCmd, 35 - presetsSlice / 2,
         pages(images.image(qx::FirmwareImageId::DspCode).size(), UsbBootLoader::kFlashPageSize)},
        {"Uploading Factory Presets...", qx::kUploadFactoryPresetDataCmd, 60 - presetsSlice / 2,
         pages(images.image(qx::FirmwareImageId::FactoryPresets).size(), UsbBootLoader::kFlashPageSize)},
        {"Uploading Amplifier Table...", qx::kUploadAmplifierDataCmd, 2,
         pages(images.image(qx::FirmwareImageId::AmplifierTable).size(), UsbBootLoader::kFlashPageSize)},
        {"Uploading firmware code...", qx::kUploadAtmelCmd, 10,
         pages(images.image(qx::FirmwareImageId::Controller).size(), UsbBootLoader::kControllerPageSize)},
    };
    for (const Upload& u : uploads)
    {
        if (cancelled_)
        {
            // With the cancel flag set, check() always records an error, so this return cannot
            // pass for success.
            check();
            return;
        }
        setStatus(u.status);
        loader.resetProgress();
        // The slice is 0 because follow() moves the bar while the pages go out. The check() in
        // between catches a command that could not start, such as one whose images failed to load.
        runCommand(u.command, 0, 1);
        if (!check() || !follow(u.slice, u.units, 0))
            return;
    }
    if (cancelled_)
    {
        check();
        return;
    }

    setStatus("Rebooting firmware...");
    // Set before the start request, so that cancel() leaves the unit alone while it restarts.
    restarting_ = true;
    runCommand(qx::kExitBootloaderCmd, 10, t.bootExitPauseMs + t.bootExitReenumerateMs);
    XSleep(uint32_t(t.firmwareIdlePollMs));
    if (!verifyRestart())
        return;
    while (progress_ < kProgressTotal)
    {
        setBar(progress_ + 1);
        if (t.firmwareFinishStepMs > 0)
            XSleep(uint32_t(t.firmwareFinishStepMs));
    }
}

// Judges the restart by what the unit says about itself: it asks for the identity and waits until
// that arrives, the link drops or a boot loader reply shows that the application is not running.
bool FirmwareUpdateWindow::verifyRestart()
{
    DeviceLink& link = context_.link;
    UsbDeviceManager& manager = link.manager();
    const XString startError = context_.startError;
    // Normal traffic again: the identity is the proof that the new firmware runs.
    manager.setBootLoaderMode(false);
    if (!manager.isOpen())
        return fail(startError.empty() ? XString("No unit connected") : startError);
    manager.setErrorText("");
    const auto& t = qx::linkTiming();
    DeviceCommWatcher& watcher = link.watcher();
    const uint64_t bootReplies = link.connection().bootLoaderReplies();
    // Cleared first, so that a verdict from before the update cannot pass for the new firmware's.
    watcher.setCompatible(false);
    watcher.setAwaitingIdentity(true);
    watcher.sendLinkWord();
    XSleep(uint32_t(t.connectPauseMs));
    watcher.sendIdentifyRequest();
    qx::SleepUntil(
        [&] {
            return !watcher.isAwaitingIdentity() || !link.linkUp() ||
                   link.connection().bootLoaderReplies() != bootReplies;
        },
        (t.identityPolls + 1) * t.identityPollMs, std::max(1, std::min(10, t.identityPollMs)));
    // Read before the waiting flag is cleared, since clearing it would make a silent unit look
    // identified.
    const bool identified = !watcher.isAwaitingIdentity();
    const bool inBootLoader = link.connection().bootLoaderReplies() != bootReplies;
    watcher.setAwaitingIdentity(false);
    restarting_ = false;
    // A current identity outweighs a start error: the answer to the start request may have been
    // lost although the firmware started.
    if (identified && watcher.isCompatible())
    {
        link.setUnitInBootLoader(false);
        qx::SetInBootLoaderMode(false);
        return true;
    }
    if (!startError.empty())
        return fail(startError);
    if (!link.linkUp())
        return fail("No unit connected");
    if (inBootLoader || !identified)
    {
        link.setUnitInBootLoader(true);
        return fail(inBootLoader ? "The unit did not start its new firmware: it is still in its boot loader."
                                 : "The unit did not identify itself after the update.");
    }
    return fail("The unit still reports out-of-date firmware after the update.");
}

// Reads the user presets one by one and writes each non-empty one to a file. The receive thread
// drives the state: onPresetInfo() sets NeedsData, or Done for an empty preset, and
// onAllReceived() sets Received. A cancel returns true with no problem text, and run() turns it
// into the cancel message.
bool FirmwareUpdateWindow::saveUserPresets(double slice)
{
    DeviceLink& link = context_.link;
    const XString folder = lp::Text(lp::App(qx::AppId::SaveUserPresetPath));
    if (link.isUnitInBootLoader())
        return fail("The unit is waiting in its boot loader, so its user presets cannot be read and saved.\n"
                    "The unit was not changed.");
    if (!link.linkUp())
        return fail("No unit connected");
    DeviceCommWatcher& watcher = link.watcher();
    const auto& t = qx::linkTiming();
    const double base = progress_;
    watcher.setPresetHandler(this);
    watcher.registerParams(false);
    watcher.sendModeWord(1);
    XString problem;
    for (int32_t n = 1; n <= PresetsManager::kUserPresetCount && problem.empty(); ++n)
    {
        if (cancelled_)
            break;
        {
            std::lock_guard lock(mutex_);
            // Reset before the request is sent; done afterwards, it could wipe out a quick reply.
            readBack = ReadBack::Waiting;
        }
        watcher.sendPresetInfoRequest(n);
        // Each preset ends when its file was written or it was empty; a unit that stops
        // answering (or a dropped link) ends the whole read with a failure.
        auto lastActivity = std::chrono::steady_clock::now();
        for (;;)
        {
            std::unique_lock lock(mutex_);
            // The timeout lets the loop look at the link, the cancel flag and the stall limit even
            // when no callback comes. The state is tested after each wake, so a spurious one does
            // no harm.
            cv.wait_for(lock, std::chrono::milliseconds(t.progressStepMs));
            if (readBack == ReadBack::Done)
                break;
            if (readBack == ReadBack::NeedsData)
            {
                readBack = ReadBack::Waiting;
                const int32_t num = presetNum_;
                // Sending and pausing with the lock held would block the callbacks on the receive
                // thread, so the number is copied out first.
                lock.unlock();
                watcher.sendPresetDataRequest(num);
                XSleep(uint32_t(t.presetPauseMs));
                lastActivity = std::chrono::steady_clock::now();
                continue;
            }
            if (readBack == ReadBack::Received)
            {
                const int32_t num = presetNum_;
                lock.unlock();
                CopyCompare(true);
                const XString path = folder + "/" + UserPresetSavingMananger::fileName(num);
                std::error_code ec;
                // A success status is not enough: the file must also exist and hold something,
                // since the unit may be touched only once every preset is on disk.
                const bool ok = writer_ && writer_(path) == X_OK && std::filesystem::is_regular_file(path, ec) &&
                                std::filesystem::file_size(path, ec) > 0 && !ec;
                std::lock_guard again(mutex_);
                if (ok)
                    saved_.push_back(path);
                else
                {
                    LogStatus("firmware update: could not write %s", qx::PrintableText(path).c_str());
                    problem = "The user preset " + PresetsManager::label(num - 1) + " could not be saved as \"" + path +
                              "\".";
                }
                readBack = ReadBack::Done;
                break;
            }
            lock.unlock();
            if (!link.linkUp())
            {
                problem = "No unit connected";
                break;
            }
            if (cancelled_ ||
                std::chrono::steady_clock::now() - lastActivity > std::chrono::milliseconds(t.transferStallMs))
            {
                // A cancel leaves the problem text empty, so it is not reported as a silent unit.
                // The label takes an index from 0, while the requests count from 1.
                if (!cancelled_)
                    problem = "The unit did not send user preset " + PresetsManager::label(n - 1) + ".";
                break;
            }
        }
        setBar(base + slice * n / PresetsManager::kUserPresetCount);
    }
    // The watcher must not keep a pointer to this window, which lives only as long as
    // RunFirmwareUpdate(); a handler set by someone else since then is left alone.
    if (watcher.presetHandler() == this)
        watcher.setPresetHandler(nullptr);
    watcher.unregisterParams();
    if (!problem.empty())
        return fail(problem + "\nThe update did not start: the unit was not changed.");
    return true;
}

void FirmwareUpdateWindow::onPresetInfo(int32_t presetNum, uint32_t, const XString& name)
{
    {
        std::lock_guard lock(mutex_);
        presetNum_ = presetNum;
        presetName = name.substr(0, 32);
        if (PresetsManager::isEmptyName(name))
            readBack = ReadBack::Done;
        else
        {
            readBack = ReadBack::NeedsData;
        }
    }
    cv.notify_all();
}

void FirmwareUpdateWindow::onAllReceived()
{
    {
        std::lock_guard lock(mutex_);
        readBack = ReadBack::Received;
    }
    cv.notify_all();
}

// --- the prompt ----------------------------------------------------------------------------

namespace qx {

bool RunFirmwareUpdate(HardwareContext& context, const std::map<XString, HardwareCommand*>& commands,
                       FirmwareUpdateWindow::PresetWriter writer, XString* error)
{
    auto report = [&](const XString& text, bool touched) {
        if (error != nullptr)
            *error = text;
        DialogRequest r;
        r.kind = DialogKind::Error;
        r.title = "Error during Firmware Update:";
        // Only a unit the update has touched may need to be power-cycled.
        r.text = touched ? text + "\nPlease power-cycle and reconnect firmware, then relaunch this application" : text;
        r.buttons = {"OK"};
        context.link.ui().showDialog(r);
        return false;
    };
    if (lp::Value(lp::App(qx::AppId::SaveUserPreset)) == 1)
    {
        // The presets are saved before the unit is touched: their folder must be there.
        const XString folder = lp::Text(lp::App(qx::AppId::SaveUserPresetPath));
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::create_directories(folder, ec);
        // This test decides, not the error from the creation, so a folder that was already there
        // passes.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
            return report("The folder \"" + qx::PrintableText(folder) +
                              "\" for the saved user presets cannot be created.\nThe unit was not changed.",
                          false);
    }
    if (!context.link.guardBulkWrite("a firmware update"))
    {
        if (error != nullptr)
            *error = "no snapshot of the unit's settings could be kept";
        return false;
    }
    FirmwareUpdateWindow window(context, commands, std::move(writer));
    // The unit leaves and comes back on its own during the update: neither the reconnect of
    // the receive thread nor the idle tick may step in.
    UsbDeviceManager& manager = context.link.manager();
    // Remembered so that the setting is put back as it was, even if it was already off.
    const bool reconnect = manager.autoReconnect();
    manager.setAutoReconnect(false);
    context.link.holdWatchdog(true);
    // The window lives on this stack frame and its result is read right after the call, so the
    // call must not return before run() has ended.
    context.link.ui().runModalProgress(window);
    // Whatever happened, the worker goes back to normal traffic: a unit left in its boot loader
    // is found again by its answers when it is next connected.
    manager.setBootLoaderMode(false);
    context.link.holdWatchdog(false);
    manager.setAutoReconnect(reconnect);
    if (window.succeeded())
    {
        context.link.beginConnect();
        return true;
    }
    // A unit the update has touched waits in its boot loader, unless it answered as its
    // application: the next update then starts without asking it to enter.
    if (window.touchedUnit() && !context.bootLoader.applicationAnswered() && manager.isOpen())
        context.link.setUnitInBootLoader(true);
    return report(window.errorText(), window.touchedUnit());
}

// The dialog's choices reach the update through the stored settings, not through arguments. "No"
// gives false without starting anything, the same result as a failed update.
bool RunFirmwarePrompt(HardwareContext& context, const std::map<XString, HardwareCommand*>& commands,
                       FirmwareUpdateWindow::PresetWriter writer, const XString& applicationFolder)
{
    FirmwareUpdateDialog dialog(context.link.ui(), applicationFolder);
    if (dialog.show() != kDialogYes)
        return false;
    return RunFirmwareUpdate(context, commands, std::move(writer));
}

} // namespace qx
