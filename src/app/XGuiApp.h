#pragma once
// The GUI application: the GUI library's application object joined to the application
// looper. Its start hook runs the start-up order, its shutdown hook the shutdown order;
// while running, the event loop pumps the looper (on its port's messages, its timers and
// every 100 ms), and its pulse refreshes controls and flushes preferences.

#include "app/XApplication.h"
#include "runtime/commands/XCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class XCommandManager;
class XStyle;
class XTooltips;

class XGuiApp : public juce::JUCEApplication, public XApplication
{
public:
    explicit XGuiApp(const XString& appName);
    ~XGuiApp() override;

    static XGuiApp* GetGui();

    // GUI library hooks
    const juce::String getApplicationName() override { return juce::String(AppName()); }
    const juce::String getApplicationVersion() override { return juce::String(Version()); }
    // One editor per session is kept by SingleInstance (the program's entry); the library's
    // own lock is one for every user of the machine and hands nothing to the running editor.
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted(const juce::String&) override {}
    void unhandledException(const std::exception* e, const juce::String& sourceFilename, int lineNumber) override;

    // XApplication
    bool IsGuiApp() const override { return true; }
    XString FindRootFolder() override;
    bool InitCore() override;
    bool InitApplication() override;
    void ExitCore() override;
    void LoadGlobalColors() override;
    void FlushPrefs() override;

    // Looper
    bool Pulse() override;
    void MessageReceived(XMessage* message) override;
    void Quit() override;

    XCommandManager& Commands() { return *commands; }
    juce::Component* MainWindow() const { return mainWindow; }
    void SetMainWindow(juce::Component* window);
    /** Records the placement of every shown window and of the main window. */
    virtual void RecordWindowPlacements() {}
    /** What the application does on its pulse besides the framework's duties (GUI thread,
        about every 100 ms). */
    virtual void PulseDuties() {}
    /** Duties run after each pump pass, outside the looper's lock (GUI thread, about every
        100 ms). */
    virtual void IdleDuties() {}
    /** Ends the GUI library's event loop (the shutdown hook follows). */
    void QuitEventLoop();
    /** Posts X_QUIT_APPLICATION to the application (the confirmation runs first). */
    void PostQuitRequest();
    /** True once the start-up sequence has completed. */
    bool IsStarted() const { return started; }

protected:
    /** Step 6 of the start-up (the editor's part); false stops the application. */
    virtual bool InitEditor() { return true; }
    /** The editor's part of the orderly close (before the windows are closed). */
    virtual void QuitEditor() {}
    /** Deletes the main window and the editor's windows (after the preferences are saved). */
    virtual void DeleteWindows() {}

    juce::Component* mainWindow = nullptr;
    std::unique_ptr<XCommandManager> commands;
    XList<std::unique_ptr<XCommand>> hotKeys;
    std::unique_ptr<XTooltips> tooltips;
    std::unique_ptr<XStyle> defaultStyle;
    bool started = false;
    bool shutDown = false;

private:
    class Pump;
    std::unique_ptr<Pump> pump;
    uint32_t lastFlush = 0;
    uint32_t lastIdle = 0;
    bool inIdle = false;
    int wakePipe[2] = {-1, -1};
};
