#pragma once
// The firmware update: the "New Firmware Available" offer (FirmwareUpdateDialog, whose screen
// the GUI draws from its template), the "Updating Qorvex Firmware" window's work
// (FirmwareUpdateWindow) and the read-back of the user presets afterwards.

#include "device/DeviceUI.h"
#include "device/dispatch/IReceivePresetHandler.h"
#include "device/firmware/HardwareCommands.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

/** The offer's own state: the "Save User Presets" choice ("QX1\SaveUserPreset") and the target
    folder ("QX1\SaveUserPresetPath"). */
class FirmwareUpdateDialog
{
public:
    FirmwareUpdateDialog(qx::IDeviceUI& ui, XString applicationFolder);
    /** When the dialog opens: the folder becomes applicationFolder + "Qorvex Presets"
        (applicationFolder: the program's folder, or a folder its user may write, such as his
        documents folder, when the program's is not). */
    void opened();
    /** The browse button: the folder chooser; the choice is kept. */
    void browse();
    XString folder() const;
    /** Shows the dialog; 1 for "Yes". */
    int show();

private:
    qx::IDeviceUI& ui_;
    XString applicationFolder_;
};

class FirmwareUpdateWindow : public qx::ProgressTask, public IReceivePresetHandler
{
public:
    static constexpr double kProgressTotal = 140.0;
    using PresetWriter = std::function<XStatus(const XString& path)>;

    FirmwareUpdateWindow(qx::HardwareContext& context, const std::map<XString, qx::HardwareCommand*>& commands,
                         PresetWriter writer);

    /** The update. With "QX1\SaveUserPreset" on, the user presets are saved into
        "QX1\SaveUserPresetPath" first (an empty path: they are only kept in the unit),
        and the unit is not touched unless every one of them is saved; a unit waiting in its boot loader is updated
       without being asked to enter it. Success only once the unit has come back running firmware that identifies as
       current. */
    void run() override;
    bool succeeded() const { return success; }
    XString errorText() const;
    /** True once the unit was asked to enter its boot loader (or was found in it): a failure
        from then on may leave it there. */
    bool touchedUnit() const { return touched_.load(); }
    XList<XString> savedFiles() const;

    /** Takes effect between two pages or steps (before the unit is touched, or with the unit
        waiting in its boot loader); not once the new firmware is being started. */
    bool cancellable() const override { return true; }
    void cancel() override;

    // IReceivePresetHandler (receive thread)
    void onPresetInfo(int32_t presetNum, uint32_t config, const XString& name) override;
    void onPresetFlags(int32_t, uint32_t) override {}
    void onAllReceived() override;

private:
    bool check();
    bool fail(const XString& error);
    /** Runs a command whose waits move the bar through `slice` over about `expectedMs`. */
    bool runCommand(const char* name, double slice, int expectedMs);
    /** Waits for the running operation while the bar follows its pages (or sectors): `slice`
        over `units`; an operation whose units do not move for a long time is given up. */
    bool follow(double slice, int units, int expectedMs);
    void setBar(double value);
    bool saveUserPresets(double slice);
    bool verifyRestart();

    qx::HardwareContext& context_;
    std::map<XString, qx::HardwareCommand*> commands_;
    PresetWriter writer_;
    double progress_ = 0;
    bool success = true;
    std::atomic<bool> touched_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> restarting_{false};

    mutable std::mutex mutex_;
    std::condition_variable cv;
    XString error_;
    int32_t presetNum_ = 0;
    XString presetName;
    enum class ReadBack
    {
        Waiting,
        NeedsData,
        Received,
        Done
    } readBack = ReadBack::Waiting;
    XList<XString> saved_;
};

namespace qx {
/** The offer and, on "Yes", the update; afterwards reconnects, or shows "Error during Firmware
    Update:". Returns true when an update ran and succeeded. */
bool RunFirmwarePrompt(HardwareContext& context, const std::map<XString, HardwareCommand*>& commands,
                       FirmwareUpdateWindow::PresetWriter writer, const XString& applicationFolder);
/** The update without the offer (qx1ctl): the same window and the same error report. */
bool RunFirmwareUpdate(HardwareContext& context, const std::map<XString, HardwareCommand*>& commands,
                       FirmwareUpdateWindow::PresetWriter writer, XString* error = nullptr);
} // namespace qx
