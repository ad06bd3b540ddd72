#pragma once
// The device link's user interface on screen: its questions as the editor's dialogs, its
// progress windows as a modal window over the main window while the work runs on its own
// thread, the folder chooser, and waits that keep the GUI running.

#include "device/DeviceUI.h"

#include <functional>
#include <memory>
#include <vector>

namespace juce {
class Component;
}

namespace qx::app {
class ProgressWindow;

class GuiDeviceUI : public qx::IDeviceUI
{
public:
    struct Hooks
    {
        std::function<juce::Component*()> parent;
        std::function<void()> refreshWindows;
        std::function<void()> displayUpdated;
        std::function<void()> presetListChanged;
        std::function<void()> requestQuit;
    };

    explicit GuiDeviceUI(Hooks hooks);
    ~GuiDeviceUI() override;

    int showDialog(const qx::DialogRequest& request) override;
    void runModalProgress(qx::ProgressTask& task) override;
    void showProgress(qx::ProgressTask& task) override;
    void hideProgress(qx::ProgressTask& task) override;
    bool chooseFolder(const XString& title, const XString& startFolder, const XString& filter,
                      XString& folder) override;
    void wait(int ms) override;
    void setBusy(bool on) override;
    void setWaitCursor(bool on) override;
    void refreshWindows() override;
    void displayUpdated() override;
    /** The front panel follows the display picture on the 100 ms pulse; only a hook wants
        each picture. */
    bool wantsDisplayUpdates() const override { return hooks.displayUpdated != nullptr; }
    void presetListChanged() override;
    void requestQuit() override;

    /** Runs the GUI library's event loop for about ms milliseconds (GUI thread); sleeps
        elsewhere. */
    static void RunEventLoopFor(int ms);

private:
    Hooks hooks;
    int waitCursorDepth = 0;
    std::vector<std::unique_ptr<ProgressWindow>> shownProgress; // windows of showProgress
};
} // namespace qx::app
