#pragma once
// The seven commands of the "Hardware" menu. Each one is a single boot-loader step; the firmware
// update runs them in order. From the menu they run on the GUI thread and wait through the UI;
// the update window's thread runs them with plain sleeps.

#include "device/firmware/FirmwareImages.h"
#include "device/firmware/UsbBootLoader.h"
#include "runtime/commands/XCommand.h"

#include <functional>
#include <memory>

class DeviceLink;

namespace qx {

/** What the hardware commands share: the link, the boot loader and the images. */
struct HardwareContext
{
    DeviceLink& link;
    UsbBootLoader& bootLoader;
    FirmwareImages& images;
    XString systemFolder;
    /** Where the images are; empty: the System folder's "Firmware". */
    XString firmwareFolder{};
    /** Why the last start-application request failed (kept across the reconnect that follows,
        which clears the manager's error text), or empty. */
    XString startError{};

    /** Loads the images once; false with a message when a file is missing or of the wrong size. */
    bool ensureImages(XString& error);
};

class HardwareCommand : public XCommand
{
public:
    HardwareCommand(const XString& name, const XString& title, bool needsBootLoader, HardwareContext& context);
    XString Label() const override { return title_; }
    bool IsEnabled(XMessage* message) override;
    /** From the menu: waits through the UI. */
    void Execute(XMessage* message) override;
    /** Runs the command; `wait` pauses the calling thread. False when it could not start
        (no images, image too large); boot-loader failures show in the manager's error text. */
    virtual bool run(const UsbBootLoader::Wait& wait) = 0;

protected:
    HardwareContext& context_;

private:
    XString title_;
    bool needsBootLoader_;
};

/** Builds the seven commands, in menu order. */
XList<std::unique_ptr<HardwareCommand>> MakeHardwareCommands(HardwareContext& context);

/** Command names. */
constexpr const char* kEnterBootloaderCmd = "EnterBootloaderCmd";
constexpr const char* kExitBootloaderCmd = "ExitBootloaderCmd";
constexpr const char* kEraseFlashCmd = "EraseFlashCmd";
constexpr const char* kUploadDSPCmd = "UploadDSPCmd";
constexpr const char* kUploadFactoryPresetDataCmd = "UploadFactoryPresetDataCmd";
constexpr const char* kUploadAmplifierDataCmd = "UploadAmplifierDataCmd";
constexpr const char* kUploadAtmelCmd = "UploadAtmelCmd";

} // namespace qx
