/*
 * Holds the process-wide application pointer, the root folders and the preferences with their
 * dirty mark, and supplies the base steps of start and shutdown. InitSystemFolder, InitCore and
 * InitApplication run in that order at start; ExitCore comes last. Several steps call virtual
 * methods, so a derived class can change what they use.
 */
#include "app/XApplication.h"

#include "documents/XPrefDoc.h"
#include "platform/SettingsRegistry.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XLog.h"
#include "runtime/XPort.h"
#include "runtime/XRuntime.h"
#include "runtime/XThread.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

int XApplication::ShutdownPauseMs = 1000;

namespace {
std::atomic<XApplication*> gApplication{nullptr};
}

XApplication::XApplication(const XString& name)
    : XLooper(name, 3, 255), appName(name), prefs(std::make_unique<XPrefDoc>())
{
    prefs->SetName("PrefDoc");
    // A change only sets the mark; writing waits for FlushPrefs.
    prefs->SetDirtyCallback([this] { prefsDirty = true; });
    guiThreadId = XCurrentThreadId();
    replyPort = CreatePort("app_reply", 255);
    gApplication.store(this);
}

XApplication::~XApplication()
{
    XApplication* self = this;
    // Clears the pointer only while it still names this object, so a newer application stays
    // registered. The local copy is needed because a failed exchange overwrites its first
    // argument.
    gApplication.compare_exchange_strong(self, nullptr);
}

XApplication* XApplication::Get() { return gApplication.load(); }

XString XApplication::FindRootFolder()
{
    const XString root = juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
    LogStatus("XApp::Root Folder: %s", root.c_str());
    return root;
}

void XApplication::InitSystemFolder()
{
    rootFolder = FindRootFolder();
    systemFolder = juce::File(juce::String(rootFolder)).getChildFile("System").getFullPathName().toStdString();
}

bool XApplication::InitCore() { return true; }

bool XApplication::InitApplication()
{
    // Replaces the constructor's value with the thread that runs the start-up.
    guiThreadId = XCurrentThreadId();
    qx::RecordGuiThread();
    CreatePrefsKey();
    return true;
}

void XApplication::CreatePrefsKey()
{
    SettingsRegistry::instance().createKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\" + AppName() + "\\Prefs");
}

void XApplication::FlushPrefs()
{
    prefs->SaveAll();
    prefsDirty = false;
}

void XApplication::ExitCore()
{
    LogStatus("Exiting ZAVido...");
    if (coreExited)
        return;
    coreExited = true;
    DeleteAllPorts();
}

void XApplication::SaveSystemPrefs()
{
    // Forces the mark because XGuiApp::FlushPrefs records window placements only when it is set.
    prefsDirty = true;
    FlushPrefs();
    LogStatus("XApplication::SaveSystemPrefs Success");
    XSetQuitting(true);
    if (ShutdownPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ShutdownPauseMs));
}
