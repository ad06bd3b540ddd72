#pragma once
// The editor's application object: the parameter groups, the current preset document, the
// main window with its editor windows, the command table and the device link.

#include "app/XGuiApp.h"
#include "runtime/XSignal.h"

#include <atomic>
#include <functional>
#include <memory>

class DeviceLink;
class DisplayPicture;
class SubWindow;
class XMainWindow;
class XParam;
class XParamDoc;
class XStyle;
class XThread;

namespace qx {
class ConfigurationFollower;
class ParamTree;
} // namespace qx

namespace qx::app {
class AppHosts;
class UnitSnapshots;
class EditHistory;
class GuiDeviceUI;
class HardwareSetup;
class MainContent;
class UiZoom;
class WindowPlacement;
class WindowSet;
class DelayedCalls;
} // namespace qx::app

namespace qx::control {
class ControlService;
class UnitLock;
} // namespace qx::control

class QX1App : public XGuiApp
{
public:
    static constexpr const char* kAppName = "Qorvex Editor";
    static constexpr int kMainWidth = 1024;
    static constexpr int kMainHeight = 768;

    QX1App();
    ~QX1App() override;

    /** The running editor, or null. */
    static QX1App* Get();

    // XApplication
    XString Vendor() const override { return "Brenvik"; }
    XString Version() const override;
    XDocument* CurrentDocument() override;
    XString DefaultDocumentType() const override { return "qx1"; }
    bool QuitRequested() override;

    // What the rest of the editor reaches through the application
    XParamDoc* PresetDocument() const { return document.get(); }
    /** The device link once started, else null. */
    DeviceLink* Link() const { return linkStarted ? link.get() : nullptr; }
    XMainWindow* Window() const { return window.get(); }
    qx::app::MainContent* Content() const { return content.get(); }
    qx::app::WindowSet& Windows() { return *windows; }
    /** Calls made once after a delay; what has not fired when the editor quits is cancelled. */
    qx::app::DelayedCalls& Delayed() { return *delayed; }
    /** The interface's zoom (Window > Zoom). */
    qx::app::UiZoom& Zoom() { return *zoom; }
    DisplayPicture* Display() const { return display.get(); }
    qx::app::GuiDeviceUI& DeviceUI() { return *deviceUI; }
    /** Keeps what the unit holds before a bulk write. */
    qx::app::UnitSnapshots& Snapshots() { return *snapshots; }
    /** The edit history once started, else null. */
    qx::app::EditHistory* Edits() const { return edits.get(); }
    /** Sets the status text ("Software Rev| <version> ... Status| <message>"). */
    void SetStatus(const char* message);
    /** Shows or hides the editor window of a window-state parameter id. */
    void ShowEditorWindow(int32_t windowId, bool show);
    /** Repaints the front panel and every shown window. */
    void RefreshWindows();
    /** The listen-mode toggle of the compare button. */
    void ToggleListenMode();
    /** The device link's part of channel linking. */
    bool IsListenSwapInProgress() const;
    void SendToUnit(XParam* param);
    /** Asks the connected unit for all its values after a delay (without blocking); nothing
        while no unit is connected (connecting reads or writes the whole state anyway). */
    void RequestUnitStateAfter(uint32_t milliseconds);
    /** Shows or hides the input linking window of the input window in front (the input
        parametric EQ's when none is shown). */
    void ShowInputLinkWindow(bool show);
    /** True once the device link has started (the first connect has been tried). */
    bool IsLinkStarted() const { return linkStarted; }

    void RecordWindowPlacements() override;
    void PulseDuties() override;
    void IdleDuties() override;
    void MessageReceived(XMessage* message) override;

    /** Starts the device link at once rather than after the main window has been drawn
        (tests). */
    static bool StartLinkImmediately;
    /** The preset file named on the command line: opened at start, before the unit is
        connected (so the first synchronisation works on it). Empty: none. */
    static XString StartFile;

    /** Another start of the editor asked for it: the main window comes to the front and opens
        path (after the save-changes question), when one is given. GUI thread; posts the open. */
    void AnotherStart(const XString& path);
    /** The main window's title without the modified mark (the application's name, " - " and
        the file's name). */
    void SetDocumentTitle(const XString& title);
    /** The title shown: "*" before it while the preset has unsaved changes. */
    XString WindowTitle() const;

protected:
    bool InitEditor() override;
    void QuitEditor() override;
    void DeleteWindows() override;

private:
    void BuildParameterGroups();
    void BuildCommandTable();
    void BuildMainWindow();
    void StartDeviceLink();
    void StartEditHistory();
    /** Serves the control socket: scripts and qx1ctl reach the unit through the editor. */
    void StartControlSocket();
    /** The control socket's commands that need the editor: presets (the unit's preset list)
        and pull (the settings as a preset file's text, or written to a path). */
    void AddControlCommands();
    /** Holds the advisory lock of the unit the link is up with (other programs then say at
        once who holds it); says so when another program holds it. */
    void HoldUnitLock();
    /** Shows the windows whose placement says they were open at the last quit. */
    void ReopenWindows();
    /** Runs a window's first build (build) as the program's own change, not an edit. */
    void FirstBuild(SubWindow& window, const std::function<void()>& build);
    void StopUsb();
    void UpdateWindowTitle();
    void OpenStartFile();

    std::unique_ptr<qx::app::AppHosts> hosts;
    std::unique_ptr<XParamDoc> document;
    std::unique_ptr<qx::ParamTree> tree;
    /** Applies every change of "preset\CurrentConfig", from start-up on. */
    std::unique_ptr<qx::ConfigurationFollower> configFollower;
    std::unique_ptr<XStyle> style;
    std::unique_ptr<qx::app::GuiDeviceUI> deviceUI;
    std::unique_ptr<DeviceLink> link;
    std::unique_ptr<XThread> usbStarter;
    std::unique_ptr<DisplayPicture> display;
    std::unique_ptr<XMainWindow> window;
    std::unique_ptr<qx::app::MainContent> content;
    std::unique_ptr<qx::app::WindowSet> windows;
    /** Calls after a delay, cancelled when the windows go. */
    std::unique_ptr<qx::app::DelayedCalls> delayed;
    std::unique_ptr<qx::app::WindowPlacement> placements;
    std::unique_ptr<qx::app::UiZoom> zoom;
    XList<std::unique_ptr<XCommand>> tableCommands;
    std::unique_ptr<qx::app::HardwareSetup> hardware;
    std::unique_ptr<qx::app::EditHistory> edits;
    std::unique_ptr<qx::app::UnitSnapshots> snapshots;
    std::unique_ptr<qx::control::ControlService> control;
    std::unique_ptr<qx::control::UnitLock> unitLock;
    bool unitLockRefusalShown = false;
    // Read by the link's threads too (Link(), from parameter hooks the unit's values run).
    std::atomic<bool> linkStarted{false};
    bool linkStarting = false;
    bool linkShutDown = false;
    /** The placements were recorded for the quit: the windows are closing, not closed. */
    bool placementsFinal = false;
    XString documentTitle;
    bool titleMarked = false;
};
