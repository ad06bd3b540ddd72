#pragma once
// One connection to the unit for one subcommand: the application's loop, the USB manager on
// the chosen device directory and the editor's DeviceSession, started as the editor starts its
// link, with the synchronisation answered for the subcommand. Refuses units the subcommand
// cannot work with (none, silent, slaved, out of date, locked out for changes) with a one-line
// CommandError.

#include "Commands.h"
#include "TerminalDeviceUI.h"

#include "device/control/UnitLock.h"
#include "device/sync/DeviceLink.h"

#include <functional>
#include <memory>

class DeviceCommWatcher;
class DeviceSession;
class UsbDeviceManager;
class XLooper;
class XParam;

namespace qx::ctl {

class UnitSession
{
public:
    enum class Access
    {
        Identify, // any unit that answers
        Read,     // settings and presets are read
        Write,    // the unit's settings or memory change
        Firmware, // the boot loader; out-of-date units welcome
    };

    /** What a command about the unit's settings alone needs: neither the preset list nor (unless
        the upload swaps it in) the compare memory. */
    static constexpr DeviceLink::SyncScope kSettingsOnly{false, false};

    /** Connects and synchronises: with FromUnit the model holds the unit's settings when this
        returns, with ToUnit the unit holds the model's. `firmwareFolder` holds the firmware images. */
    UnitSession(Context& ctx, TerminalDeviceUI::Direction direction, Access access,
                const XString& firmwareFolder = XString());
    /** The same, with the first synchronisation going only as far as `scope`. */
    UnitSession(Context& ctx, TerminalDeviceUI::Direction direction, Access access, DeviceLink::SyncScope scope);
    ~UnitSession();
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    DeviceSession& device() { return *session_; }
    DeviceLink& link();
    DeviceCommWatcher& watcher();
    UsbDeviceManager& manager() { return *manager_; }
    /** The unit's device folder. */
    const XString& devicePath() const { return devicePath_; }

    /** Keeps the loop and the idle tick turning until `done` or `ms` pass. */
    bool pumpUntil(const std::function<bool()>& done, int ms);
    /** Waits until the idle pass has sent every local change and nothing waits to be sent. */
    void drain();
    /** Waits for the read-everything transfer after `before` finished ones; CommandError when it
        does not finish or ends incomplete. */
    void waitForReadAll(int32_t before, const XString& what);
    /** Reads everything from the unit again (the check after a change). */
    void readBack(const XString& what);
    /** CommandError unless the unit takes changes (a locked-out unit takes output mutes only). */
    void requireChangesAccepted(XParam* param = nullptr);

    /** Longest wait of one transfer, scaled with the link's timing. */
    static int transferLimitMs();

private:
    UnitSession(Context& ctx, TerminalDeviceUI::Direction direction, Access access, const XString& firmwareFolder,
                DeviceLink::SyncScope scope);
    void open(TerminalDeviceUI::Direction direction, Access access, const XString& firmwareFolder,
              DeviceLink::SyncScope scope);
    /** The device folder of the unit to work with (--unit, or the only one there is). */
    XString chooseUnit(const XString& dir) const;
    void close();

    Context& ctx_;
    std::unique_ptr<UsbDeviceManager> manager_;
    XLooper* looper_ = nullptr;
    std::unique_ptr<DeviceSession> session_;
    XString devicePath_;
    qx::control::UnitLock unitLock;
    bool ticking = false;
};

} // namespace qx::ctl
