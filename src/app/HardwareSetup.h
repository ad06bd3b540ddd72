#pragma once
// The "Hardware" menu's commands (boot loader and firmware uploads) and the firmware offer
// the device link makes when the unit's firmware is out of date.

#include "runtime/XTypes.h"

#include <functional>
#include <memory>

class DeviceLink;
class XCommandManager;

namespace qx::app {
class HardwareSetup
{
public:
    using PresetWriter = std::function<XStatus(const XString& path)>;

    /** Builds the commands on the link, registers them in the context "Hardware" and gives
        the link its firmware offer, which proposes the presets' folder of a program in
        applicationFolder (FirmwareOfferFolder). */
    HardwareSetup(DeviceLink& link, XCommandManager& commands, const XString& systemFolder,
                  const XString& applicationFolder, PresetWriter writer);
    /** Unregisters the commands. */
    ~HardwareSetup();

private:
    struct State;
    std::unique_ptr<State> state;
};
} // namespace qx::app
