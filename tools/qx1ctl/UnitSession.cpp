/*
 * Brings up the link to one unit for a subcommand, keeps it turning while the command works, and
 * takes it down again. Construction runs open(), which picks the device folder, takes the unit
 * lock, builds manager, looper and session in that order, starts the session and then checks the
 * unit against the requested access and direction. Later waits go through pumpUntil(), during
 * which the pump installed by open() turns the looper and ticks the session. Refusals and timeouts
 * surface as CommandError, and close() undoes whatever part of open() had been reached.
 */
#include "UnitSession.h"

#include "ParamModel.h"

#include "device/DeviceSession.h"
#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/sync/DeviceLink.h"
#include "device/usb/UsbDeviceManager.h"
#include "params/XParam.h"
#include "platform/DeviceDirectory.h"
#include "runtime/XLooper.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace qx::ctl {

UnitSession::UnitSession(Context& ctx, TerminalDeviceUI::Direction direction, Access access,
                         const XString& firmwareFolder)
    : UnitSession(ctx, direction, access, firmwareFolder, DeviceLink::SyncScope{})
{
}

UnitSession::UnitSession(Context& ctx, TerminalDeviceUI::Direction direction, Access access,
                         DeviceLink::SyncScope scope)
    : UnitSession(ctx, direction, access, XString(), scope)
{
}

// Both public constructors delegate here, so cleanup after a failure stands in one place. open()
// can throw at many points, so close() has to cope with a half-built object.
UnitSession::UnitSession(Context& ctx, TerminalDeviceUI::Direction direction, Access access,
                         const XString& firmwareFolder, DeviceLink::SyncScope scope)
    : ctx_(ctx)
{
    // Set before open(), because the first synchronisation already takes place while open() runs.
    ctx_.ui.setDirection(direction);
    try
    {
        open(direction, access, firmwareFolder, scope);
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws.
        close();
        throw;
    }
}

UnitSession::~UnitSession() { close(); }

// Users go before what they use: the session holds a reference to the manager, so it is reset
// first, and the unit lock is given up only after both are gone. Running it on an object that
// open() left half built is fine, since missing parts are skipped.
void UnitSession::close()
{
    // Cleared first, so that a pump turn during shutdown() still serves the looper but no longer
    // ticks a session being taken down.
    ticking = false;
    // The hooks capture this, and the UI belongs to the context, which outlives this object.
    ctx_.ui.setLinkingHooks({});
    if (session_)
    {
        session_->shutdown();
        session_.reset();
    }
    manager_.reset();
    unitLock.release();
    if (looper_ != nullptr)
        looper_->Quit();
    // The pump uses looper_ without testing it, so nothing may wait on the UI between this line
    // and the removal of the pump.
    looper_ = nullptr;
    ctx_.ui.setPump(nullptr);
}

DeviceLink& UnitSession::link() { return session_->link(); }

// Like link(), dereferences session_ untested: valid from its creation in open() until close().
DeviceCommWatcher& UnitSession::watcher() { return session_->link().watcher(); }

// Six stall times, but at least two seconds: a stall of 200 ms gives 1200 and so 2000, one of 500
// ms gives 3000.
int UnitSession::transferLimitMs() { return std::max(2000, qx::linkTiming().transferStallMs * 6); }

XString UnitSession::chooseUnit(const XString& dir) const
{
    const XList<XString> units = qx::discoverDevices(dir);
    if (units.empty())
        throw CommandError("no unit found in " + dir);
    XString names;
    for (const XString& path : units)
        names += (names.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
    const XString& wanted = ctx_.inv.global.unit;
    // Without --unit a choice is made only when there is nothing to choose from; with several
    // units the command stops and lists their names.
    if (wanted.empty())
    {
        if (units.size() > 1)
            throw CommandError("several units in " + dir + " (" + names + "): choose one with --unit NAME");
        return units.front();
    }
    // The name must equal the last component of the device path exactly; a part of the name does
    // not match.
    for (const XString& path : units)
        if (std::filesystem::path(path).filename() == wanted)
            return path;
    throw CommandError("no unit named " + wanted + " in " + dir + " (units: " + names + ")");
}

void UnitSession::open(TerminalDeviceUI::Direction direction, Access access, const XString& firmwareFolder,
                       DeviceLink::SyncScope scope)
{
    const XString dir = ctx_.deviceDir();
    devicePath_ = chooseUnit(dir);
    // A unit another program holds would not identify itself to us: say who holds it.
    qx::control::UnitLock::Holder holder;
    XString lockError;
    // Only a failure that leaves lockError empty is taken as another program holding the unit.
    // When lockError is filled, open() carries on to the connection.
    if (!unitLock.acquire(devicePath_, "qx1ctl", holder, lockError, 500) && lockError.empty())
        throw CommandError(qx::control::UnitLock::inUseMessage(devicePath_, holder));

    manager_ = std::make_unique<UsbDeviceManager>();
    manager_->setDeviceDirectory(dir);
    // Another unit in the directory is left alone.
    manager_->setUnitName(std::filesystem::path(devicePath_).filename().string());
    looper_ = new XLooper("Application");
    looper_->StartupInit();
    // Installed before the session exists, hence the test of session_; ticks begin only once
    // ticking is set, just ahead of start().
    ctx_.ui.setPump([this] {
        looper_->ProcessMessages(false);
        if (ticking && session_)
            session_->tick();
    });

    DeviceSession::Options options;
    options.applicationFolder = std::filesystem::current_path().string();
    options.firmwareFolder = firmwareFolder;
    session_ = std::make_unique<DeviceSession>(ctx_.ui, options, *manager_);
    // Has to precede start(), since it limits the first synchronisation.
    session_->link().setSyncScope(scope);
    session_->setPresetWriter([this](const XString& path) { return ctx_.model.document().WriteFile(path); });
    LinkingHooks hooks;
    hooks.presetLoading = [this] { return ctx_.model.document().IsLoading(); };
    hooks.listenSwap = [this] { return session_ && session_->link().isListenSwapInProgress(); };
    // Does nothing while the link is down, and skips parameters for which the watcher gives a
    // negative wire id.
    hooks.sendToUnit = [this](XParam* param) {
        if (!session_ || param == nullptr || !session_->linkUp())
            return;
        DeviceCommWatcher& w = session_->link().watcher();
        const int32_t wireId = w.wireIdOf(param);
        if (wireId >= 0)
            w.sendParam(param, wireId);
    };
    ctx_.ui.setLinkingHooks(std::move(hooks));
    ticking = true;
    ctx_.out.info("connecting to " + devicePath_ + " ...");
    session_->start(*looper_);

    // start() reports nothing here, so its outcome is read from the link state.
    if (!session_->linkUp())
        throw CommandError("cannot open the unit at " + devicePath_);
    DeviceCommWatcher& w = watcher();
    // Tested ahead of the identity checks, which would turn away the very units a firmware update
    // is meant to revive. Returning here also skips the transfers below.
    if (access == Access::Firmware && (link().isUnitInBootLoader() || w.identityTimedOut()))
    {
        // Left there by an interrupted update (or silent, as the editor judges a unit whose
        // identity timed out): the update can run on it all the same.
        ctx_.out.info(link().isUnitInBootLoader() ? "the unit is waiting in its boot loader for its firmware"
                                                  : "the unit did not identify itself: it is taken to wait for "
                                                    "its firmware");
        return;
    }
    if (w.isAwaitingIdentity() || w.identityTimedOut())
        throw CommandError("the unit at " + devicePath_ + " did not identify itself");
    // Leaves before the lock and compatibility checks, so a slaved or out-of-date unit can still
    // be identified.
    if (access == Access::Identify)
        return;
    if (w.lockState() == DeviceCommWatcher::kSlaved)
        throw CommandError("the unit is slaved: its settings can be neither viewed nor changed; "
                           "switch it to Master mode on the unit");
    if (!w.isCompatible() && access != Access::Firmware)
        throw CommandError("the unit's firmware is out of date; update it with 'qx1ctl firmware --images DIR'");
    // Called without a parameter, so a locked-out unit is refused for Write access as a whole; the
    // output mute exception counts only in calls that name a parameter.
    if (access == Access::Write)
        requireChangesAccepted();
    if (access != Access::Firmware)
    {
        if (!session_->connected() || !w.isRegistered())
            throw CommandError("the unit did not synchronise with qx1ctl");
        if (ctx_.ui.quitRequests() > 0)
            throw CommandError("the unit refused the connection");
    }
    // Passing 0 accepts a read that already finished during start(): a count of 1 is greater than
    // 0 and the wait ends at once.
    if (direction == TerminalDeviceUI::Direction::FromUnit)
        waitForReadAll(0, "reading the unit's settings");
    else if (direction == TerminalDeviceUI::Direction::ToUnit)
    {
        if (!link().waitForSendAll(transferLimitMs() * 2))
            throw CommandError("sending the settings to the unit did not finish");
        // The send-all being over does not mean the port is empty, so the pending count is awaited
        // too. A lost link also ends this wait, which is why linkUp() is tested once more
        // afterwards.
        if (!pumpUntil([&] { return manager_->pendingCount() == 0 || !session_->linkUp(); }, transferLimitMs()))
            throw CommandError("the unit did not take the settings in time");
        if (!session_->linkUp())
            throw CommandError("the unit went away while taking the settings");
    }
}

bool UnitSession::pumpUntil(const std::function<bool()>& done, int ms)
{
    return qx::WaitResponsive(ctx_.ui, done, ms, 2);
}

// Both waits also end when the link drops; the last check turns that into an error, so a normal
// return means the port emptied with the link still up.
void UnitSession::drain()
{
    // The idle pass sends what changed since it last ran: run now rather than at its next
    // tick; then the transmit port empties. The first changes went out as they were made, and
    // the pass holds off while they wait in the port: it runs once they have gone.
    if (!pumpUntil([&] { return manager_->pendingCount() < DeviceCommWatcher::kPendingHoldOff || !session_->linkUp(); },
                   transferLimitMs()))
        throw CommandError("the unit did not take the changes in time");
    watcher().idlePass();
    if (!pumpUntil([&] { return manager_->pendingCount() == 0 || !session_->linkUp(); }, transferLimitMs()))
        throw CommandError("the unit did not take the changes in time");
    if (!session_->linkUp())
        throw CommandError("the unit went away");
}

// `before` is the count of finished reads the caller has already seen: with 3, the wait lasts
// until the count is 4 or more and the watcher has stopped receiving.
void UnitSession::waitForReadAll(int32_t before, const XString& what)
{
    DeviceLink& l = link();
    const bool done =
        pumpUntil([&] { return !l.linkUp() || (l.readAllFinishedCount() > before && !l.watcher().isReceivingAll()); },
                  transferLimitMs() * 2);
    // Comes before the test of done, because a dropped link makes the wait succeed as well.
    if (!l.linkUp())
        throw CommandError("the unit went away while " + what);
    if (!done)
        throw CommandError("the unit did not finish sending its settings while " + what);
    if (l.lastReadAllIncomplete())
        throw CommandError("the unit stopped sending its settings while " + what);
    // The end of the transfer posts the listen-mode handling (which may swap in the compare
    // memory) to the loop: one more turn so the settings are final before they are used.
    ctx_.ui.wait(0);
}

void UnitSession::readBack(const XString& what)
{
    if (!session_->upload(transferLimitMs() * 2))
    {
        if (!session_->linkUp())
            throw CommandError("the unit went away while " + what);
        throw CommandError("reading the unit's settings back failed while " + what);
    }
}

void UnitSession::requireChangesAccepted(XParam* param)
{
    const int32_t lock = watcher().lockState();
    if (lock == DeviceCommWatcher::kUnlocked)
        return;
    if (lock == DeviceCommWatcher::kLockedOut && param != nullptr)
    {
        // The path must start with "Output" and end in "outputMute" with something before it. For
        // a path of 18 characters the comparison starts at 8, as the ending has 10. Case counts in
        // both tests.
        const XString& path = param->GetPath();
        const XString mute = "outputMute";
        if (path.size() > mute.size() && path.compare(path.size() - mute.size(), mute.size(), mute) == 0 &&
            path.rfind("Output", 0) == 0)
            return;
    }
    // Any state other than unlocked and locked out gets the slaved message.
    throw CommandError(lock == DeviceCommWatcher::kLockedOut
                           ? "the unit is locked out: its settings can be viewed, but changes are ignored"
                           : "the unit is slaved: changes are ignored");
}

} // namespace qx::ctl
