/*
 * Builds the hardware commands, registers them with the command manager and gives the device link
 * a prompt that offers new firmware. The commands and the prompt work on one shared context held
 * in State. The link and the manager are borrowed and must outlive this object, because its
 * destructor still calls both.
 */
#include "app/HardwareSetup.h"

#include "app/PresetFolders.h"
#include "device/firmware/FirmwareImages.h"
#include "device/firmware/FirmwareUpdate.h"
#include "device/firmware/HardwareCommands.h"
#include "device/firmware/UsbBootLoader.h"
#include "device/sync/DeviceLink.h"
#include "device/usb/UsbDeviceManager.h"
#include "runtime/commands/XCommandManager.h"

#include <juce_core/juce_core.h>

#include <map>

namespace qx::app {
// The member order matters: context is built from bootLoader and images, so they come first, and
// the commands made from context are destroyed before it.
struct HardwareSetup::State
{
    State(DeviceLink& l, XCommandManager& m, const XString& system)
        : manager(m), bootLoader(l.manager()), context{l, bootLoader, images, system}
    {
    }
    XCommandManager& manager;
    UsbBootLoader bootLoader;
    FirmwareImages images;
    qx::HardwareContext context;
    XList<std::unique_ptr<qx::HardwareCommand>> commands;
    std::map<XString, qx::HardwareCommand*> byName;
};

HardwareSetup::HardwareSetup(DeviceLink& link, XCommandManager& manager, const XString& systemFolder,
                             const XString& applicationFolder, PresetWriter writer)
    : state(std::make_unique<State>(link, manager, systemFolder))
{
    state->commands = qx::MakeHardwareCommands(state->context);
    for (auto& command : state->commands)
    {
        // The manager and byName get plain pointers; the commands list stays the owner.
        manager.Register(command.get(), "Hardware", "");
        state->byName[command->name] = command.get();
    }
    State* s = state.get();
    // An installed editor's own folder is the system's: the offer proposes the user's preset
    // folder instead, and the saved presets' folder is made when the first file goes in.
    const XString offerFolder = FirmwareOfferFolder(applicationFolder);
    PresetWriter save = [writer](const XString& path) {
        // The folder is created before the writer is called; with no writer set, the save reports
        // X_FAILURE.
        juce::File(juce::String(path)).getParentDirectory().createDirectory();
        return writer ? writer(path) : X_FAILURE;
    };
    link.setFirmwarePrompt([s, save, offerFolder] { qx::RunFirmwarePrompt(s->context, s->byName, save, offerFolder); });
}

HardwareSetup::~HardwareSetup()
{
    // Cleared first, since the prompt holds a plain pointer to the state that is about to go.
    state->context.link.setFirmwarePrompt(nullptr);
    for (auto& command : state->commands)
        state->manager.Unregister(command.get());
}
} // namespace qx::app
