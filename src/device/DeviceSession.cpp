/*
 * Ties the device link, boot loader and commands into blocking calls for one controlling thread.
 * Operations start work on the link and then wait, through the UI, for counters or outcomes that
 * the link and the application's loop update. A wait that ends proves nothing by itself, since a
 * lost link ends it too, so results are checked again afterwards. Preset files written by the save
 * and firmware commands go through writePreset().
 */
#include "device/DeviceSession.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/sync/LinkParams.h"
#include "device/usb/UsbDeviceManager.h"
#include "documents/XParamDoc.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"

namespace lp = qx::linkparams;

DeviceSession::DeviceSession(qx::IDeviceUI& ui, Options options)
    : DeviceSession(ui, std::move(options), UsbDeviceManager::instance())
{
}

DeviceSession::DeviceSession(qx::IDeviceUI& ui, Options options, UsbDeviceManager& manager)
    : ui_(ui), options_(std::move(options)), link_(std::make_unique<DeviceLink>(ui, manager)),
      bootLoader_(std::make_unique<UsbBootLoader>(manager))
{
    // The commands built below refer to the link, the context and each other, so the order
    // matters: the context precedes the hardware commands, and the store command precedes the
    // recall command that takes it.
    hardwareContext = std::make_unique<qx::HardwareContext>(
        qx::HardwareContext{*link_, *bootLoader_, images_, options_.systemFolder, options_.firmwareFolder});
    hardware = qx::MakeHardwareCommands(*hardwareContext);
    store_ = std::make_unique<QX1StoreCmd>(*link_);
    recall_ = std::make_unique<QX1RecallCmd>(*link_, *store_);
    // The lambda looks up the writer on each call, so one set after construction still takes
    // effect.
    saveAll = std::make_unique<QX1SaveAllUserPresetCmd>(*link_, [this](const XString& p) { return writePreset(p); });
    erase = std::make_unique<EraseFlashUserPresetsCmd>(*link_);
    link_->setFirmwarePrompt([this] { firmwarePrompt(); });
}

DeviceSession::~DeviceSession()
{
    // Shutdown comes first because the link's callbacks use this session. The commands outlive the
    // link here, so their destructors must not touch it.
    link_->shutdown();
    // The link's threads are gone: nothing calls back into the commands any more.
    link_.reset();
}

void DeviceSession::start(XLooper& applicationLooper)
{
    PresetsManager::instance().ensureEntries();
    link_->startUp(applicationLooper);
}

XStatus DeviceSession::writePreset(const XString& path)
{
    if (writer_)
        return writer_(path);
    // Built on the first call without a custom writer and then reused; groups that appear later
    // are not added.
    if (!document_)
    {
        document_ = std::make_unique<XParamDoc>();
        for (int i = 0; i < GetInputChannelCount(); ++i)
            document_->AddGroup(GetInputChannel(i));
        for (int i = 0; i < GetOutputChannelCount(); ++i)
            document_->AddGroup(GetOutputChannel(i));
        if (qx::GlobalParamGroups* groups = qx::GlobalParamGroups::Current())
            document_->AddGroup(&groups->Preset());
    }
    return document_->WriteFile(path);
}

bool DeviceSession::upload(int timeoutMs)
{
    if (!link_->linkUp() || !link_->watcher().isRegistered())
        return false;
    // Taken before the request so that a quick finish still counts. With 4 finished reads before,
    // success needs a count of at least 5; a link lost at 4 ends the wait but returns false.
    const int32_t before = link_->readAllFinishedCount();
    link_->readAll();
    const bool done = qx::WaitResponsive(
        ui_, [&] { return link_->readAllFinishedCount() > before || !link_->linkUp(); }, timeoutMs, 5);
    return done && link_->readAllFinishedCount() > before && !link_->lastReadAllIncomplete();
}

bool DeviceSession::download(int timeoutMs)
{
    if (!link_->linkUp() || !link_->watcher().isRegistered())
        return false;
    link_->sendAll();
    // The link is checked again because it may have dropped while the send was awaited.
    return link_->waitForSendAll(timeoutMs) && link_->linkUp();
}

QX1RecallCmd::Outcome DeviceSession::recall(int32_t presetNum, int timeoutMs)
{
    const int32_t before = link_->readAllFinishedCount();
    const QX1RecallCmd::Outcome first = recall_->run(presetNum);
    // Only these three outcomes can still develop or need confirming; any other is final and
    // returned without waiting.
    if (first != QX1RecallCmd::Outcome::NoAnswer && first != QX1RecallCmd::Outcome::WaitingForStore &&
        first != QX1RecallCmd::Outcome::Recalled)
        return first;
    // The unit's answer (and, after a store, the resumed recall) arrive through the
    // application's loop.
    qx::WaitResponsive(
        ui_,
        [&] {
            const auto o = recall_->lastOutcome();
            // NoAnswer and WaitingForStore keep the wait going until the timeout. Recalled ends it
            // only once a new read has finished and no bulk receive is in progress.
            return !link_->linkUp() || o == QX1RecallCmd::Outcome::EmptyPreset ||
                   o == QX1RecallCmd::Outcome::ConfigurationRefused || o == QX1RecallCmd::Outcome::Cancelled ||
                   (o == QX1RecallCmd::Outcome::Recalled && link_->readAllFinishedCount() > before &&
                    !link_->watcher().isReceivingAll());
        },
        timeoutMs, 5);
    // The wait's own result is not used: after a timeout the last outcome still tells what
    // happened, and a Recalled one must pass the check below.
    const QX1RecallCmd::Outcome outcome = recall_->lastOutcome();
    if (outcome != QX1RecallCmd::Outcome::Recalled)
        return outcome;
    // Recalled only when the unit says so: its settings were read back completely and it
    // reports the preset as its current one.
    XParam* current = lp::App(qx::AppId::CurrentPreset);
    // For example, asking for preset 12 while the unit reports 11 gives Unconfirmed, even after a
    // complete read.
    const bool confirmed = link_->linkUp() && link_->readAllFinishedCount() > before &&
                           !link_->lastReadAllIncomplete() && current != nullptr &&
                           int32_t(current->GetValue()) == presetNum;
    return confirmed ? outcome : QX1RecallCmd::Outcome::Unconfirmed;
}

bool DeviceSession::saveAllUserPresets(const XString& folder) { return saveAll->run(folder); }

std::map<XString, qx::HardwareCommand*> DeviceSession::commandMap() const
{
    std::map<XString, qx::HardwareCommand*> map;
    // The pointers are borrowed from the session's list and must not outlive it. If two commands
    // shared a name, the later one would win.
    for (const auto& c : hardware)
        map[c->name] = c.get();
    return map;
}

qx::HardwareCommand* DeviceSession::hardwareCommand(const XString& name) const
{
    for (const auto& c : hardware)
        if (c->name == name)
            return c.get();
    // An unknown name gives null, so callers must check.
    return nullptr;
}

bool DeviceSession::updateFirmware(XString* error)
{
    return qx::RunFirmwareUpdate(
        *hardwareContext, commandMap(), [this](const XString& p) { return writePreset(p); }, error);
}

bool DeviceSession::firmwarePrompt()
{
    // Also runs as the link's firmware prompt callback, set in the constructor.
    return qx::RunFirmwarePrompt(
        *hardwareContext, commandMap(), [this](const XString& p) { return writePreset(p); },
        options_.applicationFolder);
}
