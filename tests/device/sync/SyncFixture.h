#pragma once
// A simulated unit on a temporary device directory, the editor's whole parameter tree, an
// application looper pumped by the test thread (which plays the GUI thread) and a DeviceLink
// with a UI that answers dialogs from a table. Every wait of the link is shortened.

#include "device/AnsweringDeviceUI.h"
#include "device/DeviceSession.h"
#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/sync/DeviceLink.h"
#include "device/usb/UsbDeviceManager.h"
#include "params/ParamHost.h"
#include "params/ParamTree.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"

#include "SimServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class XLooper;

namespace synctest {

class SyncFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** The unit's settings for the next startUnit. */
    qx::sim::SimConfig unitConfig() const;
    void startUnit(const qx::sim::SimConfig& config);
    void startUnit() { startUnit(unitConfig()); }
    /** Creates the link and runs its start-up (connect included). */
    void startLink();
    /** Runs on the link startLink creates, before it starts up (hooks of the application). */
    std::function<void(DeviceLink&)> beforeStartUp;
    /** Creates a whole session (presets and firmware included) and starts it; the firmware
        images come from `firmwareFolder` when given. */
    void startSession(const XString& firmwareFolder = {});
    /** The link of the session, or the bare link. */
    DeviceLink& L() { return session_ ? session_->link() : *link_; }
    /** Ends the link and starts over with a fresh USB manager (as a new editor run would). */
    void dropLink();
    /** Pumps the application's loop and the idle tick until `done` or `ms` pass. */
    bool pumpUntil(const std::function<bool()>& done, int ms = 5000);
    /** One control command on the unit. */
    XString unit(const XString& line);
    /** The unit's value of a wire id (from its "get" answer). */
    std::optional<double> unitValue(int wireId);
    /** Wire ids whose editor value differs from the unit's. */
    std::vector<int> differingWireIds();
    /** Waits until the link finished its read-everything transfers. */
    bool waitForReadAll(int count, int ms = 8000);

    std::filesystem::path dir_;
    qx::LinkTiming savedTiming;
    std::unique_ptr<qx::sim::SimServer> sim_;
    std::unique_ptr<qx::ParamTree> tree_;
    std::unique_ptr<UsbDeviceManager> manager_;
    XLooper* looper_ = nullptr;
    qx::AnsweringDeviceUI ui_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<DeviceSession> session_;
    std::filesystem::path system; // the installation's System folder of the session
    int firmwarePrompts = 0;
    bool inIdleTick = false; // the pump is inside the link's idle tick
};

} // namespace synctest
