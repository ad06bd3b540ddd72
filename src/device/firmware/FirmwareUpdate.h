#pragma once
// The firmware update: the "New Firmware Available" offer (FirmwareUpdateDialog, whose screen
// the GUI draws from its template), the "Updating Qorvex Firmware" window's work
// (FirmwareUpdateWindow) and the read-back of the user presets afterwards.

#include "device/DeviceUI.h"
#include "device/dispatch/IReceivePresetHandler.h"
#include "device/firmware/HardwareCommands.h"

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

    void run() override;
    bool succeeded() const { return success; }
    XString errorText() const;
    XList<XString> savedFiles() const;

    // IReceivePresetHandler (receive thread)
    void onPresetInfo(int32_t presetNum, uint32_t config, const XString& name) override;
    void onPresetFlags(int32_t, uint32_t) override {}
    void onAllReceived() override;

private:
    bool check();
    bool runCommand(const char* name);
    bool ticks(int count, double step);
    void waitIdle(int pollMs);
    void advance(double amount);
    void readBackUserPresets();

    qx::HardwareContext& context_;
    std::map<XString, qx::HardwareCommand*> commands_;
    PresetWriter writer_;
    double progress_ = 0;
    bool success = true;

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
