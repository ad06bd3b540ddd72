#include "app/QX1App.h"

#include "app/DelayedCalls.h"

#include "app/AppHosts.h"
#include "app/CustomFonts.h"
#include "app/DocumentCommands.h"
#include "app/EditHistory.h"
#include "app/EqTransferCommands.h"
#include "app/GuiDeviceUI.h"
#include "app/HardwareSetup.h"
#include "app/MainContent.h"
#include "app/RootFolder.h"
#include "app/SingleInstance.h"
#include "device/control/ControlPaths.h"
#include "device/control/ControlService.h"
#include "device/control/UnitLock.h"
#include "app/WindowPlacement.h"
#include "app/SnapshotCommands.h"
#include "app/UnitSnapshots.h"
#include "app/WindowSet.h"
#include "app/UiZoom.h"
#include "app/XMainWindow.h"
#include "app/ZoomCmd.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetCommands.h"
#include "device/presets/PresetsManager.h"
#include "device/sync/DeviceLink.h"
#include "device/usb/UsbDeviceManager.h"
#include "documents/XParamDoc.h"
#include "documents/XPrefDoc.h"
#include "gui/ViewHost.h"
#include "gui/XImageManager.h"
#include "gui/XStyle.h"
#include "gui/dialogs/MessageDialogs.h"
#include "params/ParamTree.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/history/EditRecorder.h"
#include "params/linking/Configuration.h"
#include "params/linking/RegionsManager.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "params/tables/ParamTablesHost.h"
#include "platform/SettingsRegistry.h"
#include "runtime/XLog.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/Version.h"
#include "runtime/XRuntime.h"
#include "runtime/XThread.h"
#include "runtime/commands/XCommandManager.h"
#include "windows/base/SubWindow.h"
#include "windows/base/WindowLink.h"
#include "windows/front/DisplayPicture.h"
#include "windows/front/QX1Panel.h"
#include "windows/frontpanel/InputParameterLinkWindow.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <utility>

bool QX1App::StartLinkImmediately = false;
XString QX1App::StartFile;

namespace {
// Set by the constructor and cleared by the destructor. Delayed callbacks look the editor up here
// when they fire instead of holding a pointer to it.
std::atomic<QX1App*> gEditor{nullptr};
constexpr int kWindowGap = 6; // between the front panel and a window opened below it

// Writes a parameter of the application group and sends the change notification explicitly. An id
// that finds no parameter is ignored.
void SetNotified(int32_t appId, double value)
{
    if (XParam* p = qx::FindAppParam(appId))
    {
        p->SetValueRaw(value, false);
        p->Notify(PN_VALUE_CHANGED);
    }
}
} // namespace

QX1App::QX1App()
    : XGuiApp(kAppName), hosts(std::make_unique<qx::app::AppHosts>(*this)), document(std::make_unique<XParamDoc>()),
      windows(std::make_unique<qx::app::WindowSet>()), delayed(std::make_unique<qx::app::DelayedCalls>())
{
    gEditor.store(this);
}

QX1App::~QX1App()
{
    // Everything that watches parameters goes before the parameters do.
    edits.reset();
    qx::win::SetDeviceLink(nullptr);
    link.reset();
    document.reset();
    prefs.reset();
    if (configFollower)
        RemoveHandler(configFollower.get());
    configFollower.reset();
    tree.reset();
    hosts->Uninstall();
    QX1App* self = this;
    gEditor.compare_exchange_strong(self, nullptr);
}

QX1App* QX1App::Get() { return gEditor.load(); }

XString QX1App::Version() const { return qx::versionString(); }

XDocument* QX1App::CurrentDocument() { return document.get(); }

void QX1App::SetStatus(const char* message) { qx::GetParamTablesHost().SetStatusText(message); }

// ---- start-up -----------------------------------------------------------------------------

bool QX1App::InitEditor()
{
    hosts->Install();
    document->SetHost(hosts.get());
    qx::app::CustomFonts::RegisterFolder(
        juce::File(juce::String(SystemFolder())).getChildFile("Custom Fonts").getFullPathName().toStdString());

    // 6.1 The USB device manager starts scanning on a thread of its own: a unit found makes
    // the scan settle for seconds, and the main window need not wait for that.
    UsbDeviceManager& usb = UsbDeviceManager::instance();
    usb.setAutoReconnect(false);
    usbStarter = std::make_unique<XThread>("USBStart", 3);
    if (usbStarter->Start([&usb] { usb.init(); }) != X_OK)
        usb.init();

    // 6.2 to 6.4
    BuildParameterGroups();

    // 6.5
    deviceUI = std::make_unique<qx::app::GuiDeviceUI>(qx::app::GuiDeviceUI::Hooks{
        [this] { return MainWindow(); },
        [this] { RefreshWindows(); },
        // The display picture follows the unit's on the 100 ms pulse, with the meters, in the
        // same wake-up and the same paint: the link need not wake the GUI for each picture.
        nullptr,
        [this] {
            RefreshWindows();
            if (windows)
                windows->PresetListChanged();
        },
        [this] { PostQuitRequest(); },
    });
    link = std::make_unique<DeviceLink>(*deviceUI);
    snapshots = std::make_unique<qx::app::UnitSnapshots>(qx::app::UnitSnapshots::Hooks{
        [this] { return Link(); },
        [this] { return document.get(); },
        [this](const XString& text) { SetStatus(text.c_str()); },
    });
    link->setBulkWriteGuard([this](const XString& cause) { return snapshots->BeforeBulkWrite(cause); });
    link->setSyncReview([this] { return snapshots->ReviewBeforeSync(); });
    link->setSyncReviewDetails([this] { return snapshots->ReviewDetails(); });
    BuildCommandTable();
    BuildMainWindow();
    if (qx::app::SingleInstance* instance = qx::app::SingleInstance::Running())
        instance->Listen([this](const XString& path) { AnotherStart(path); });
    AddDelegate(X_QUIT_APPLICATION, [this](XMessage* m) {
        if (QuitRequested())
            MessageReceived(m);
    });

    // 6.6, 6.7
    SetStatus("no connection...");
    if (XParam* config = qx::FindPresetParam(qx::PresetId::CurrentConfig))
    {
        config->ResetToDefault();
        config->Notify(PN_VALUE_CHANGED);
    }
    StartEditHistory();
    StartControlSocket();
    // The windows open at the last quit open again, where they were.
    ReopenWindows();

    // 6.8 to 6.10: after the main window has been drawn once, unless asked otherwise.
    if (StartLinkImmediately)
        StartDeviceLink();
    else
    {
        // When the main window is up; a window that is never drawn (minimised at once) must
        // not keep the unit waiting, hence the fallback.
        auto start = [] {
            if (QX1App* app = QX1App::Get(); app != nullptr && !XQuitting())
                app->StartDeviceLink();
        };
        window->onFirstPaint = start;
        delayed->after(1000, [start] { juce::MessageManager::callAsync(start); });
    }
    return true;
}

// Connects the edit history to the document, the status line and a message dialog, then subscribes
// it to the link. When the link replaces the values wholesale, the history is told so with a text
// naming the cause.
void QX1App::StartEditHistory()
{
    qx::app::EditHistory::Hooks h;
    h.document = [this] { return document.get(); };
    h.status = [this](const XString& text) { SetStatus(text.c_str()); };
    h.message = [this](const XString& title, const XString& text) {
        XMessageDialogOptions options;
        options.parent = MainWindow();
        ShowMessageDialog(XMessageKind::OK, title, text, options);
    };
    edits = std::make_unique<qx::app::EditHistory>(std::move(h));
    edits->Start();
    link->setStateReplacedHandler([this](DeviceLink::Replaced why) {
        // The destructor releases the history before the link, so the link can still call this
        // handler when there is no history left.
        if (!edits)
            return;
        switch (why)
        {
        case DeviceLink::Replaced::SyncFromUnit: edits->StateReplaced("settings read from the unit"); break;
        case DeviceLink::Replaced::Recall: edits->StateReplaced("preset recalled"); break;
        case DeviceLink::Replaced::ListenSwap: edits->StateReplaced("listen mode switched"); break;
        }
    });
}

void QX1App::StartControlSocket()
{
    auto post = [](std::function<void()> work) { juce::MessageManager::callAsync(std::move(work)); };
    auto status = [this] {
        qx::control::ControlService::UnitStatus s;
        if (linkStarted && link && !linkShutDown && link->linkUp())
        {
            s.device = link->manager().activePath();
            s.name = std::filesystem::path(s.device).filename().string();
            s.connected = true;
        }
        return s;
    };
    control = std::make_unique<qx::control::ControlService>(post, status);
    // The unit's own settings; the editor's state stays the editor's.
    control->setSettable(
        [this](XParam* p) { return linkStarted && link && !linkShutDown && link->watcher().wireIdOf(p) >= 0; });
    // A set is answered once the idle pass has sent it and the transport has written it.
    control->setDeliveryCheck([this](XParam* p) {
        using Delivery = qx::control::ControlService::Delivery;
        if (!linkStarted || !link || linkShutDown || !link->linkUp())
            return Delivery::Offline;
        if (link->watcher().hasPendingChange(p) || link->manager().pendingCount() != 0)
            return Delivery::Waiting;
        return Delivery::Sent;
    });
    AddControlCommands();
    XString error;
    if (!control->start(qx::control::socketPath("editor"), error))
    {
        LogError("the control socket is not served: %s", error.c_str());
        control.reset();
    }
}

void QX1App::AddControlCommands()
{
    using qx::control::ClientId;
    using qx::control::ErrorCode;
    using qx::control::Request;
    auto unitUp = [this] { return linkStarted && link && !linkShutDown && link->linkUp(); };
    auto set = [](juce::var& o, const char* name, const juce::var& value) {
        o.getDynamicObject()->setProperty(juce::Identifier(name), value);
    };
    control->addCommand("presets", [this, unitUp, set](ClientId client, const Request& request) {
        if (!unitUp())
        {
            control->fail(client, request, ErrorCode::Failed, "the unit is not connected");
            return;
        }
        juce::Array<juce::var> list;
        for (int32_t n = 1; n <= PresetsManager::kPresetCount; ++n)
        {
            XString name;
            int32_t flags = 0;
            if (!qx::GetParamTablesHost().GetPresetEntry(n, name, flags))
                continue;
            juce::var entry = qx::control::newObject();
            set(entry, "number", int(n));
            set(entry, "name", qx::control::textVar(name));
            set(entry, "flags", int(flags));
            list.add(entry);
        }
        juce::var result = qx::control::newObject();
        set(result, "presets", list);
        control->reply(client, request, result);
    });
    control->addCommand("pull", [this, unitUp, set](ClientId client, const Request& request) {
        // The editor holds the unit's settings: its own link keeps them in step.
        if (!unitUp() || link->watcher().isReceivingAll() || link->watcher().isCompareReceiving())
        {
            control->fail(client, request, ErrorCode::Failed,
                          unitUp() ? "the editor is reading the unit's settings; ask again when it is done"
                                   : "the unit is not connected");
            return;
        }
        const XString path = qx::control::varText(request.body.getProperty("path", juce::var()));
        juce::var result = qx::control::newObject();
        if (path.empty())
            set(result, "xml", juce::String::fromUTF8(document->RenderXml().c_str()));
        else if (path.front() != '/')
        {
            control->fail(client, request, ErrorCode::BadRequest, "\"path\" must be absolute");
            return;
        }
        else if (document->WriteFile(path) != X_OK)
        {
            control->fail(client, request, ErrorCode::Failed, "cannot write " + path);
            return;
        }
        else
            set(result, "path", qx::control::textVar(path));
        control->reply(client, request, result);
    });
}

void QX1App::BuildParameterGroups()
{
    tree = std::make_unique<qx::ParamTree>();
    // Before anything sets the configuration: the start-up's own reset is applied too. A value
    // the unit reports is followed here, on the GUI thread.
    configFollower = std::make_unique<qx::ConfigurationFollower>();
    AddHandler(configFollower.get());
    for (XParamGroup* group : tree->DocumentGroups())
        document->AddGroup(group);
    PresetsManager::instance().ensureEntries();
    Prefs().CollectPreferences(&tree->Globals().App());
    // The preferences (the snapshot setting among them) are the user's from the last run.
    Prefs().SetPath(XPrefDoc::DefaultPath());
    Prefs().ReadFile();
}

void QX1App::BuildCommandTable()
{
    XCommandManager& manager = Commands();
    qx::app::DocumentContext context;
    context.document = [this] { return static_cast<XDocument*>(document.get()); };
    context.parent = [this] { return MainWindow(); };
    context.presetName = [] { return XString(GetPresetParam(qx::PresetId::programName)->GetValueText()); };
    context.appName = AppName();
    context.executableFolder = qx::app::ExecutableFolder();
    context.beforeBulkWrite = [this](const XString& cause) { return snapshots->BeforeBulkWrite(cause); };

    auto add = [&](std::unique_ptr<XCommand> command, const char* contextName, const char* key) {
        manager.Register(command.get(), contextName, key);
        tableCommands.push_back(std::move(command));
    };
    add(std::make_unique<qx::app::NewDocumentCmd>(context), "File", "Ctrl+N");
    add(std::make_unique<qx::app::OpenDocumentCmd>(context), "File", "Ctrl+O");
    add(std::make_unique<qx::app::SaveDocumentCmd>(context), "File", "Ctrl+S");
    add(std::make_unique<qx::app::SaveDocumentAsCmd>(context), "File", "Ctrl+Shift+S");
    qx::app::EqTransferContext eqContext;
    eqContext.parent = [this] { return MainWindow(); };
    eqContext.status = [this](const XString& text) { SetStatus(text.c_str()); };
    eqContext.beforeBulkWrite = [this](const XString& cause) { return snapshots->BeforeBulkWrite(cause); };
    eqContext.error = [this](const XString& title, const XString& text) {
        XMessageDialogOptions options;
        options.parent = MainWindow();
        ShowMessageDialog(XMessageKind::Error, title, text, options);
    };
    add(std::make_unique<qx::app::ImportEqCmd>(eqContext), "File", "");
    add(std::make_unique<qx::app::SnapshotsCmd>(*snapshots, [this] { return MainWindow(); }), "Hardware", "");
    add(std::make_unique<qx::app::KeepSnapshotsCmd>(), "Hardware", "");
    add(std::make_unique<qx::app::VerifyUnitCmd>(*snapshots), "Hardware", "");
    add(std::make_unique<qx::app::ExportEqCmd>(eqContext), "File", "");
    auto store = std::make_unique<QX1StoreCmd>(*link);
    QX1StoreCmd& storeRef = *store;
    add(std::move(store), "File", "Ctrl+T");
    add(std::make_unique<QX1RecallCmd>(*link, storeRef), "File", "Ctrl+R");
    add(std::make_unique<EraseFlashUserPresetsCmd>(*link), "File", "");
    add(std::make_unique<QX1SaveAllUserPresetCmd>(*link,
                                                  [this](const XString& path) { return document->WriteFile(path); }),
        "File", "");
    zoom = std::make_unique<qx::app::UiZoom>(SettingsRegistry::instance(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + Vendor() +
                                                                               "\\" + AppName() + "\\Prefs");
    for (int percent : qx::app::UiZoom::kSteps)
        add(std::make_unique<ZoomCmd>(*zoom, percent), "Windows", "");
    // The hardware commands join the table when the link starts: their boot loader
    // registers with the USB manager, which is busy opening a unit until then.
}

void QX1App::BuildMainWindow()
{
    XImageManager::Get().AddSkin("QX1");
    style = std::make_unique<AppStyle>();
    XStyleRegistry::SetCurrentStyle(style.get());
    XStyleRegistry::RegisterStyle(style.get(), "default");
    // Before the first window: it opens at the zoom's size, its pictures of the zoom's density.
    zoom->ApplyAtStart();

    documentTitle = AppName();
    window = std::make_unique<XMainWindow>(AppName(), kMainWidth, kMainHeight);
    window->onCloseBox = [this] { PostQuitRequest(); };
    window->setVisible(true);
    SetMainWindow(window.get());

    placements = std::make_unique<qx::app::WindowPlacement>(SettingsRegistry::instance(), Vendor(), AppName());
    placements->Restore(AppName(), *window, false);
    display = std::make_unique<DisplayPicture>();
    qx::app::MainContentActions actions;
    actions.runCommand = [this](const XString& name) { Commands().PostRunCommand(name); };
    actions.quit = [this] { PostQuitRequest(); };
    actions.compareClicked = [this] { ToggleListenMode(); };
    content = std::make_unique<qx::app::MainContent>(window->Content(), display.get(), actions);

    SubWindow::SetFirstBuildHook([this](SubWindow& w, const std::function<void()>& build) { FirstBuild(w, build); });
    qx::app::WindowSet::Placing placing;
    placing.clientArea = [this] {
        using qx::app::MainContent;
        return window->Content()
            .getLocalBounds()
            .withTrimmedTop(MainContent::kMenuBarHeight + MainContent::kToolbarHeight)
            .withTrimmedBottom(MainContent::kStatusBarHeight);
    };
    // Below the front panel where the window fits there.
    placing.preferredTop = [this] {
        const QX1Panel* panel = content ? content->Panel() : nullptr;
        return panel != nullptr ? panel->getBottom() + kWindowGap : 0;
    };
    placing.restore = [this](SubWindow& w) {
        return placements != nullptr && w.SaveWindowPos() && placements->Restore(w.Title(), w, false);
    };
    placing.menuBarHeight = qx::app::MainContent::kMenuBarHeight;
    windows->SetPlacing(std::move(placing));
    windows->Create(window->Content(), Commands());
    qx::gui::SetStatusLine([this](const XString& text) { SetStatus(text.c_str()); });
    window->Content().grabKeyboardFocus();
}

void QX1App::FirstBuild(SubWindow&, const std::function<void()>& build)
{
    // Values set while a window builds are not edits of the preset: the document's modified
    // state comes out of the build as it went in, and the edit history keeps the user's steps,
    // the step still open and the saved state, recording nothing of the build.
    XParam* dirty = qx::FindAppParam(qx::AppId::documentDirty);
    // Both the dirty parameter and the document's own flag are remembered, since the build may
    // change either of them.
    const double dirtyBefore = dirty != nullptr ? dirty->GetValue() : 0.0;
    const bool modifiedBefore = document && document->IsModified();
    {
        qx::EditRecorder::ProgramScope building;
        build();
    }
    // Notifies only if the build really changed the value, which spares the listeners a needless
    // change message.
    if (dirty != nullptr && dirty->GetValue() != dirtyBefore)
        SetNotified(qx::AppId::documentDirty, dirtyBefore);
    if (document)
        document->SetModified(modifiedBefore);
    RegionsManager::Instance().ApplyPresetLock();
}

void QX1App::StartDeviceLink()
{
    if (linkStarted || linkStarting || !link)
        return;
    linkStarting = true;
    if (usbStarter)
    {
        while (!usbStarter->HasEnded())
            qx::app::GuiDeviceUI::RunEventLoopFor(5);
        usbStarter->WaitForEnd();
        usbStarter.reset();
    }
    OpenStartFile();
    if (XQuitting())
        return;
    hardware =
        std::make_unique<qx::app::HardwareSetup>(*link, Commands(), SystemFolder(), qx::app::ExecutableFolder(),
                                                 [this](const XString& path) { return document->WriteFile(path); });
    // What start-up set is the program's, not an edit: unmodified from the moment the link has
    // started (before its "USB Connection" dialog), so the title shows no mark meanwhile.
    auto settled = [this] {
        if (document)
            document->SetModified(false);
        if (edits)
            edits->ForgetProgramChanges();
    };
    link->setStartUpSettledHandler(settled);
    link->startUp(*this);
    link->setStartUpSettledHandler(nullptr);
    if (XQuitting() || !link)
        return;
    linkStarted = true;
    qx::win::SetDeviceLink(link.get());
    settled();
    SetNotified(qx::AppId::enableChannelLinking, 1.0);
}

void QX1App::OpenStartFile()
{
    const XString path = StartFile;
    StartFile.clear();
    if (path.empty())
        return;
    if (auto* open = dynamic_cast<qx::app::OpenDocumentCmd*>(Commands().FindCommand("OpenDocumentCmd")))
        open->OpenNamedPath(path);
}

// ---- running ------------------------------------------------------------------------------

void QX1App::AnotherStart(const XString& path)
{
    if (window)
    {
        if (window->isMinimised())
            window->setMinimised(false);
        window->toFront(true);
    }
    if (path.empty())
        return;
    // Through the command, as the File menu's Open runs: its questions are modal, and the
    // caller is the event loop.
    XMessage open(X_RUN_COMMAND);
    open.AddString("commandname", "OpenDocumentCmd");
    open.AddString("path", path);
    PostMessage(&open);
}

void QX1App::SetDocumentTitle(const XString& title)
{
    documentTitle = title;
    UpdateWindowTitle();
}

XString QX1App::WindowTitle() const { return (titleMarked ? "*" : "") + documentTitle; }

void QX1App::UpdateWindowTitle()
{
    titleMarked = document && document->IsModified();
    if (window)
        window->setName(juce::String(WindowTitle()));
}

void QX1App::ShowEditorWindow(int32_t windowId, bool show)
{
    if (windows)
        windows->Show(windowId, show);
}

void QX1App::RefreshWindows()
{
    if (window)
        window->Content().repaint();
}

void QX1App::ToggleListenMode()
{
    DeviceLink* l = Link();
    if (l == nullptr || !l->linkUp())
        return;
    XParam* listen = qx::FindAppParam(qx::AppId::ListenMode);
    // A non-zero listen mode switches to 0, while zero or a missing parameter switches to 1.
    l->switchListenMode(listen != nullptr && listen->GetValue() != 0.0 ? 0 : 1);
}

void QX1App::ShowInputLinkWindow(bool show)
{
    if (!windows)
        return;
    static constexpr std::pair<int32_t, int> kOwners[] = {
        {qx::AppId::WndMasterEQ, InputParameterLinkWindow::kParametricEq},
        {qx::AppId::WndGraphicEQ, InputParameterLinkWindow::kGraphicEq},
        {qx::AppId::WndInputDelay, InputParameterLinkWindow::kDelay}};
    int mode = InputParameterLinkWindow::kParametricEq;
    int front = -1;
    for (const auto& [windowId, linkMode] : kOwners)
        if (SubWindow* w = windows->FindByParamId(windowId); w != nullptr && w->isVisible())
            if (juce::Component* parent = w->getParentComponent())
                if (const int z = parent->getIndexOfChildComponent(w); z > front)
                {
                    front = z;
                    mode = linkMode;
                }
    if (XParam* shown = qx::FindAppParam(InputParameterLinkWindow::WindowSwitchId(mode)))
        shown->SetValue(show ? 1.0 : 0.0, true);
}

bool QX1App::IsListenSwapInProgress() const
{
    DeviceLink* l = Link();
    return l != nullptr && l->isListenSwapInProgress();
}

void QX1App::SendToUnit(XParam* param)
{
    DeviceLink* l = Link();
    if (l == nullptr || param == nullptr || !l->linkUp())
        return;
    // A negative id means the watcher has no wire id for this parameter, and nothing is sent.
    const int32_t wireId = l->watcher().wireIdOf(param);
    if (wireId >= 0)
        l->watcher().sendParam(param, wireId);
}

void QX1App::RequestUnitStateAfter(uint32_t milliseconds)
{
    if (DeviceLink* l = Link(); l == nullptr || !l->isConnected())
        return;
    delayed->after(int(milliseconds), [] {
        QX1App* a = QX1App::Get();
        DeviceLink* l = a != nullptr ? a->Link() : nullptr;
        if (l != nullptr && l->isConnected())
            l->readAll();
    });
}

void QX1App::PulseDuties()
{
    // The modified mark follows the document, whoever changed it (an edit, the unit, an undo).
    if (document && document->IsModified() != titleMarked)
        UpdateWindowTitle();
    // The read-back after a bulk write waits for the unit: it runs as a command, not here.
    if (snapshots && linkStarted && !linkShutDown && snapshots->VerificationDue())
        Commands().PostRunCommand("VerifyUnitCmd");
    if (display)
        display->Refresh();
    if (content)
    {
        const bool up = linkStarted && link && !linkShutDown && link->linkUp();
        content->SetUnitName(up ? std::filesystem::path(link->manager().activePath()).filename().string() : XString());
    }
    HoldUnitLock();
}

void QX1App::HoldUnitLock()
{
    if (!unitLock)
        unitLock = std::make_unique<qx::control::UnitLock>();
    const bool up = linkStarted && link && !linkShutDown && link->linkUp();
    const XString path = up ? link->manager().activePath() : XString();
    if (path.empty())
    {
        unitLock->release();
        unitLockRefusalShown = false;
        return;
    }
    if (unitLock->held() && unitLock->devicePath() == path)
        return;
    qx::control::UnitLock::Holder holder;
    XString error;
    if (unitLock->acquire(path, "qorvex-editor", holder, error) || !error.empty() || unitLockRefusalShown)
        return;
    unitLockRefusalShown = true;
    const XString message = qx::control::UnitLock::inUseMessage(path, holder);
    LogError("%s", message.c_str());
    SetStatus(message.c_str());
}

void QX1App::IdleDuties()
{
    if (linkStarted && link && !linkShutDown)
        link->idleTick();
}

void QX1App::MessageReceived(XMessage* message) { XGuiApp::MessageReceived(message); }

void QX1App::RecordWindowPlacements()
{
    // The quit records the placements before it hides the windows; the flush of the
    // preferences after that must not take them for closed.
    if (!placements || placementsFinal)
        return;
    placementsFinal = XQuitting();
    if (window)
        placements->Save(AppName(), *window, true, true);
    // A window closed now is recorded as closed, so that it does not open at the next start.
    for (int32_t i = 0; i < windows->Count(); ++i)
        if (SubWindow* w = windows->At(i); w != nullptr && w->SaveWindowPos())
        {
            if (w->isVisible())
                placements->Save(w->Title(), *w, false, false);
            else
                placements->SaveHidden(w->Title());
        }
}

void QX1App::ReopenWindows()
{
    if (!placements || !windows)
        return;
    for (int32_t i = 0; i < windows->Count(); ++i)
    {
        SubWindow* w = windows->At(i);
        qx::app::Placement saved;
        if (w != nullptr && w->SaveWindowPos() && placements->Load(w->Title(), saved) && saved.visible)
            w->ShowWindow(true); // its first showing builds it and restores its placement
    }
}

// ---- quitting -----------------------------------------------------------------------------

bool QX1App::QuitRequested()
{
    static bool asking = false;
    if (asking)
        return false;
    asking = true;
    bool quit = false;
    if (document && document->IsModified())
    {
        // Unsaved changes: the question New and Open ask, and Cancel keeps the editor.
        auto* save = dynamic_cast<qx::app::DocumentCommand*>(Commands().FindCommand("SaveDocumentCmd"));
        quit = save == nullptr || save->AskToSaveChanges();
    }
    else
    {
        XMessageDialogOptions options;
        options.okLabel = "Yes";
        options.cancelLabel = "No";
        options.parent = MainWindow();
        quit = ShowMessageDialog(XMessageKind::OKCancel, "Quit " + AppName() + "?",
                                 "Are you sure you want to quit " + AppName() + "?", options) == X_DIALOG_OK;
    }
    asking = false;
    if (!quit)
        return false;
    SetStatus("quitting Qorvex...");
    StopUsb();
    return true;
}

void QX1App::StopUsb()
{
    if (linkShutDown)
        return;
    // Set before the shutdown begins, so that PulseDuties and IdleDuties leave the link alone if
    // they are called while it is closing.
    linkShutDown = true;
    // The departure message, its pause and the USB stop (bounded by the transport's
    // stop time-out) are the link's own shutdown.
    // A quit during start-up (from a dialog of the connect procedure) finds the link half
    // started: its shutdown ends whatever of it exists, the receive thread included, before
    // the windows and parameters it reaches go away.
    if (link)
        link->shutdown();
    // A fully started link stops USB within its own shutdown. One that never started or only half
    // started leaves the manager to be stopped here.
    if (!link || !linkStarted)
        UsbDeviceManager::instance().stop();
}

void QX1App::QuitEditor()
{
    if (control)
        control->stop(); // nothing more from outside while the link shuts down
    if (qx::app::SingleInstance* instance = qx::app::SingleInstance::Running())
        instance->StopListening();
    StopUsb();
    if (unitLock)
        unitLock->release(); // the unit is free now
    if (usbStarter)
    {
        usbStarter->WaitForEnd();
        usbStarter.reset();
    }
}

// Takes down what BuildMainWindow and BuildCommandTable set up, users before the things they use.
// Delayed calls are cancelled first so that none fires into a half-dismantled editor.
void QX1App::DeleteWindows()
{
    delayed->cancelAll();
    if (edits)
        edits->Stop(); // closing windows edits nothing
    qx::win::SetDeviceLink(nullptr);
    // The hook and the status callback capture this object, so both are removed before the windows
    // they serve.
    SubWindow::SetFirstBuildHook(nullptr);
    qx::gui::SetStatusLine(nullptr);
    // The windows are destroyed while the command manager still holds the table, and before the
    // main window whose content they were created in.
    windows->Destroy(&Commands());
    content.reset();
    window.reset();
    display.reset();
    hardware.reset();
    // Unregistered in reverse order of registration, while tableCommands still owns the objects
    // the manager points to.
    for (auto it = tableCommands.rbegin(); it != tableCommands.rend(); ++it)
        Commands().Unregister(it->get());
    tableCommands.clear();
    // The registry holds plain pointers to the style, so it is emptied before the style is
    // released.
    XStyleRegistry::Clear();
    style.reset();
}
