#include "device/sync/DeviceLink.h"

#include "device/LinkTiming.h"
#include "device/dispatch/AppMessageCodes.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/display/UnitDisplayImage.h"
#include "device/presets/PresetReceiveThread.h"
#include "device/presets/PresetsManager.h"
#include "device/rpc/HVRPCUSBConnection.h"
#include "device/sync/CompareSwap.h"
#include "device/sync/LinkParams.h"
#include "device/sync/ListenModeMananger.h"
#include "device/sync/MasterSlaveGuiThread.h"
#include "device/usb/UsbDeviceManager.h"
#include "params/ParamHost.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/linking/CopyCompare.h"
#include "params/linking/RegionsManager.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamTablesHost.h"
#include "runtime/PrintableText.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XLog.h"
#include "runtime/XLooper.h"
#include "runtime/XMessage.h"
#include "runtime/XThread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace lp = qx::linkparams;

namespace {

constexpr int32_t kListenKey = int32_t(XFourCC("lstn"));
constexpr int32_t kSlaveKey = int32_t(XFourCC("slav"));
constexpr uint32_t kSlaveWindowEnded = XFourCC("slvE");
// Work the idle tick finds and posts rather than running it inside the tick: connecting (which
// asks the user and waits for the unit) and the firmware offer.
constexpr uint32_t kConnectTask = XFourCC("cnTk");
constexpr uint32_t kFirmwareTask = XFourCC("fwTk");

const char* const kConnectTitle = "Qorvex Connect...";
const char* const kUploadTemplate = "Dialogs\\uploadPresetdialog.txt";

void Status(const char* text) { qx::GetParamTablesHost().SetStatusText(text); }

uint32_t Now() { return GetParamHost().Now(); }

bool IsChange(int32_t code) { return code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED; }

// Moves a meter by `step`, kept inside its range.
void StepMeter(XParam* p, double step)
{
    if (p == nullptr)
        return;
    const double v = std::clamp(p->GetValue() + step, p->GetMin(), p->GetMax());
    if (v != p->GetValue())
        p->SetValueRaw(v, true);
}

} // namespace

DeviceLink::DeviceLink(qx::IDeviceUI& ui) : DeviceLink(ui, UsbDeviceManager::instance()) {}

DeviceLink::DeviceLink(qx::IDeviceUI& ui, UsbDeviceManager& manager)
    : XHandler("DeviceLink"), ui_(ui), manager_(manager)
{
}

DeviceLink::~DeviceLink()
{
    shutdown();
    unwatchLinkParams();
    if (sendThread)
        sendThread->WaitForEnd();
    if (watcher_)
    {
        watcher_->setApplicationHandler(nullptr);
        watcher_->setPresetHandler(nullptr);
        if (XLooper* l = watcher_->Looper())
            l->RemoveHandler(watcher_.get());
    }
    if (XLooper* l = Looper())
        l->RemoveHandler(this);
    watcher_.reset();
    presetReader_.reset();
    connection_.reset();
}

bool DeviceLink::linkUp() const { return connection_ && connection_->isConnected(); }

void DeviceLink::startUp(XLooper& appLooper)
{
    QX_ASSERT_THREAD(Gui);
    if (shutDown)
        return;
    appLooper_ = &appLooper;
    manager_.init();
    manager_.setAutoReconnect(false);
    Status("no connection...");
    if (XParam* config = lp::Preset(qx::PresetId::CurrentConfig))
    {
        config->ResetToDefault();
        config->NotifyWatchers(PN_VALUE_CHANGED, nullptr);
    }

    if (!connection_)
    {
        connection_ = std::make_unique<HVRPCUSBConnection>(manager_);
        connection_->start();
    }
    // The watcher is bound to the connection, and so reachable from the receive thread, only
    // once everything it calls from there exists: the link's handlers, the preset reader and
    // the looper it posts to.
    watcher_ = std::make_unique<DeviceCommWatcher>(connection_.get(), nullptr, false);
    watcher_->setApplicationHandler(this);
    watcher_->setPostDisplayUpdates(ui_.wantsDisplayUpdates());
    watcher_->setReadAllStarter([this] { readAll(); });
    watcher_->setReadAllFinisher([this] { finishReadAll(); });
    presetReader_ = std::make_unique<PresetReceiveThread>(*watcher_, *connection_);
    appLooper.AddHandler(watcher_.get());
    appLooper.AddHandler(this);
    watchLinkParams();
    watcher_->bind();

    connect();
    if (shutDown)
        return; // the editor quit while connecting

    manager_.setAutoReconnect(true);
    lp::Set(lp::App(qx::AppId::documentDirty), 0);
    lp::Set(lp::App(qx::AppId::enableChannelLinking), 1);
    if (startUpSettled)
        startUpSettled();
    if (!manager_.isOpen())
    {
        qx::DialogRequest r;
        r.kind = qx::DialogKind::Message;
        r.title = "USB Connection";
        r.text = "The hardware was not found. Please check cabling.";
        // A device folder another user can write to is not searched at all: say why and how
        // to mend it rather than blame the cable.
        if (const XString problem = manager_.directoryProblem(); !problem.empty())
        {
            r.text = qx::PrintableText(problem) + ".";
            if (r.text[0] >= 'a' && r.text[0] <= 'z')
                r.text[0] = char(r.text[0] - 'a' + 'A');
        }
        r.buttons = {"OK"};
        ui_.showDialog(r);
    }
}

void DeviceLink::watchLinkParams()
{
    if (watching)
        return;
    watching = true;
    if (XParam* p = lp::App(qx::AppId::ListenMode))
        p->AddWatcher(this, kListenKey, false);
    for (const int32_t id : {qx::AppId::MasterSlaveMode, qx::AppId::RS232OrContacts})
        if (XParam* p = lp::App(id))
            p->AddWatcher(this, kSlaveKey, false);
}

void DeviceLink::unwatchLinkParams()
{
    if (!watching)
        return;
    watching = false;
    for (const int32_t id : {qx::AppId::ListenMode, qx::AppId::MasterSlaveMode, qx::AppId::RS232OrContacts})
        if (XParam* p = lp::App(id))
            p->RemoveWatcher(this);
}

void DeviceLink::runOffGui(const std::function<void()>& work)
{
    XThread helper("LinkSender", 3);
    if (helper.Start(work) != X_OK)
    {
        work();
        return;
    }
    qx::WaitResponsive(
        ui_, [&helper] { return helper.HasEnded(); }, -1, 5);
    helper.WaitForEnd();
}

// --- connecting ----------------------------------------------------------------------------

void DeviceLink::beginConnect()
{
    connected_ = false;
    connecting_ = true;
    if (manager_.isOpen())
    {
        Status("connecting...");
        connect();
    }
}

void DeviceLink::connect()
{
    QX_ASSERT_THREAD(Gui);
    if (connected_ || !watcher_)
        return;
    // The waits below keep the GUI running, and with it the idle tick: the watchdog must not
    // run the disconnect handling or a second connect in the middle of this one.
    holdWatchdog(true);
    struct Release
    {
        DeviceLink& link;
        ~Release() { link.holdWatchdog(false); }
    } release{*this};
    connecting_ = true;
    const auto& t = qx::linkTiming();
    // The unit's quiet time after the pipes opened is the driver's settle time (the pipes are
    // not written before it has passed); this pause only waits for the link to be there.
    waitUntilSettled(t.connectPauseMs);

    bool identified = false;
    if (linkUp())
    {
        const uint64_t bootRepliesBefore = connection_->bootLoaderReplies();
        watcher_->sendLinkWord();
        // The unit's quiet time after LinkWord counts from the moment it went out.
        waitUntilSent(t.connectPauseMs);
        ui_.wait(t.connectPauseMs);
        watcher_->setAwaitingIdentity(true);
        watcher_->sendIdentifyRequest();
        // The identity is looked for more often than once a second so that connecting does not
        // idle once it has arrived; the limit stays (polls + 1) seconds. A link that drops ends
        // the wait at once, and so does a boot loader's reply to LinkWord or IdentifyRequest:
        // that unit will never identify itself.
        const int limit = (t.identityPolls + 1) * t.identityPollMs;
        qx::WaitResponsive(
            ui_,
            [&] {
                return !watcher_->isAwaitingIdentity() || !linkUp() ||
                       connection_->bootLoaderReplies() != bootRepliesBefore;
            },
            limit, std::max(1, std::min(10, t.identityPollMs)));
        if (watcher_->isAwaitingIdentity() && linkUp())
        {
            // A unit left in its boot loader by an interrupted update (or one that never says
            // who it is): it waits for its firmware, and the idle tick offers it. Only a unit
            // that answered as a boot loader is updated without being asked to enter it.
            watcher_->setCompatible(false);
            if (connection_->bootLoaderReplies() != bootRepliesBefore)
            {
                unitInBootLoader = true;
                LogStatus("connect: the unit answers as a boot loader");
                watcher_->setAwaitingIdentity(false);
                lp::Set(lp::App(qx::AppId::usbActive), 1);
                Status("connected to unit");
                connecting_ = false;
                return;
            }
            watcher_->setIdentityTimedOut(true);
            LogStatus("connect: no identity from the unit");
            Status("connected to unit");
            return; // connecting stays set; the idle tick offers the firmware update
        }
        identified = !watcher_->isAwaitingIdentity();
        if (identified)
            unitInBootLoader = false;
    }
    if (!linkUp() || !identified)
    {
        deviceMissing = true;
        connecting_ = false;
        return;
    }
    if (watcher_->isCompatible())
    {
        const int answer = askDirection();
        lp::Set(lp::App(qx::AppId::confirmchangelistenmode), 0);
        if (watcher_->lockState() != DeviceCommWatcher::kSlaved)
            synchronise(answer);
        connected_ = true;
        XMessage added(qx::kDeviceAdded);
        PostMessage(&added);
    }
    else
        Status("connected to unit"); // out of date: the firmware offer follows
    lp::Set(lp::App(qx::AppId::usbActive), 1);
    connecting_ = false;
}

int DeviceLink::askDirection()
{
    qx::DialogRequest r;
    r.title = kConnectTitle;
    switch (watcher_->lockState())
    {
    case DeviceCommWatcher::kLockedOut:
    {
        r.kind = qx::DialogKind::OkCancel;
        r.text = "A locked out Unit has been connected.\r\n\r\n"
                 "The unit's settings can be viewed, but changes will be ignored (except for mutes).\r\n"
                 "Upload unit's data to GUI?";
        r.buttons = {"Yes", "No"};
        r.templateName = kUploadTemplate;
        return ui_.showDialog(r);
    }
    case DeviceCommWatcher::kSlaved:
    {
        r.kind = qx::DialogKind::Message;
        r.text = "A Slaved Unit has been connected.\r\n\r\n"
                 "The unit's settings can not be viewed and even the changes will be ignored. \r\n\r\n"
                 "To connect, enter Master mode in the device and restart the application. \r\n\r\n";
        r.buttons = {"Ok"};
        r.templateName = "Dialogs\\QuitDialog.txt";
        const int result = ui_.showDialog(r);
        if (result == qx::kDialogYes)
            ui_.requestQuit();
        return result;
    }
    default:
    {
        r.kind = qx::DialogKind::YesNoCancel;
        r.text = "A Unit has been connected.\r\n\r\n"
                 "Choose which direction to synchronize data.";
        if (lp::Value(lp::App(qx::AppId::documentDirty)) != 0)
            r.text += XString("\r\n\r\n") + kUnsavedChangesWarning;
        if (syncReview)
            r.text += syncReview();
        if (syncReviewDetails)
            r.details = syncReviewDetails();
        r.buttons = {"", "", "Quit"};
        r.templateName = kUploadTemplate;
        return ui_.showDialog(r);
    }
    }
}

void DeviceLink::synchronise(int answer)
{
    const auto& t = qx::linkTiming();
    if (answer == qx::kDialogYes || answer == qx::kDialogNo)
    {
        if (answer == qx::kDialogYes)
            for (int i = 0; i < GetOutputChannelCount(); ++i)
                if (XParamGroup* out = GetOutputChannel(i))
                    if (XParam* delay = out->FindParamByName("xoverDelayTime"))
                        delay->ResetToDefault();
        watcher_->registerParams(true);
        ui_.wait(t.registerPauseMs);
        watcher_->sendModeWord(0);
        if (scope_.compareMemory || (answer == qx::kDialogYes && uploadSwapsInCompareMemory()))
            readCompareMemory();
        if (scope_.presetList)
            ui_.runModalProgress(*presetReader_);
        if (answer == qx::kDialogYes)
        {
            syncReading = true;
            readAll();
        }
        else if (guardBulkWrite("Editor to unit"))
        {
            watcher_->queryParam(lp::App(qx::AppId::GlobalDirty));
            sendAll();
        }
        else
        {
            LogStatus("connect: nothing was sent to the unit (no snapshot of its settings could be kept)");
            Status("nothing was sent to the unit");
        }
    }
    else if (answer == qx::kDialogCancel)
    {
        ui_.requestQuit();
    }
}

void DeviceLink::readCompareMemory()
{
    const uint32_t before = watcher_->compareTransfersFinished();
    runOffGui([this] { watcher_->sendPresetDataRequest(0); });
    // The memory is complete once its last value is in; the old fixed pause is the limit for a
    // unit that does not answer (or not completely).
    qx::WaitResponsive(
        ui_, [&] { return watcher_->compareTransfersFinished() != before || !linkUp(); },
        qx::linkTiming().afterCompareRequestMs, 1);
}

bool DeviceLink::uploadSwapsInCompareMemory()
{
    // The end of the read-everything swaps the edit and compare states when the unit listens
    // to its compare memory (listen mode 0) with unsaved changes; ask the unit for both.
    XParam* listen = lp::App(qx::AppId::ListenMode);
    XParam* dirty = lp::App(qx::AppId::GlobalDirty);
    if (listen == nullptr || dirty == nullptr)
        return true;
    const int32_t listenId = watcher_->wireIdOf(listen);
    const int32_t dirtyId = watcher_->wireIdOf(dirty);
    const uint32_t listenBefore = watcher_->valuesReceived(listenId);
    const uint32_t dirtyBefore = watcher_->valuesReceived(dirtyId);
    watcher_->queryParam(listen);
    watcher_->queryParam(dirty);
    const bool answered = qx::WaitResponsive(
        ui_,
        [&] {
            return !linkUp() || (watcher_->valuesReceived(listenId) != listenBefore &&
                                 watcher_->valuesReceived(dirtyId) != dirtyBefore);
        },
        qx::linkTiming().afterCompareRequestMs, 1);
    if (!answered || !linkUp())
        return true; // without the answers the memory is read, as it always was
    return listen->GetValue() == 0 && dirty->GetValue() != 0;
}

bool DeviceLink::waitUntilSettled(int limitMs)
{
    // Pipes that are being opened, or are open but still settling, are waited for until they
    // have settled; the open attempt has the scan's settle time.
    const auto& t = qx::linkTiming();
    const auto start = std::chrono::steady_clock::now();
    return qx::WaitResponsive(
        ui_,
        [&] {
            return manager_.movesPackets() ||
                   (!manager_.isOpen() && !manager_.isOpening() &&
                    std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(limitMs));
        },
        limitMs + std::max(0, t.openSettleMs) + std::max(0, t.scanSettleMs), 1);
}

bool DeviceLink::waitUntilSent(int limitMs)
{
    return qx::WaitResponsive(
        ui_, [this] { return manager_.pendingCount() == 0 || !linkUp(); }, limitMs, 1);
}

// --- bulk transfers ------------------------------------------------------------------------

void DeviceLink::sendAll()
{
    if (!watcher_ || sending_.exchange(true))
        return;
    if (XParam* listen = lp::App(qx::AppId::ListenMode))
    {
        const bool tracking = listen->IsTrackingChanges();
        listen->TrackChanges(false);
        listen->SetValueRaw(1, true);
        listen->TrackChanges(tracking);
    }
    if (sendThread)
        sendThread->WaitForEnd();
    sendThread = std::make_unique<XThread>("SendAllParamsCmd", 3);
    if (sendThread->Start([this] {
            bulkSend();
            sending_ = false;
        }) != X_OK)
        sending_ = false;
}

bool DeviceLink::waitForSendAll(int timeoutMs)
{
    return qx::WaitResponsive(
        ui_, [this] { return !sending_.load(); }, timeoutMs, 5);
}

void DeviceLink::bulkSend()
{
    const auto& t = qx::linkTiming();
    Status("sending data to device...");
    watcher_->setReady(false);
    ui_.setBusy(true);
    lp::Set(lp::App(qx::AppId::displayloading), 1);

    watcher_->sendBulkMarker(true);
    const int32_t startCount = manager_.pendingCount();
    for (const auto& [wireId, param] : watcher_->mainMapEntries())
    {
        if (qx::wire::IsNeverSentWireId(wireId))
            continue;
        watcher_->sendParam(param, wireId);
        XSleep(uint32_t(t.bulkSpacingMs));
    }
    // Packets queued before the link dropped are never written: the drain also ends then. It
    // looks once per worker pass, so it ends with the pass that wrote the last packet.
    qx::SleepUntil(
        [&] {
            const int32_t pending = manager_.pendingCount();
            return pending < startCount || pending == 0 || !linkUp();
        },
        -1, std::max(1, std::min(t.drainPollMs, t.passMs)));

    watcher_->sendBulkMarker(false);
    watcher_->queryParam(lp::App(qx::AppId::CurrentPreset));
    watcher_->setReady(true);
    Status("connected to Qorvex");
    lp::Set(lp::App(qx::AppId::confirmchangelistenmode), 1);
    if (lp::Value(lp::App(qx::AppId::ListenMode), 1) == 0)
        lp::Notify(lp::App(qx::AppId::ListenMode), PN_VALUE_CHANGED, watcher_.get());
    ui_.setBusy(false);
    lp::Set(lp::App(qx::AppId::displayloading), 0);
}

void DeviceLink::readAll()
{
    if (!watcher_)
        return;
    // The unit answers every request with a whole dump, and the dumps follow each other: the
    // first one's end, taken a pause after its last packet, would land inside the second, cut
    // its count short and leave it running with its values on the wrong wire ids for good. A
    // request made meanwhile waits for the running transfer to end (the one that ends it
    // starts it, or this one when it ended just now).
    if (watcher_->isReceivingAll())
    {
        readAllAgain = true;
        if (watcher_->isReceivingAll() || !readAllAgain.exchange(false))
            return;
    }
    ui_.setBusy(true);
    lp::Set(lp::App(qx::AppId::displayloading), 1);
    readAllIncomplete = false;
    readAllStarted = Now();
    watcher_->startReadAll();
}

void DeviceLink::finishReadAll()
{
    finishOneReadAll();
    if (readAllAgain.exchange(false) && linkUp())
        readAll();
}

void DeviceLink::finishOneReadAll()
{
    watcher_->finishReadAll();
    ui_.setBusy(false);
    lp::Set(lp::App(qx::AppId::displayloading), 0);
    const bool wasSync = syncReading.exchange(false);
    const bool afterStore = storeReading.exchange(false);
    if (quietReading.exchange(false))
    {
        ++readAllFinished;
        return;
    }
    if (lp::Value(lp::App(qx::AppId::CheckSendGetAllIsFromRecall)) == 1)
    {
        CopyCompare(false);
        lp::Set(lp::App(qx::AppId::CheckSendGetAllIsFromRecall), 0);
        // The read-back of a store brings the settings just stored, the editor's own.
        if (!afterStore)
            announceReplaced(Replaced::Recall);
    }
    else
    {
        if (wasSync)
            announceReplaced(Replaced::SyncFromUnit);
        lp::Set(lp::App(qx::AppId::confirmchangelistenmode), 1);
        if (lp::Value(lp::App(qx::AppId::ListenMode), 1) == 0)
            lp::Notify(lp::App(qx::AppId::ListenMode), PN_VALUE_CHANGED, watcher_.get());
    }
    ++readAllFinished;
    XMessage added(qx::kDeviceAdded);
    PostMessage(&added);
}

bool DeviceLink::readUnitSettings()
{
    QX_ASSERT_THREAD(Gui);
    if (!watcher_ || !linkUp() || watcher_->isReceivingAll())
        return false;
    const int32_t before = readAllFinished.load();
    // Before the first synchronisation nothing is registered: the unit's values would have no
    // parameter to go to. Registering starts the idle pass's count afresh, so that edits made
    // before it do not count as pending and keep the unit's values out; the pass itself must not
    // run (the user has not chosen a direction yet): it starts again with the synchronisation.
    const bool registerForRead = !watcher_->isRegistered();
    if (registerForRead)
    {
        watcher_->registerParams(true);
        watcher_->stopIdleTimer();
    }
    quietReading = true;
    readAll();
    // A unit that stops sending ends the transfer after its stall time; the limit is only for
    // a receive thread that never runs.
    const bool ended = qx::WaitResponsive(
        ui_, [&] { return readAllFinished.load() != before || !linkUp(); }, 60000, 5);
    quietReading = false;
    if (registerForRead)
        watcher_->forgetRegistered();
    return ended && readAllFinished.load() != before && !readAllIncomplete.load();
}

void DeviceLink::endStalledReadAll()
{
    // The unit stopped sending: finish as usual so the editor leaves its busy state, but say so.
    LogStatus("read-everything: no data for a while, transfer incomplete");
    readAllIncomplete = true;
    finishOneReadAll();
    readAllIncomplete = true;
    Status("receiving data incomplete");
    if (readAllAgain.exchange(false) && linkUp())
        readAll();
}

// --- idle tick -----------------------------------------------------------------------------

void DeviceLink::idleTick()
{
    QX_ASSERT_THREAD(Gui);
    if (inTick || watchdogHolds > 0 || !watcher_ || shutDown)
        return;
    inTick = true;
    // The pipes of a unit just found are open for the driver's settle time before the worker
    // moves packets and says the link is alive: meanwhile the unit is neither back nor gone, so
    // one tick never both posts a connect and runs the disconnect handling.
    const bool settling = manager_.isSettling();
    if (linkUp() && !settling)
    {
        if (deviceMissing)
        {
            deviceMissing = false;
            connected_ = false;
            connecting_ = true;
            postTask(kConnectTask);
        }
        // The identity is judged once a connect has asked for it and heard the answer: a unit
        // that has just come back is only being connected (posted above, or still running),
        // and its compatible flag is still the one the disconnect handling left.
        const bool identityKnown = !connecting_ && !connectPosted && !watcher_->isAwaitingIdentity();
        if ((firstCheckPending && identityKnown) || watcher_->identityTimedOut())
        {
            firstCheckPending = false;
            watcher_->setIdentityTimedOut(false);
            if (!watcher_->isCompatible() && linkUp())
                postTask(kFirmwareTask);
        }
        const uint32_t now = Now();
        if (now - lastDirtyCheck > uint32_t(qx::linkTiming().presetDirtyCheckMs))
        {
            lastDirtyCheck = now;
            updatePresetDirty();
        }
        if (watcher_->isReceivingAll())
        {
            const uint32_t last = std::max(watcher_->lastTransferActivity(), readAllStarted.load());
            if (Now() - last > uint32_t(qx::linkTiming().transferStallMs))
                endStalledReadAll();
        }
    }
    if (!manager_.linkAlive() && !settling)
    {
        decayMeters();
        if (!deviceMissing)
        {
            deviceMissing = true;
            disconnectHandling();
        }
    }
    inTick = false;
}

void DeviceLink::postTask(uint32_t what)
{
    bool& posted = what == kConnectTask ? connectPosted : firmwarePosted;
    if (posted)
        return;
    XMessage task(what);
    posted = !XFailed(PostMessage(&task));
}

void DeviceLink::runTask(uint32_t what)
{
    (what == kConnectTask ? connectPosted : firmwarePosted) = false;
    if (shutDown || !watcher_)
        return;
    if (what == kConnectTask)
    {
        // The unit may have gone again, or a connect may have run meanwhile.
        if (connecting_ && !connected_ && watchdogHolds == 0)
            beginConnect();
        return;
    }
    if (!watcher_->isCompatible() && linkUp() && watchdogHolds == 0)
    {
        manager_.setAutoReconnect(false);
        if (firmwarePrompt)
            firmwarePrompt();
        manager_.setAutoReconnect(true);
    }
}

void DeviceLink::updatePresetDirty()
{
    const qx::UnitDisplayImage& display = watcher_->display();
    const bool lit = !display.isBackground(185, 2) || !display.isBackground(185, 3);
    XParam* dirty = lp::App(qx::AppId::presetDirty);
    if (dirty != nullptr && dirty->GetValue() != (lit ? 1.0 : 0.0))
        dirty->SetValue(lit ? 1 : 0, true);
}

void DeviceLink::decayMeters()
{
    for (const char* input : {"InputA", "InputB"})
        if (XABGroup* group = qx::FindInputChannel(input))
            StepMeter(group->FindParam(qx::InputId::inputMeter), -0.5);
    for (int i = 1; i <= 6; ++i)
    {
        StepMeter(qx::FindOutputParam(i, qx::OutputId::gainReduction), 0.5);
        StepMeter(qx::FindOutputParam(i, qx::OutputId::outputMeter), -0.5);
    }
    if (XParam* load = lp::App(qx::AppId::DSPLoad))
        if (load->GetValue() != load->GetDefault())
            load->ResetToDefault();
}

void DeviceLink::disconnectHandling()
{
    PresetsManager::instance().resetAll();
    // No preset is locked any more: the regions' controls unlock, and everything that shows
    // the current preset looks at the emptied list.
    RegionsManager::Instance().ApplyPresetLock();
    ui_.presetListChanged();
    lp::Notify(lp::App(qx::AppId::CurrentPreset), PN_VALUE_CHANGED);
    watcher_->display().clearUnitArea();
    ui_.displayUpdated();
    // A transfer cut off by the unplug would leave the editor busy for good.
    syncReading = false;
    storeReading = false;
    readAllAgain = false;
    if (watcher_->isReceivingAll())
    {
        readAllIncomplete = true;
        watcher_->finishReadAll();
        ui_.setBusy(false);
        lp::Set(lp::App(qx::AppId::displayloading), 0);
        lp::Set(lp::App(qx::AppId::CheckSendGetAllIsFromRecall), 0);
    }
    if (watcher_->isCompareExpected() || watcher_->isCompareReceiving())
        watcher_->endCompareTransfer();
    watcher_->unregisterParams();
    // Edits made from now on wait for the next synchronisation: the idle pass would send them
    // to a unit plugged in before the user has chosen a direction.
    watcher_->stopIdleTimer();
    firstCheckPending = true;
    connected_ = false;
    if (XParam* ms = lp::App(qx::AppId::MSState))
        ms->ResetToDefault();
    lp::Set(lp::App(qx::AppId::usbActive), 0);
    lp::Set(lp::App(qx::AppId::rs232Active), 0);
    Status("no connection...");
}

// --- listen mode and slave mode ------------------------------------------------------------

void DeviceLink::switchListenMode(int value)
{
    XParam* listen = lp::App(qx::AppId::ListenMode);
    if (listen == nullptr || !watcher_)
        return;
    listen->BeginEdit();
    listen->SetValue(value, true);
    listen->EndEdit();
    // The change must reach the unit before it is asked for its answer.
    watcher_->sendParam(listen, watcher_->wireIdOf(listen));
    ListenModeMananger manager(*watcher_, *connection_);
    ui_.runModalProgress(manager);
}

void DeviceLink::setListenModeAfterStore()
{
    QX_ASSERT_THREAD(Gui);
    storeSwitching = true;
    lp::SetQuiet(lp::App(qx::AppId::ListenMode), 0);
    storeSwitching = false;
}

void DeviceLink::listenModeChanged(int32_t code)
{
    if (!IsChange(code))
        return;
    if (lp::Value(lp::App(qx::AppId::confirmchangelistenmode)) == 1 &&
        lp::Value(lp::App(qx::AppId::GlobalDirty)) != 0 &&
        lp::Value(lp::App(qx::AppId::CheckSendGetAllIsFromRecall)) != 1 && watcher_)
    {
        swapping = true;
        const bool wasReady = watcher_->isReady();
        const double linking = lp::Value(lp::App(qx::AppId::enableChannelLinking), 1);
        watcher_->setReady(false);
        lp::Set(lp::App(qx::AppId::enableChannelLinking), 0);
        qx::SwapCompareState(watcher_.get());
        lp::Set(lp::App(qx::AppId::enableChannelLinking), linking);
        watcher_->setReady(wasReady);
        swapping = false;
        if (!storeSwitching)
            announceReplaced(Replaced::ListenSwap);
    }
    lp::Set(lp::App(qx::AppId::compareeditdisplaybutton), lp::Value(lp::App(qx::AppId::ListenMode)));
}

void DeviceLink::slaveModeChanged(int32_t code)
{
    if (!IsChange(code) || slaveTask || !linkUp() || shutDown)
        return;
    if (lp::Value(lp::App(qx::AppId::MasterSlaveMode)) != 1 || lp::Value(lp::App(qx::AppId::RS232OrContacts)) != 1)
        return;
    // Shown, not waited for: the notification returns at once, and the window goes when its
    // task has ended and told us so.
    slaveTask = std::make_unique<MasterSlaveGuiThread>(*connection_);
    slaveThread = std::make_unique<XThread>(slaveTask->title(), slaveTask->threadPriority());
    ui_.showProgress(*slaveTask);
    const XStatus started = slaveThread->Start([this] {
        slaveTask->run();
        XMessage ended(kSlaveWindowEnded);
        PostMessage(&ended);
    });
    if (started != X_OK)
        endSlaveWindow();
}

void DeviceLink::endSlaveWindow()
{
    if (!slaveTask)
        return;
    slaveTask->cancel();
    slaveThread->WaitForEnd(); // it has posted its end, or ends at once when cancelled
    ui_.hideProgress(*slaveTask);
    slaveThread.reset();
    slaveTask.reset();
}

void DeviceLink::ParamChanged(int32_t code, XParam*, int32_t key)
{
    if (key == kListenKey)
        listenModeChanged(code);
    else if (key == kSlaveKey)
        slaveModeChanged(code);
}

// --- application messages --------------------------------------------------------------------

void DeviceLink::MessageReceived(XMessage* message)
{
    PresetsManager& presets = PresetsManager::instance();
    switch (message->what)
    {
    case qx::kDeviceAdded:
        ui_.refreshWindows();
        if (linkUp() && watcher_ && watcher_->isRecallPending() && recallResumer)
            recallResumer();
        return;
    case qx::kRecallConfirmed:
        if (recallConfirmer)
            recallConfirmer(message);
        return;
    case qx::kStateReplaced:
        if (stateReplaced)
            stateReplaced(Replaced(message->FindInt32("reason")));
        return;
    case qx::appmsg::kPresetStored:
    {
        // Only a preset of the list, and only while the unit can hear the questions.
        const int32_t n = message->FindInt32("presetNum");
        if (linkUp() && n >= 1 && n <= presets.count())
        {
            watcher_->sendPresetInfoRequest(n);
            watcher_->sendPresetFlagsRequest(n);
        }
        return;
    }
    case qx::appmsg::kPresetInfo:
    {
        const int32_t n = message->FindInt32("presetNum");
        if (linkUp() && n >= 1 && n <= presets.count())
        {
            presets.setInfo(n, message->FindInt32("presetConfig"), message->FindString("presetName"));
            ui_.presetListChanged();
            lp::Set(lp::App(qx::AppId::CheckSendGetAllIsFromRecall), 1);
            // A PresetInfo nobody asked for through a handler is the store's chain (the
            // request above): its read-everything reads back what was stored.
            storeReading = true;
            readAll();
        }
        return;
    }
    case qx::appmsg::kPresetFlags:
        if (presets.setFlags(message->FindInt32("presetNum"), message->FindInt32("presetFlags")))
        {
            RegionsManager::Instance().ApplyPresetLock();
            ui_.presetListChanged();
            lp::Notify(lp::App(qx::AppId::currentPresetLockMode), PN_STATE_CHANGED);
        }
        return;
    case qx::appmsg::kDisplayUpdated:
        watcher_->displayUpdateTaken();
        ui_.displayUpdated();
        return;
    case kSlaveWindowEnded: endSlaveWindow(); return;
    case kConnectTask:
    case kFirmwareTask: runTask(message->what); return;
    default: XHandler::MessageReceived(message);
    }
}

void DeviceLink::announceReplaced(Replaced why)
{
    if (qx::IsThread(qx::ThreadKind::Gui) && !qx::IsThread(qx::ThreadKind::Receive))
    {
        if (stateReplaced)
            stateReplaced(why);
        return;
    }
    XMessage replaced(qx::kStateReplaced);
    replaced.AddInt32("reason", int32_t(why));
    PostMessage(&replaced);
}

// --- shutdown ------------------------------------------------------------------------------

void DeviceLink::shutdown()
{
    if (shutDown)
        return;
    shutDown = true;
    endSlaveWindow();
    if (sendThread)
        sendThread->WaitForEnd();
    if (watcher_)
    {
        watcher_->shutdown();
        // The last LinkWord must leave before the pipes close: the pause ends once it has been
        // written (one worker pass after the queue emptied).
        if (waitUntilSent(qx::linkTiming().shutdownPauseMs) && linkUp())
            ui_.wait(qx::linkTiming().passMs);
    }
    if (connection_)
    {
        // The receive thread must not bring the link back while it is being taken down.
        manager_.setAutoReconnect(false);
        manager_.stop();
        connection_->stopThread();
    }
}
