#pragma once
// One object for everything the device link offers the application and command-line tools:
// start-up and the idle tick, the first synchronisation, upload and download of every
// parameter, the preset commands and the firmware update with the seven "Hardware" commands.
//
// Threads: every operation on the thread that plays the GUI thread (the one the UI's wait
// pumps); the link's own threads do the rest.

#include "device/DeviceUI.h"
#include "device/firmware/FirmwareImages.h"
#include "device/firmware/FirmwareUpdate.h"
#include "device/firmware/HardwareCommands.h"
#include "device/firmware/UsbBootLoader.h"
#include "device/presets/PresetCommands.h"
#include "device/sync/DeviceLink.h"

#include <functional>
#include <map>
#include <memory>

class XLooper;
class XParamDoc;
class UsbDeviceManager;

class DeviceSession
{
public:
    using PresetWriter = std::function<XStatus(const XString& path)>;

    struct Options
    {
        XString systemFolder;      // the installation's "System" folder (firmware images)
        XString firmwareFolder;    // the firmware images' folder; empty: "Firmware" in systemFolder
        XString applicationFolder; // the executable's folder (default target of the read-back)
    };

    DeviceSession(qx::IDeviceUI& ui, Options options);
    DeviceSession(qx::IDeviceUI& ui, Options options, UsbDeviceManager& manager);
    ~DeviceSession();

    /** How preset files are written (the application's preset document). Without one, a
        document of the two inputs, six outputs and the preset header is used. */
    void setPresetWriter(PresetWriter writer) { writer_ = std::move(writer); }

    /** The link part of start-up (connects when a unit is there). */
    void start(XLooper& applicationLooper);
    /** The application's Pulse calls it. */
    void tick() { link_->idleTick(); }
    void shutdown() { link_->shutdown(); }

    bool linkUp() const { return link_->linkUp(); }
    bool connected() const { return link_->isConnected(); }

    /** Reads every parameter from the unit and waits for the end of the transfer. False when
        there is no link or the transfer ended incomplete or timed out. */
    bool upload(int timeoutMs = 30000);
    /** Sends every parameter to the unit and waits for the end of the bulk send. */
    bool download(int timeoutMs = 30000);
    /** The store command, into user preset n (1 ... 20). */
    bool store(int32_t presetNum) { return store_->run(presetNum); }
    /** The recall command for preset n (1 ... 80); waits for its read-everything to finish. */
    QX1RecallCmd::Outcome recall(int32_t presetNum, int timeoutMs = 30000);
    /** Saves every user preset into `folder` (empty: the UI's folder chooser is asked). */
    bool saveAllUserPresets(const XString& folder);
    bool eraseUserPresets() { return erase->run(); }
    bool setPresetFlag(int32_t presetNum, int32_t bit, bool on)
    {
        return qx::SetPresetFlag(*link_, presetNum, bit, on);
    }
    /** The firmware update without the offer; `error` receives the window's error text. */
    bool updateFirmware(XString* error = nullptr);
    /** The offer and the update (what the idle tick runs for an out-of-date unit). */
    bool firmwarePrompt();

    DeviceLink& link() { return *link_; }
    UsbBootLoader& bootLoader() { return *bootLoader_; }
    QX1StoreCmd& storeCommand() { return *store_; }
    QX1RecallCmd& recallCommand() { return *recall_; }
    QX1SaveAllUserPresetCmd& saveAllCommand() { return *saveAll; }
    EraseFlashUserPresetsCmd& eraseCommand() { return *erase; }
    /** The seven "Hardware" commands in menu order. */
    const XList<std::unique_ptr<qx::HardwareCommand>>& hardwareCommands() const { return hardware; }
    qx::HardwareCommand* hardwareCommand(const XString& name) const;

private:
    XStatus writePreset(const XString& path);
    std::map<XString, qx::HardwareCommand*> commandMap() const;

    qx::IDeviceUI& ui_;
    Options options_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<UsbBootLoader> bootLoader_;
    qx::FirmwareImages images_;
    std::unique_ptr<qx::HardwareContext> hardwareContext;
    XList<std::unique_ptr<qx::HardwareCommand>> hardware;
    std::unique_ptr<QX1StoreCmd> store_;
    std::unique_ptr<QX1RecallCmd> recall_;
    std::unique_ptr<QX1SaveAllUserPresetCmd> saveAll;
    std::unique_ptr<EraseFlashUserPresetsCmd> erase;
    PresetWriter writer_;
    std::unique_ptr<XParamDoc> document_;
};
