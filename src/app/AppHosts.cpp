/*
 * Answers what the parameter model, the parameter tables and the preset document ask of the
 * application, mostly by forwarding to the QX1App given at construction. Install hands out raw
 * pointers to this object and to its GUI state, so the object must stay alive until Uninstall has
 * run. The two window switches may be called from other threads and then move their work to the
 * GUI thread. HoldOffDeviceLink and ResumeDeviceLink work as a pair through two shared flags.
 */
#include "app/AppHosts.h"
#include "app/UnitSnapshots.h"

#include "app/AppLinkingHost.h"
#include "app/EditHistory.h"
#include "app/DelayedCalls.h"
#include "app/QX1App.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/sync/DeviceLink.h"
#include "documents/XParamDoc.h"
#include "documents/XPrefDoc.h"
#include "runtime/XRuntime.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::app {
AppHosts::AppHosts(QX1App& a) : app(a) {}

void AppHosts::Install()
{
    SetParamHost(this);
    qx::SetParamTablesHost(this);
    InstallLinkingHost(app);
    qx::gui::SetAppState(&guiState);
}

// Takes the registrations back in the reverse order of Install.
void AppHosts::Uninstall()
{
    qx::gui::SetAppState(nullptr);
    UninstallLinkingHost();
    qx::SetParamTablesHost(nullptr);
    SetParamHost(nullptr);
}

uint32_t AppHosts::Now() { return XTickCount(); }

bool AppHosts::IsShuttingDown() { return XQuitting(); }

void AppHosts::MarkDocumentModified()
{
    if (XParamDoc* doc = app.PresetDocument())
        doc->SetModified(true);
}

bool AppHosts::IsShiftKeyDown()
{
    // The real-time query asks the display server, which only the GUI thread may do.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
    // Other threads get the modifier state JUCE last recorded, which may lag behind the keyboard.
    return juce::ModifierKeys::currentModifiers.isShiftDown();
}

void AppHosts::GroupRegistered(XParamGroup* group) { app.Prefs().CollectPreferences(group); }

bool AppHosts::BeforeBulkWrite(const XString& cause) { return app.Snapshots().BeforeBulkWrite(cause); }

void AppHosts::ShowWindow(int32_t windowId, bool show)
{
    auto apply = [this, windowId, show] { app.ShowEditorWindow(windowId, show); };
    if (juce::MessageManager::existsAndIsCurrentThread())
        apply();
    else
        juce::MessageManager::callAsync(apply);
}

void AppHosts::ShowInputLinkWindow(bool show)
{
    // The lambda may run after this method has returned, so it looks the application up again and
    // does nothing when there is none.
    auto apply = [show] {
        if (QX1App* a = QX1App::Get())
            a->ShowInputLinkWindow(show);
    };
    if (juce::MessageManager::existsAndIsCurrentThread())
        apply();
    else
        juce::MessageManager::callAsync(apply);
}

bool AppHosts::GetPresetEntry(int32_t presetNumber, XString& name, int32_t& flags)
{
    Preset preset;
    // Preset numbers count from 1 and the list from 0: number 1 reads entry 0. On failure name and
    // flags stay as they were.
    if (!PresetsManager::instance().presetAt(presetNumber - 1, preset))
        return false;
    name = preset.name;
    flags = preset.flags;
    return true;
}

bool AppHosts::IsDeviceLinkInactive()
{
    DeviceLink* link = app.Link();
    return link != nullptr && !link->isConnected();
}

XString AppHosts::GetApplicationTitle() { return app.AppName(); }

void AppHosts::SetMainWindowTitle(const XString& title) { app.SetDocumentTitle(title); }

void AppHosts::ChannelsReset() { app.RefreshWindows(); }

void AppHosts::HoldOffDeviceLink()
{
    DeviceLink* link = app.Link();
    // A second hold is ignored. It would otherwise store the false set by the first one in
    // wasReady, and resuming would leave the watcher not ready.
    if (link == nullptr || heldOff)
        return;
    heldOff = true;
    wasReady = link->watcher().isReady();
    link->watcher().setReady(false);
}

void AppHosts::ResumeDeviceLink()
{
    DeviceLink* link = app.Link();
    if (link == nullptr || !heldOff)
        return;
    heldOff = false;
    link->watcher().setReady(wasReady);
}

void AppHosts::ScheduleUnitUpdate(uint32_t delayMs)
{
    // A loaded preset replaces every value: the unit gets the whole setting, not a diff.
    QX1App* app = QX1App::Get();
    if (app == nullptr)
        return;
    // Captures nothing and fetches application and link when the delay is over, since either may
    // have changed by then. The windows are refreshed even when nothing could be sent.
    app->Delayed().after(int(delayMs), [] {
        QX1App* a = QX1App::Get();
        if (a == nullptr)
            return;
        DeviceLink* link = a->Link();
        if (link != nullptr && link->isConnected() && !link->isSending())
            link->sendAll();
        a->RefreshWindows();
    });
}

void AppHosts::DocumentReplaced()
{
    if (EditHistory* edits = app.Edits())
    {
        XParamDoc* doc = app.PresetDocument();
        edits->StateReplaced(doc != nullptr && !doc->GetPath().empty() ? "preset file opened" : "new preset");
    }
}

void AppHosts::DocumentSaved()
{
    if (EditHistory* edits = app.Edits())
        edits->MarkSaved();
}
} // namespace qx::app
