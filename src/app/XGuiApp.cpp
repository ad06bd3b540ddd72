#include "app/XGuiApp.h"

#include "app/RootFolder.h"
#include "app/XMainWindow.h"
#include "gui/ViewHost.h"
#include "gui/XColorDictionary.h"
#include "gui/XImageManager.h"
#include "gui/XStyle.h"
#include "gui/XTooltips.h"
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
#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
std::atomic<XGuiApp*> gGuiApp{nullptr};
constexpr uint32_t kFlushPeriodMs = 2000;
constexpr uint32_t kIdlePeriodMs = 100;
} // namespace

/** Pumps the application looper on the GUI thread, from the GUI library's event loop.

    The event loop waits on two descriptors of the pump besides its own: an eventfd that the
    application's port signals when a message arrives in it, and a timerfd set for the next
    looper timer or the 100 ms duties. No other thread and no timer of the GUI library is
    involved: the library's timers slow to a crawl while one of their callbacks runs a nested
    event loop (a modal dialog, a responsive wait), and the looper must keep its pace then.
    Descriptors are watched by nested loops too, so passes go on inside a modal dialog.

    Work due within a few milliseconds of other work shares its pass: the duties move (by at
    most kShareMs) onto a looper timer due near them, and a message waits for a pass due that
    soon. Timers are never delayed. An idle editor thus wakes ten times a second. */
class XGuiApp::Pump
{
public:
    /** How far the duties move, and messages wait, to share a pass. */
    static constexpr uint32_t kShareMs = 25;

    explicit Pump(XGuiApp& a) : app(a)
    {
        messageFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (messageFd < 0 || timerFd < 0)
        {
            LogStatus("Pump: no event descriptors (%s)", std::strerror(errno));
            return;
        }
        qx::SetPortSignal(app.Port(), messageFd);
        juce::LinuxEventLoop::registerFdCallback(messageFd, [this](int fd) { MessageArrived(fd); });
        juce::LinuxEventLoop::registerFdCallback(timerFd, [this](int fd) { TimerExpired(fd); });
        lastDuty = XTickCount();
        Arm(0); // a first pass at once
    }

    ~Pump() { Stop(); }

    void Stop()
    {
        if (messageFd >= 0)
        {
            qx::SetPortSignal(app.Port(), -1);
            juce::LinuxEventLoop::unregisterFdCallback(messageFd);
            ::close(messageFd);
            messageFd = -1;
        }
        if (timerFd >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback(timerFd);
            ::close(timerFd);
            timerFd = -1;
        }
    }

private:
    static int32_t Until(uint32_t when, uint32_t now) { return int32_t(when - now); }
    static void Drain(int fd)
    {
        uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(fd, &count, sizeof count);
    }

    void MessageArrived(int fd)
    {
        Drain(fd);
        if (PortCount(app.Port()) <= 0)
            return; // already taken by a pass
        // A pass due soon takes the message along; otherwise it is handled now.
        if (Until(NextPassAt(), XTickCount()) > int32_t(kShareMs))
            RunPass();
    }

    void TimerExpired(int fd)
    {
        Drain(fd);
        RunPass();
    }

    /** When the next pass is due: the duties, or a looper timer due before them or soon after. */
    uint32_t NextPassAt() const
    {
        const uint32_t dutyAt = lastDuty + kIdlePeriodMs;
        if (timerDue >= 0 && Until(uint32_t(timerDue), dutyAt) <= int32_t(kShareMs))
            return uint32_t(timerDue);
        return dutyAt;
    }

    void Arm(int32_t delayMs)
    {
        if (timerFd < 0)
            return;
        itimerspec due{};
        const int32_t ms = std::max<int32_t>(delayMs, 0);
        due.it_value.tv_sec = ms / 1000;
        due.it_value.tv_nsec = long(ms % 1000) * 1000000L + 1; // zero would disarm it
        ::timerfd_settime(timerFd, 0, &due, nullptr);
    }

    void RunPass()
    {
        if (XQuitting())
            return;
        uint32_t now = XTickCount();
        if (Until(lastDuty + kIdlePeriodMs, now) <= int32_t(kShareMs))
            lastDuty = now; // this pass runs the duties
        // Should the pass run a nested event loop (a modal dialog), passes go on in it at the
        // duties' pace, and at once for messages.
        Arm(int32_t(kIdlePeriodMs));
        Pass();
        if (XQuitting())
            return;
        now = XTickCount();
        const int32_t wait = PortCount(app.Port()) > 0 ? 0 : Until(NextPassAt(), now);
        Arm(wait);
    }

    void Pass()
    {
        app.ProcessMessages(false);
        const int32_t next = app.MillisecondsToNextTimer();
        timerDue = next < 0 ? int64_t(-1) : int64_t(uint32_t(XTickCount() + uint32_t(next)));
        const uint32_t now = XTickCount();
        if (!app.inIdle && now - app.lastIdle >= kIdlePeriodMs - kShareMs)
        {
            app.lastIdle = now;
            app.inIdle = true;
            app.IdleDuties();
            app.inIdle = false;
        }
        // Draw what the pass changed (meters, the unit's display, refreshed controls) now,
        // in this wake-up, rather than on the windows' next repaint tick.
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer(i))
                peer->performAnyPendingRepaintsNow();
    }

    XGuiApp& app;
    int messageFd = -1;
    int timerFd = -1;
    uint32_t lastDuty = 0;
    int64_t timerDue = -1; // tick of the looper's next timer, -1 none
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
    const XString found = qx::app::FindRootFolderFor(qx::app::ExecutableFolder());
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
    // 3. the log, in the executable's folder (an installed editor's in the user's state folder)
    SetLogApplicationInfo(Vendor(), AppName(), Version());
    OpenDefaultLogIn(qx::app::LogFolderFor(qx::app::ExecutableFolder()));
    // 4, 5, 6
    bool ok = InitCore() && InitApplication();
    if (ok)
    {
        // 7. the looper runs on this thread, pumped by the event loop
        StartupInit();
        pump = std::make_unique<Pump>(*this);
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
    tooltips = std::make_unique<XTooltips>(700);
    XTooltips::Install(tooltips.get());
    return InitEditor();
}

void XGuiApp::LoadGlobalColors() { ::LoadGlobalColors(); }

void XGuiApp::SetMainWindow(juce::Component* window)
{
    if (mainWindow != nullptr && tooltips)
        tooltips->Unwatch(*mainWindow);
    mainWindow = window;
    XDialog::SetMainWindow(window);
    if (window != nullptr && tooltips)
        tooltips->Watch(*window);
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
    if (XControl::PulseRefresh(now, Pump::kShareMs))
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
    case X_EXIT_APPLICATION: QuitEventLoop(); return;
    case X_RUN_COMMAND: commands->RunCommand(message, mainWindow); return;
    case X_CLOSE_WINDOW:
        if (auto* w = static_cast<juce::Component*>(message->FindPointer("_window")))
        {
            w->setVisible(false);
            delete w;
        }
        return;
    default: XApplication::MessageReceived(message);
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
