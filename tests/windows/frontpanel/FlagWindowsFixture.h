#pragma once
// The flag windows as a user meets them: a window on the test display holding the editor
// window, the front-panel regions, a simulated unit on a temporary device folder with a
// device link, and clicks delivered to the window as the window system delivers them.

#include "WindowsWorld.h"

#include "device/AnsweringDeviceUI.h"
#include "device/sync/DeviceLink.h"
#include "device/usb/UsbDeviceManager.h"

#include "SimServer.h"

#include <filesystem>
#include <functional>
#include <memory>

class SubWindow;
class XLooper;

namespace fptest {
/** The device UI of the tests: answers dialogs, counts what the link reports of the preset list. */
class CountingUI : public qx::AnsweringDeviceUI
{
public:
    void presetListChanged() override { ++listChanges; }
    std::atomic<int> listChanges{0};
};

class FlagWindowsFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    /** Starts the simulated unit and the link, and waits until the unit's preset list is read. */
    void Connect();
    /** Puts an editor window into the test window and shows it. */
    void Show(SubWindow& window);
    /** Runs the link, the application's loop and the GUI's until done() or ms pass. */
    bool PumpUntil(const std::function<bool()>& done, int ms = 5000);
    void Pump(int ms);
    /** A left click in the middle of a component, through the window system's entry point. */
    void Click(juce::Component& component);
    /** The switch cell of a table (the table's column id), scrolled into view. */
    juce::Component* Cell(juce::TableListBox& table, int columnId, int row);
    /** One control command on the simulated unit. */
    XString Unit(const XString& line);
    /** The flags of preset n in the unit's own list; -1 when not found. */
    int UnitFlags(int presetNum);

    std::filesystem::path dir;
    std::unique_ptr<HostWindow> host;
    std::unique_ptr<qx::sim::SimServer> sim;
    std::unique_ptr<UsbDeviceManager> manager;
    XLooper* looper = nullptr;
    CountingUI ui;
    std::unique_ptr<DeviceLink> link;
};

/** Clears the flag bits the windows edit (0x40, 0x80, 0x100, 0x200) on every channel parameter. */
void ClearChannelFlags();
} // namespace fptest
