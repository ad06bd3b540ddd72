#pragma once
// The link's state machine as the user sees it: connecting and identifying the unit, the
// questions about a locked-out, slaved or out-of-date unit, the first synchronisation in either
// direction, the bulk send ("SendAllParamsCmd") and read-everything, the idle-tick watchdog,
// the disconnect handling, listen mode and slave mode, and shutdown.
//
// Threads:
//  - GUI thread: startUp, connect, beginConnect, idleTick, the application messages and the
//    parameter notifications (the link is a handler of the application's looper);
//  - the "SendAllParamsCmd" thread runs the bulk send;
//  - the link's receive thread finishes a read-everything transfer.
// Waits on the GUI thread go through IDeviceUI::wait, which keeps the GUI responsive.

#include "device/DeviceUI.h"
#include "runtime/XHandler.h"
#include "runtime/XTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class DeviceCommWatcher;
class HVRPCUSBConnection;
class MasterSlaveGuiThread;
class PresetReceiveThread;
class UsbDeviceManager;
class XLooper;
class XMessage;
class XThread;

namespace qx {

/** Application message posted when connecting or a read-everything transfer finished. */
constexpr uint32_t kDeviceAdded = XFourCC("dvAd");
/** Application message posted when the unit confirmed the preset a recall asked about. */
constexpr uint32_t kRecallConfirmed = XFourCC("cPrf");
/** Posted to the link itself when the unit's settings replaced the editor's ("reason"). */
constexpr uint32_t kStateReplaced = XFourCC("stRp");

} // namespace qx

class DeviceLink : public XHandler
{
public:
    /** How far the first synchronisation goes besides the transfer the user chose. The editor
        takes all of it; a command-line tool only what its command needs. */
    struct SyncScope
    {
        /** The unit's compare memory (PresetDataRequest 0). When false it is still read for
            an upload that will swap it into the edit state (the unit listens to its compare
            memory and has unsaved changes), so the uploaded settings stay right. */
        bool compareMemory = true;
        bool presetList = true; // names and flags of the 80 presets
    };

    /** Added to the synchronisation question while the editor holds unsaved changes. */
    static constexpr const char* kUnsavedChangesWarning = "Unit to editor replaces your unsaved changes.";

    /** Works on the process-wide USB manager unless given another one. */
    explicit DeviceLink(qx::IDeviceUI& ui);
    DeviceLink(qx::IDeviceUI& ui, UsbDeviceManager& manager);
    ~DeviceLink() override;

    /** The link part of start-up, on the GUI thread after the parameter tree exists: initialise
        the manager (auto-reconnect off), reset the configuration, create and start the
        connection and the watcher on `appLooper`, connect(), auto-reconnect on, show the
        "USB Connection" dialog when no unit is attached. */
    void startUp(XLooper& appLooper);
    /** The connect procedure (GUI thread). */
    void connect();
    /** connected off, connecting on; connect() when the pipes are open. */
    void beginConnect();
    /** Starts the bulk send to the unit on its "SendAllParamsCmd" thread. */
    void sendAll();
    /** Asks the unit for every parameter; the transfer finishes on the receive thread. Asked
        while one runs, it asks again once that one has finished (never two at once). */
    void readAll();
    /** The idle tick: the link watchdog. Called by the application's Pulse (GUI thread). It
        never waits: connecting to a unit that came back and the firmware offer are posted to
        the link and run after the tick has returned. */
    void idleTick();
    /** Switches listen mode on the user's request and waits for the unit's answer in the
        "Switching DSP Memories " window. */
    void switchListenMode(int value);
    /** After a store: listen mode 0, quietly, as the store sets it. The edit and compare swap
        this may cause, and the read-everything of the store's chain that follows, bring back
        the settings the editor had: neither replaces what the user edited. GUI thread. */
    void setListenModeAfterStore();
    /** LinkWord 0, pause, stop the manager, end the receive thread. */
    void shutdown();
    /** True while the "Device is in Slave Mode" window is up. GUI thread. */
    bool isSlaveWindowShown() const { return slaveTask != nullptr; }

    // --- state -------------------------------------------------------------------------------
    bool isConnected() const { return connected_.load(); }
    bool isConnecting() const { return connecting_.load(); }
    bool isDeviceMissing() const { return deviceMissing.load(); }
    bool isFirstCheckPending() const { return firstCheckPending.load(); }
    /** The unit connected last is waiting in its boot loader for its firmware: it answered as
        a boot loader (or an update left it there). Cleared when a unit identifies itself. */
    bool isUnitInBootLoader() const { return unitInBootLoader.load(); }
    void setUnitInBootLoader(bool on) { unitInBootLoader.store(on); }
    /** The pipes are open. */
    bool linkUp() const;
    /** A bulk send is running. */
    bool isSending() const { return sending_.load(); }
    /** Waits (through the UI) until no bulk send runs; false on time-out. */
    bool waitForSendAll(int timeoutMs);
    /** True while listen mode swaps the live and compare settings. */
    bool isListenSwapInProgress() const { return swapping.load(); }
    /** True when the last read-everything transfer ended because the unit stopped sending. */
    bool lastReadAllIncomplete() const { return readAllIncomplete.load(); }
    /** Read-everything transfers finished (complete or not) since construction. */
    int32_t readAllFinishedCount() const { return readAllFinished.load(); }

    DeviceCommWatcher& watcher() { return *watcher_; }
    HVRPCUSBConnection& connection() { return *connection_; }
    UsbDeviceManager& manager() { return manager_; }
    qx::IDeviceUI& ui() { return ui_; }
    PresetReceiveThread& presetReader() { return *presetReader_; }

    // --- hooks for the presets and firmware parts --------------------------------------------
    /** Runs the firmware offer when the unit's identity is out of date (idle tick). */
    void setFirmwarePrompt(std::function<void()> prompt) { firmwarePrompt = std::move(prompt); }
    /** Resumes a recall that waited for a store ("dvAd" with recall pending). */
    void setRecallResumer(std::function<void()> resume) { recallResumer = std::move(resume); }
    /** Handles "cPrf". */
    void setRecallConfirmer(std::function<void(XMessage*)> confirm) { recallConfirmer = std::move(confirm); }

    /** Why the settings the editor shows were replaced by others. */
    enum class Replaced : int32_t
    {
        SyncFromUnit = 1, // the first synchronisation took the unit's settings
        Recall = 2,       // a preset was recalled and read back
        ListenSwap = 3,   // listen mode swapped the edit and compare settings
    };
    /** Told on the GUI thread whenever the editor's settings were replaced (the edit history
        no longer fits them). */
    void setStateReplacedHandler(std::function<void(Replaced)> handler) { stateReplaced = std::move(handler); }
    /** Told on the GUI thread once start-up has connected (or found no unit) and cleared
        "QX1\documentDirty", before the "USB Connection" dialog: the settings are the program's
        own, not the user's edits. */
    void setStartUpSettledHandler(std::function<void()> handler) { startUpSettled = std::move(handler); }
    /** Asked on the GUI thread before a write that replaces many of the unit's values ("Editor to
        unit" of the first synchronisation, a recall, a firmware update); false when the write
        must not go ahead (no snapshot could be kept and the user did not agree). */
    void setBulkWriteGuard(std::function<bool(const XString& cause)> guard) { bulkWriteGuard = std::move(guard); }
    /** The guard's answer; true without a guard. GUI thread. */
    bool guardBulkWrite(const XString& cause) { return !bulkWriteGuard || bulkWriteGuard(cause); }
    /** Reads every parameter from the unit and waits (responsively) until the transfer ends,
        without what finishing an upload does besides: no listen-mode swap, no "dvAd", no
        replaced settings. Before the first synchronisation the parameters are registered for
        the read only. True when complete. GUI thread. */
    bool readUnitSettings();
    /** Called before the first synchronisation's question to a normal unit; its text is added
        to the question (how the unit's settings differ from the editor's). GUI thread. */
    void setSyncReview(std::function<XString()> review) { syncReview = std::move(review); }
    /** Called after the review: the text of the question's "Details…" button (empty: none). */
    void setSyncReviewDetails(std::function<XString()> details) { syncReviewDetails = std::move(details); }
    /** Set before connecting. */
    void setSyncScope(SyncScope scope) { scope_ = scope; }
    const SyncScope& syncScope() const { return scope_; }

    /** While held, the idle tick leaves the link alone (a firmware update or the connect
        procedure owns it). Nestable; GUI thread. */
    void holdWatchdog(bool on) { watchdogHolds += on ? 1 : -1; }

    /** Runs `work` on a helper thread while the GUI thread waits responsively (for watcher
        senders that pause between their messages). */
    void runOffGui(const std::function<void()>& work);

    // XHandler
    void MessageReceived(XMessage* message) override;
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    void synchronise(int answer);
    void readCompareMemory();
    bool uploadSwapsInCompareMemory();
    // The waits of connecting that end on an event rather than after a fixed time.
    bool waitUntilSettled(int limitMs);
    bool waitUntilSent(int limitMs);
    int askDirection();
    void bulkSend();
    void finishReadAll();
    void finishOneReadAll(); // finishReadAll without starting the one asked for meanwhile
    void endStalledReadAll();
    void disconnectHandling();
    void decayMeters();
    void updatePresetDirty();
    void listenModeChanged(int32_t code);
    void slaveModeChanged(int32_t code);
    void endSlaveWindow();
    /** Posts a task message to the link, once until it has run. */
    void postTask(uint32_t what);
    void runTask(uint32_t what);
    void watchLinkParams();
    /** Tells the state-replaced handler, from any thread (posted unless on the GUI thread). */
    void announceReplaced(Replaced why);
    void unwatchLinkParams();

    qx::IDeviceUI& ui_;
    UsbDeviceManager& manager_;
    XLooper* appLooper_ = nullptr;
    std::unique_ptr<HVRPCUSBConnection> connection_;
    std::unique_ptr<DeviceCommWatcher> watcher_;
    std::unique_ptr<PresetReceiveThread> presetReader_;
    std::unique_ptr<XThread> sendThread;

    std::atomic<bool> connected_{false};
    std::atomic<bool> connecting_{false};
    std::atomic<bool> deviceMissing{false};
    std::atomic<bool> firstCheckPending{true};
    std::atomic<bool> unitInBootLoader{false};
    std::atomic<bool> sending_{false};
    std::atomic<bool> swapping{false};
    std::atomic<bool> readAllIncomplete{false};
    std::atomic<bool> syncReading{false};    // the read-everything of the first synchronisation
    std::atomic<bool> storeReading{false};   // the read-everything that follows a store
    std::atomic<bool> storeSwitching{false}; // the listen-mode switch of a store (set on the GUI thread)
    std::atomic<bool> quietReading{false};   // readUnitSettings
    std::atomic<int32_t> readAllFinished{0};
    std::atomic<uint32_t> readAllStarted{0};
    std::atomic<bool> readAllAgain{false}; // asked for while one ran: started when it finishes
    bool inTick = false;
    bool connectPosted = false;
    bool firmwarePosted = false;
    int watchdogHolds = 0;
    // The "Device is in Slave Mode" window: its task runs on its own thread while the GUI goes on.
    std::unique_ptr<MasterSlaveGuiThread> slaveTask;
    std::unique_ptr<XThread> slaveThread;
    uint32_t lastDirtyCheck = 0;
    bool watching = false;
    bool shutDown = false;
    SyncScope scope_;

    std::function<void()> firmwarePrompt;
    std::function<void()> recallResumer;
    std::function<void(XMessage*)> recallConfirmer;
    std::function<void(Replaced)> stateReplaced;
    std::function<void()> startUpSettled;
    std::function<bool(const XString&)> bulkWriteGuard;
    std::function<XString()> syncReview;
    std::function<XString()> syncReviewDetails;
};
