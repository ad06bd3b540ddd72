#include "app/XGuiApp.h"

#include "app/RootFolder.h"
#include "app/XMainWindow.h"
#include "gui/ViewHost.h"
#include "gui/XColorDictionary.h"
#include "gui/XImageManager.h"
#include "gui/XStyle.h"
#include "gui/controls/XControl.h"
#include "gui/dialogs/XDialog.h"
#include "gui/dialogs/XPopupWindow.h"
#include "platform/SettingsRegistry.h"
#include "runtime/XLog.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/XPort.h"
#include "runtime/XRuntime.h"
#include "runtime/XThread.h"
#include "runtime/commands/BuiltinCommands.h"
#include "runtime/commands/XCommandManager.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

int XGuiApp::PumpIntervalMs = 40;

namespace
{
std::atomic<XGuiApp*> gGuiApp{nullptr};
constexpr uint32_t kFlushPeriodMs = 2000;
constexpr uint32_t kIdlePeriodMs = 100;
} // namespace

/** Pumps the application looper from the GUI's event loop. A thread of its own posts one
    pass at a time as a message rather than using a timer of the GUI library: the GUI
    library's timers slow to a crawl while one of their callbacks runs a nested event loop
    (a modal dialog, a responsive wait), and the looper must keep its pace then. */
class XGuiApp::Pump : private juce::Thread
{
public:
    explicit Pump(XGuiApp& a) : juce::Thread("AppPump"), app(a), alive(std::make_shared<bool>(true)) {}
    ~Pump() override { Stop(); }

    void Start(int intervalMs)
    {
        interval = intervalMs;
        startThread();
    }
    void Stop()
    {
        *alive = false;
        signalThreadShouldExit();
        notify();
        stopThread(1000);
    }

private:
    void run() override
    {
        uint32_t lastPass = XTickCount();
        int sleepMs = interval;
        while (!threadShouldExit())
        {
            wait(sleepMs);
            if (threadShouldExit())
                break;
            if (posted.load())
                continue; // the last pass has not run yet: never queue more than one
            // Only wake the GUI thread when there is something to do: a message in the
            // application's port, a looper timer due, or the 100 ms duties. An idle editor
            // then costs a few wake-ups a second instead of one per pump period.
            const uint32_t now = XTickCount();
            // The looper's timers are read by the GUI thread after each pass: the looper's lock
            // is held while a message is dispatched, and a dispatch may run a modal dialog.
            const int64_t due = timerDue.load();
            const int32_t timer = due < 0 ? -1 : std::max<int32_t>(0, int32_t(uint32_t(due) - now));
            const bool work = PortCount(app.Port()) > 0 || timer == 0 || now - lastPass >= kIdlePeriodMs;
            // Sleep until the next timer or duty when that comes before the next look at the
            // port; messages from other threads wait at most one period.
            const int32_t duty = int32_t(kIdlePeriodMs) - int32_t(now - lastPass);
            sleepMs = std::max(1, std::min({interval, duty > 0 ? duty : interval, timer > 0 ? timer : interval}));
            if (!work)
                continue;
            lastPass = now;
            posted = true;
            std::weak_ptr<bool> guard = alive;
            juce::MessageManager::callAsync([this, guard] {
                auto a = guard.lock();
                if (!a || !*a)
                    return;
                posted = false;
                Pass();
            });
        }
    }

    void Pass()
    {
        if (XQuitting())
            return;
        app.ProcessMessages(false);
        const int32_t next = app.MillisecondsToNextTimer();
        timerDue = next < 0 ? int64_t(-1) : int64_t(uint32_t(XTickCount() + uint32_t(next)));
        const uint32_t now = XTickCount();
        if (!app.inIdle && now - app.lastIdle >= kIdlePeriodMs)
        {
            app.lastIdle = now;
            app.inIdle = true;
            app.IdleDuties();
            app.inIdle = false;
        }
    }

    XGuiApp& app;
    std::shared_ptr<bool> alive;
    std::atomic<bool> posted{false};
    std::atomic<int64_t> timerDue{-1}; // tick of the looper's next timer, -1 none
    int interval = 10;
};

XGuiApp::XGuiApp(const XString& name) : XApplication(name), commands(std::make_unique<XCommandManager>())
{
    gGuiApp.store(this);
    commands->SetApplication(this);
}

XGuiApp::~XGuiApp()
{
    if (wakePipe[0] >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback(wakePipe[0]);
        ::close(wakePipe[0]);
        ::close(wakePipe[1]);
    }
    XGuiApp* self = this;
    gGuiApp.compare_exchange_strong(self, nullptr);
}

XGuiApp* XGuiApp::GetGui() { return gGuiApp.load(); }

XString XGuiApp::FindRootFolder()
{
    const XString before = juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
    LogStatus("Root Folder: %s", before.c_str());
    const XString found = qx::app::FindRootFolderFrom(qx::app::ExecutableFolder());
    if (!found.empty())
        juce::File(juce::String(found)).setAsCurrentWorkingDirectory();
    const XString root = juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
    LogStatus("Root Folder: %s", root.c_str());
    return root;
}

void XGuiApp::initialise(const juce::String& commandLine)
{
    SetCommandLine(commandLine.toStdString());
    // 1. booting, the clock of the log
    XSetBooting(true);
    CalibrateLogClock();
    // 2. folders
    InitSystemFolder();
    // 3. the log, in the executable's folder
    SetLogApplicationInfo(Vendor(), AppName(), Version());
    OpenDefaultLog();
    // 4, 5, 6
    bool ok = InitCore() && InitApplication();
    if (ok)
    {
        // 7. the looper runs on this thread, pumped by the event loop
        StartupInit();
        pump = std::make_unique<Pump>(*this);
        pump->Start(PumpIntervalMs);
    }
    XSetBooting(false);
    started = ok;
    if (!ok)
        quit();
}

bool XGuiApp::InitCore()
{
    XApplication::InitCore();
    hotKeys = RegisterBuiltinCommands(*commands);
    qx::gui::SetApplication(this, this);
    XPopupWindow::SetGlobalKeyHandler([](const juce::KeyPress& key) { return XDispatchKeyToCommands(key); });
    return true;
}

bool XGuiApp::InitApplication()
{
    XApplication::InitApplication();
    const XString prefsKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + Vendor() + "\\" + AppName() + "\\Prefs";
    const bool resFromDisk = SettingsRegistry::instance().readNumber(prefsKey, "resFromDisk", 0) != 0;
    XImageManager::Get().InitImageSource(SystemFolder(), resFromDisk);
    LoadGlobalColors();
    defaultStyle = std::make_unique<XStyle>();
    XStyleRegistry::SetCurrentStyle(defaultStyle.get());
    if (std::getenv("QX_NO_TOOLTIPS") == nullptr) tooltips = std::make_unique<juce::TooltipWindow>(nullptr, 700);
    return InitEditor();
}

void XGuiApp::LoadGlobalColors() { ::LoadGlobalColors(); }

void XGuiApp::SetMainWindow(juce::Component* window)
{
    mainWindow = window;
    XDialog::SetMainWindow(window);
}

void XGuiApp::FlushPrefs()
{
    if (prefsDirty)
        RecordWindowPlacements();
    XApplication::FlushPrefs();
}

bool XGuiApp::Pulse()
{
    const uint32_t now = XTickCount();
    if (now - lastFlush >= kFlushPeriodMs)
    {
        lastFlush = now;
        if (prefsDirty)
            FlushPrefs();
    }
    if (XControl::PulseRefresh(now))
        PulseDuties();
    return false;
}

void XGuiApp::QuitEventLoop()
{
    quit();
    // The GUI library's loop on this platform may go back to waiting for events after the
    // quit message was handled inside a nested loop (a modal dialog run by the pass that
    // asked to quit); and once quitting, it accepts no more messages. An event on a pipe of
    // our own wakes it so that it sees the quit.
    if (wakePipe[1] < 0 && ::pipe(wakePipe) == 0)
        juce::LinuxEventLoop::registerFdCallback(wakePipe[0], [](int fd) {
            char byte;
            [[maybe_unused]] auto n = ::read(fd, &byte, 1);
        });
    if (wakePipe[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] auto n = ::write(wakePipe[1], &byte, 1);
    }
}

void XGuiApp::PostQuitRequest()
{
    XMessage m(X_QUIT_APPLICATION);
    PostMessage(&m);
}

void XGuiApp::systemRequestedQuit() { PostQuitRequest(); }

void XGuiApp::MessageReceived(XMessage* message)
{
    switch (message->what)
    {
    case X_QUIT_APPLICATION:
    case X_EXIT_APPLICATION:
        QuitEventLoop();
        return;
    case X_RUN_COMMAND:
        commands->RunCommand(message, mainWindow);
        return;
    case X_CLOSE_WINDOW:
        if (auto* w = static_cast<juce::Component*>(message->FindPointer("_window")))
        {
            w->setVisible(false);
            delete w;
        }
        return;
    default:
        XApplication::MessageReceived(message);
    }
}

void XGuiApp::unhandledException(const std::exception*, const juce::String& sourceFilename, int lineNumber)
{
    LogStatus("Exception in file: %s, line: %d",
              juce::File::createFileWithoutCheckingPath(sourceFilename).getFileName().toRawUTF8(), lineNumber);
}

void XGuiApp::Quit()
{
    QuitEditor();
    // The orderly close of the windows: placements first, then hidden, newest first.
    RecordWindowPlacements();
    auto windows = XPopupWindow::AllWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->isVisible())
            (*it)->setVisible(false);
    if (mainWindow != nullptr)
        mainWindow->setVisible(false);
    SaveSystemPrefs();
    DeleteWindows();
    mainWindow = nullptr;
    XDialog::SetMainWindow(nullptr);
}

void XGuiApp::ExitCore()
{
    LogStatus("Exiting REDav...");
    XImageManager::Get().ReleaseAll();
    XApplication::ExitCore();
}

void XGuiApp::shutdown()
{
    if (shutDown)
        return;
    shutDown = true;
    // 1. quitting: loopers stop pumping, parameters stop notifying
    XSetQuitting(true);
    if (pump)
        pump->Stop();
    // 2. hot keys and tooltips
    for (auto& command : hotKeys)
        commands->Unregister(command.get());
    hotKeys.clear();
    tooltips.reset();
    // 3. the application's orderly close
    if (started)
        Quit();
    // 4. the core
    qx::gui::SetApplication(nullptr, nullptr);
    XPopupWindow::SetGlobalKeyHandler(nullptr);
    XStyleRegistry::Clear();
    defaultStyle.reset();
    ExitCore();
    LogStatus("All Modules Exited.");
}
