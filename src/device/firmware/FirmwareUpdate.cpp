#include "device/firmware/FirmwareUpdate.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/presets/UserPresetSavingMananger.h"
#include "device/sync/DeviceLink.h"
#include "device/sync/LinkParams.h"
#include "device/usb/UsbDeviceManager.h"
#include "params/XParam.h"
#include "params/linking/CopyCompare.h"
#include "runtime/PrintableText.h"
#include "runtime/XLog.h"
#include "runtime/XThread.h"

#include <chrono>

namespace lp = qx::linkparams;

// --- the offer -----------------------------------------------------------------------------

FirmwareUpdateDialog::FirmwareUpdateDialog(qx::IDeviceUI& ui, XString applicationFolder)
    : ui_(ui), applicationFolder_(std::move(applicationFolder))
{
}

void FirmwareUpdateDialog::opened()
{
    XString folder = applicationFolder_;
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

void FirmwareUpdateWindow::advance(double amount)
{
    progress_ = std::min(kProgressTotal, progress_ + amount);
    setProgress(progress_ / kProgressTotal);
}

bool FirmwareUpdateWindow::check()
{
    UsbDeviceManager& manager = context_.link.manager();
    const XString error = manager.isOpen() ? manager.errorText() : XString("No unit connected");
    if (error.empty())
        return true;
    std::lock_guard lock(mutex_);
    error_ = error;
    success = false;
    return false;
}

bool FirmwareUpdateWindow::runCommand(const char* name)
{
    const auto it = commands_.find(name);
    if (it == commands_.end())
        return false;
    it->second->run([](int ms) {
        if (ms > 0)
            XSleep(uint32_t(ms));
    });
    return true;
}

bool FirmwareUpdateWindow::ticks(int count, double step)
{
    for (int i = 0; i < count; ++i)
    {
        XSleep(uint32_t(qx::linkTiming().firmwareTickMs));
        advance(step);
        if (!check())
            return false;
    }
    return true;
}

void FirmwareUpdateWindow::waitIdle(int pollMs)
{
    // A link that went away ends the wait; the next check reports it.
    while (!context_.bootLoader.isIdle() && context_.link.manager().isOpen())
        XSleep(uint32_t(std::max(1, pollMs)));
}

void FirmwareUpdateWindow::run()
{
    const auto& t = qx::linkTiming();
    progress_ = 0;
    success = true;
    {
        std::lock_guard lock(mutex_);
        error_.clear();
        saved_.clear();
    }
    setProgress(0);
    // The images are checked before the unit is touched: a missing file must not leave it in
    // its boot loader with erased flash.
    XString imageError;
    if (!context_.ensureImages(imageError))
    {
        std::lock_guard lock(mutex_);
        error_ = imageError;
        success = false;
        return;
    }
    if (!check())
        return;

    setStatus("Entering bootloader mode...");
    runCommand(qx::kEnterBootloaderCmd);
    advance(10);
    if (!check())
        return;

    setStatus("Erasing Flash memory...");
    runCommand(qx::kEraseFlashCmd);
    if (!ticks(10, 1))
        return;
    waitIdle(t.firmwareIdlePollMs);
    XSleep(uint32_t(t.firmwareFinishStepMs));
    if (!check())
        return;

    setStatus("Uploading DSP code...");
    runCommand(qx::kUploadDSPCmd);
    if (!ticks(30, 1))
        return;
    waitIdle(t.firmwareSlowIdlePollMs);
    XSleep(uint32_t(t.firmwareFinishStepMs));
    if (!check())
        return;

    setStatus("Uploading Factory Presets...");
    runCommand(qx::kUploadFactoryPresetDataCmd);
    if (!ticks(30, 1))
        return;
    waitIdle(t.firmwareIdlePollMs);
    if (!check())
        return;

    setStatus("Uploading Amplifier Table...");
    runCommand(qx::kUploadAmplifierDataCmd);
    if (!ticks(5, 1))
        return;
    waitIdle(t.firmwareIdlePollMs);
    if (!check())
        return;

    setStatus("Uploading firmware code...");
    runCommand(qx::kUploadAtmelCmd);
    if (!check() || !ticks(10, 1))
        return;
    waitIdle(t.firmwareIdlePollMs);
    if (!check())
        return;

    setStatus("Rebooting firmware...");
    runCommand(qx::kExitBootloaderCmd);
    XSleep(uint32_t(t.firmwareTickMs));
    if (!check())
        return;

    if (lp::Value(lp::App(qx::AppId::SaveUserPreset)) == 1)
    {
        setStatus("Saving User Presets...");
        readBackUserPresets();
    }
    else
    {
        for (int i = 0; i < 5; ++i)
        {
            XSleep(uint32_t(t.firmwareTickMs));
            advance(4);
        }
    }
    if (!check())
        return;
    waitIdle(t.firmwareIdlePollMs);
    while (progress_ < kProgressTotal)
    {
        advance(1);
        if (t.firmwareFinishStepMs > 0)
            XSleep(uint32_t(t.firmwareFinishStepMs));
    }
    check();
}

void FirmwareUpdateWindow::readBackUserPresets()
{
    DeviceLink& link = context_.link;
    if (!link.linkUp())
        return;
    DeviceCommWatcher& watcher = link.watcher();
    const auto& t = qx::linkTiming();
    watcher.setPresetHandler(this);
    watcher.registerParams(false);
    watcher.sendModeWord(1);
    for (int32_t n = 1; n <= PresetsManager::kUserPresetCount && link.linkUp(); ++n)
    {
        {
            std::lock_guard lock(mutex_);
            readBack = ReadBack::Waiting;
        }
        watcher.sendPresetInfoRequest(n);
        // Each preset ends when its file was written or it was empty; a unit that stops
        // answering (or a dropped link) ends it after the stall time.
        auto lastActivity = std::chrono::steady_clock::now();
        for (;;)
        {
            std::unique_lock lock(mutex_);
            cv.wait_for(lock, std::chrono::milliseconds(t.progressStepMs));
            if (readBack == ReadBack::Done)
                break;
            if (readBack == ReadBack::NeedsData)
            {
                readBack = ReadBack::Waiting;
                const int32_t num = presetNum_;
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
                const XString path =
                    lp::Text(lp::App(qx::AppId::SaveUserPresetPath)) + "/" + UserPresetSavingMananger::fileName(num);
                const bool ok = writer_ && writer_(path) == X_OK;
                if (!ok)
                    LogStatus("firmware update: could not write %s", qx::PrintableText(path).c_str());
                advance(1);
                std::lock_guard again(mutex_);
                if (ok)
                    saved_.push_back(path);
                readBack = ReadBack::Done;
                break;
            }
            if (!link.linkUp() ||
                std::chrono::steady_clock::now() - lastActivity > std::chrono::milliseconds(t.transferStallMs))
            {
                LogStatus("firmware update: no answer for user preset %d", n);
                break;
            }
        }
    }
    if (watcher.presetHandler() == this)
        watcher.setPresetHandler(nullptr);
    watcher.unregisterParams();
}

void FirmwareUpdateWindow::onPresetInfo(int32_t presetNum, uint32_t, const XString& name)
{
    {
        std::lock_guard lock(mutex_);
        presetNum_ = presetNum;
        presetName = name.substr(0, 32);
        if (PresetsManager::isEmptyName(name))
        {
            readBack = ReadBack::Done;
            advance(1);
        }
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
    const bool reconnect = manager.autoReconnect();
    manager.setAutoReconnect(false);
    context.link.holdWatchdog(true);
    context.link.ui().runModalProgress(window);
    context.link.holdWatchdog(false);
    manager.setAutoReconnect(reconnect);
    if (window.succeeded())
    {
        context.link.beginConnect();
        return true;
    }
    if (error != nullptr)
        *error = window.errorText();
    DialogRequest r;
    r.kind = DialogKind::Error;
    r.title = "Error during Firmware Update:";
    r.text = window.errorText() + "\nPlease power-cycle and reconnect firmware, then relaunch this application";
    r.buttons = {"OK"};
    context.link.ui().showDialog(r);
    return false;
}

bool RunFirmwarePrompt(HardwareContext& context, const std::map<XString, HardwareCommand*>& commands,
                       FirmwareUpdateWindow::PresetWriter writer, const XString& applicationFolder)
{
    FirmwareUpdateDialog dialog(context.link.ui(), applicationFolder);
    if (dialog.show() != kDialogYes)
        return false;
    return RunFirmwareUpdate(context, commands, std::move(writer));
}

} // namespace qx
