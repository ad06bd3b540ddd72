#pragma once
// The editor's one dispatcher: knows every message exchanged with the unit, maps wire ids to
// parameter objects (the edit state in the main map, the compare state in the compare map),
// sends local changes to the unit from a 100 ms idle pass and applies the unit's values to the
// parameters without sending them back.
//
// Threads:
//  - incoming packets are handled on the connection's receive thread;
//  - the idle pass runs on the looper the watcher is attached to (the application's loop);
//  - senders may be called from any thread (they only post to the transmit port); the ones
//    documented as waiting block their caller for that wait;
//  - registerParams / unregisterParams on the main thread (the maps are guarded all the same).

#include "device/dispatch/HVRPCDispatcher.h"
#include "device/dispatch/IReceivePresetHandler.h"
#include "device/dispatch/WireIds.h"
#include "runtime/DelayedSteps.h"
#include "runtime/XHandler.h"
#include "runtime/XTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

class HVRPCConnection;
class XParam;
class XParamGroup;

namespace qx {
class UnitDisplayImage;
}

class DeviceCommWatcher : public XHandler, public HVRPCDispatcher
{
public:
    /** Timer id of the repeating idle pass. */
    static constexpr int32_t kIdleTimerId = int32_t(XFourCC("idle"));
    /** The idle pass holds off while this many packets wait for transmission. */
    static constexpr int32_t kPendingHoldOff = 5;
    /** Identity code of firmware the editor works with. */
    static constexpr uint32_t kCompatibleCode = 0x42010501u;
    /** A read-everything transfer ends after more dump records than this. */
    static constexpr int32_t kDumpRecordsLast = 572;
    /** A compare transfer ends after more compare values than this. */
    static constexpr int32_t kCompareValuesLast = 498;

    enum LockState : int32_t
    {
        kUnlocked = 0,
        kLockedOut = 1,
        kSlaved = 2,
    };

    /** Draws DisplayBlocks into `display`, or into the process-wide picture when null. Binds
        itself to `connection` (may be null) once wholly built, unless `bindNow` is false: then
        bind() does it, after the owner has set the handlers the receive thread calls. */
    explicit DeviceCommWatcher(HVRPCConnection* connection, qx::UnitDisplayImage* display = nullptr,
                               bool bindNow = true);
    ~DeviceCommWatcher() override;

    // --- registration ------------------------------------------------------------------------
    /** ready off; optionally starts the idle pass (the watcher must be attached to a looper);
        fills the maps from the live and compare groups and watches every registered parameter
        (watch key = wire id); registered and ready on. Calling it again re-registers. */
    void registerParams(bool startIdleTimer);
    /** Stops watching, empties the registered list; compatible, registered and awaiting
        identity off. The maps keep their entries. */
    void unregisterParams();
    /** LinkWord 0, unregisterParams, idle pass stopped (the application's shutdown). */
    void shutdown();
    /** Stops the repeating idle pass. */
    void stopIdleTimer();

    /** Map look-ups; null when the wire id has no parameter. */
    XParam* mainParam(int32_t wireId) const;
    XParam* compareParam(int32_t wireId) const;
    /** Wire id of a main-map parameter, or -1. */
    int32_t wireIdOf(XParam* param) const;
    /** The main map in ascending wire id (the bulk send walks it). */
    XList<std::pair<int32_t, XParam*>> mainMapEntries() const;
    /** Parameters currently watched for the link. */
    size_t registeredCount() const;
    /** `param` changed locally since the idle pass last ran: its change has not gone out yet. */
    bool hasPendingChange(const XParam* param) const;

    // --- the idle pass -----------------------------------------------------------------------
    /** Sends ParamValue for every parameter changed since the last pass (see the class notes);
        does nothing while kPendingHoldOff or more packets wait. Runs on the watcher's looper.
        A value that already went out at once (below) and has not changed since is not sent
        again. */
    void idlePass();
    /** Edits on the wire at once: a local change of a registered parameter that has nothing
        waiting (not changed since the last pass, not sent by it) is sent when it is made, on
        the thread that made it, and reaches the unit on the worker's next pass. Changes that
        follow before the next pass wait for it and are merged there, so a parameter goes out
        at most once per pass plus the first. Nothing goes out at once while the watcher is not
        ready (transfers, bulk sends), before the idle pass has started, for a never-sent wire
        id, or while kPendingHoldOff or more packets wait: the idle pass sends those as before. */
    uint32_t valuesSentAtOnce() const { return sentAtOnce_.load(); }
    /** Where the idle pass reads the pending-transmit count; by default the connection's own
        (HVRPCConnection::pendingCount). */
    void setPendingCountSource(std::function<int32_t()> source);

    // --- senders (group 0) -------------------------------------------------------------------
    void sendIdentifyRequest();
    void sendLinkWord();
    /** ParamValue for `param` under `wireId`: int32 for types 1, 2, 1000 and 1001 (truncated
        toward zero), float32 otherwise; flags 0x04 for parameter flag 0x80, 0x08 for 0x40. */
    void sendParam(XParam* param, int32_t wireId);
    void sendParamQuery(int32_t wireId);
    /** ParamQuery with the parameter's main-map wire id (0 when it is not registered). */
    void queryParam(XParam* param);
    /** How many values the unit has sent for a wire id (ParamValue), each counted once it
        has been applied: an answer that repeats the value already set changes no
        parameter, and this still tells that it came. */
    uint32_t valuesReceived(int32_t wireId) const;
    /** `reply`, when given, receives the unit's next packet (which is dispatched as well). */
    void sendReadAllParams(HVMsgBuf* reply = nullptr);
    /** LinkWord 0, RecallPreset, then ModeWord 0 after modeWordDelayMs. Blocks for that wait. */
    void sendRecallPreset(int32_t presetNum);
    void sendStorePreset(int32_t userPresetNum);
    void sendEnterBootLoader();
    /** 1 before reading back user presets after a firmware update, 0 otherwise. */
    void sendModeWord(uint32_t mode);
    void sendPresetInfoRequest(int32_t presetNum);
    void sendPresetFlagsRequest(int32_t presetNum);
    /** flags: 0x04 locked, 0x08 hidden. */
    void sendSetPresetFlags(int32_t presetNum, uint32_t flags);
    void sendEraseUserPresets();
    /** "QX1\confirmchangelistenmode" = 0, PresetDataRequest, then ModeWord 0 once the unit's
        answer is complete (a compare transfer finished) or the link is gone, at the latest
        after modeWordDelayMs. Blocks for that wait. */
    void sendPresetDataRequest(int32_t presetNum);
    void sendBulkMarker(bool start);

    // --- read-everything ---------------------------------------------------------------------
    /** The watcher's part of starting a read-everything transfer: "QX1\enableChannelLinking" 0,
        ready off, receiving all on, status "receiving data...", running wire id -1,
        ReadAllParams sent with a reply buffer. */
    void startReadAll();
    /** The watcher's part of finishing one: "QX1\enableChannelLinking" 1, running wire id -1,
        ready on, receiving all off, status "connected to unit". */
    void finishReadAll();
    /** Replace what happens when the unit asks to be read (ReadAllRequest, after its LinkWord
        and ModeWord) and when a dump completes. Defaults: startReadAll / finishReadAll. Set
        before the link runs. */
    void setReadAllStarter(std::function<void()> starter);
    void setReadAllFinisher(std::function<void()> finisher);
    /** Parameter-host time of the last ParamDump or CompareValue (0 before any). */
    uint32_t lastTransferActivity() const { return lastTransferActivity_.load(); }

    // --- compare transfers (DeviceCommCompare.cpp) ------------------------------------------
    /** The editor asked for stored preset values (PresetDataRequest): CompareValues are taken
        from now until the transfer ends. Outside such a transfer a CompareValue is ignored and
        counted: it neither stops sending nor touches the compare state. */
    void expectCompareTransfer();
    bool isCompareExpected() const { return compareExpected.load(); }
    /** Ends the running or expected compare transfer without the preset handler's
        onAllReceived (given up, time limit, link lost): compare receiving off, counter 0,
        running wire id -1, "QX1\enableChannelLinking" 1, ready on. */
    void endCompareTransfer();
    /** Ends a compare transfer after transferStallMs without a value (one that never began
        only lapses); true when a running one ended incomplete. Runs with the idle pass. */
    bool endStalledCompareTransfer();
    /** CompareValues that arrived outside a compare transfer (and were ignored). */
    uint32_t strayCompareValues() const { return strayCompareValues_.load(); }

    // --- flags ---------------------------------------------------------------------------------
    bool isCompatible() const { return compatible_.load(); }
    void setCompatible(bool on) { compatible_.store(on); }
    int32_t lockState() const { return lockState_.load(); }
    void setLockState(int32_t state) { lockState_.store(state); }
    /** What the unit said in its last Identity: the code and the state text ("", "L" or "S").
        0 and "" before the first; unregistration leaves them (the compatible flag is the
        judgement, these are the record). */
    uint32_t identityCode() const { return identityCode_.load(); }
    XString identityState() const;
    bool isRegistered() const { return registered_.load(); }
    /** Undoes registerParams(false) for a read of the unit's settings before the first
        synchronisation: the parameters are no longer watched; the unit's judgement (compatible,
        identity) stays. GUI thread. */
    void forgetRegistered()
    {
        clearRegistered();
        registered_ = false;
    }
    bool isAwaitingIdentity() const { return awaitingIdentity.load(); }
    void setAwaitingIdentity(bool on) { awaitingIdentity.store(on); }
    bool isReady() const { return ready_.load(); }
    void setReady(bool on) { ready_.store(on); }
    bool isReceivingAll() const { return receivingAll.load(); }
    void setReceivingAll(bool on) { receivingAll.store(on); }
    bool isRecallPending() const { return recallPending.load(); }
    void setRecallPending(bool on) { recallPending.store(on); }
    bool identityTimedOut() const { return identityTimedOut_.load(); }
    void setIdentityTimedOut(bool on) { identityTimedOut_.store(on); }
    bool isCompareReceiving() const { return compareReceiving.load(); }
    /** Compare transfers finished (their last value applied) since construction. */
    uint32_t compareTransfersFinished() const { return compareFinished.load(); }
    /** PresetStored answers received since construction (any thread). */
    uint32_t presetsStored() const { return presetsStored_.load(); }
    void setCompareReceiving(bool on) { compareReceiving.store(on); }
    IReceivePresetHandler* presetHandler() const { return presetHandler_.load(); }
    void setPresetHandler(IReceivePresetHandler* handler) { presetHandler_.store(handler); }

    /** The running wire id of a parameter dump: -1 starts a new transfer. */
    int32_t runningWireId() const { return runningWireId_.load(); }
    void setRunningWireId(int32_t wireId) { runningWireId_.store(wireId); }
    int32_t dumpCounter() const { return dumpCounter_.load(); }
    int32_t compareCounter() const { return compareCounter_.load(); }
    void setCompareCounter(int32_t n) { compareCounter_.store(n); }
    bool slaveLinkActive() const { return slaveActive.load(); }

    /** The application object: receives "lcdu", "stor", "pInf" and "prfg". Null drops them. */
    void setApplicationHandler(XHandler* handler) { appHandler.store(handler); }
    /** Whether a complete display picture posts "lcdu" (default yes). It is posted only when
        the picture changed, kDisplayPostSpacingMs after the last at the earliest, and not
        while the last one is still unhandled. */
    void setPostDisplayUpdates(bool on) { postDisplayUpdates.store(on); }
    /** The application has handled the last "lcdu": the next changed picture posts again
        (any thread). Without it a new one goes out kDisplayPostHoldMs after the last. */
    void displayUpdateTaken() { displayPostOutstanding.store(false); }
    static constexpr uint32_t kDisplayPostSpacingMs = 40;
    static constexpr uint32_t kDisplayPostHoldMs = 100;
    qx::UnitDisplayImage& display() { return display_; }

    // --- HVRPCDispatcher / XHandler ----------------------------------------------------------
    void handle(uint8_t group, uint8_t id, HVMsgBuf& payload, void* extra) override;
    void TimerFired(int32_t timerId) override;
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    /** Value changes are taken on the thread that made them (see valuesSentAtOnce); the rest
        goes the usual way. */
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;

private:
    struct RawValue
    {
        int32_t wireId = 0;
        uint32_t raw = 0;
        uint8_t flags = 0;
    };
    /** A ParamValue as it travels: wire id, kind, value bits, flags. */
    struct WireValue
    {
        int32_t wireId = 0;
        uint8_t kind = 0;
        uint32_t bits = 0;
        uint8_t flags = 0;
        bool operator==(const WireValue&) const = default;
    };
    static WireValue wireValue(XParam* param, int32_t wireId);
    void sendWireValue(const WireValue& v);
    int32_t pendingPackets();
    /** A local change of `param` (any thread): sent at once when nothing waits for it. */
    void sendAtOnce(XParam* param);
    /** The idle pass took over: what went out at once is forgotten; what the pass sent waits
        for the next one. */
    void startWindow(XList<XParam*>&& sentByPass);

    // incoming (DeviceCommHandlers.cpp)
    void onIdentity(HVMsgBuf& in);
    void onDisplayBlock(HVMsgBuf& in);
    void onParamValue(HVMsgBuf& in);
    void onParamDump(HVMsgBuf& in);
    void onReadAllRequest();
    void onPresetStored(HVMsgBuf& in);
    void onPresetInfo(HVMsgBuf& in);
    void onPresetFlags(HVMsgBuf& in);
    void onSlaveLinkState(HVMsgBuf& in);
    void onCompareValue(HVMsgBuf& in);
    bool acceptCompareValue();
    void applyValue(XParam* param, const RawValue& value);
    void expireSlaveLink();
    /** The unit's values are being read (everything, or the compare state). */
    bool isReadingFromUnit() const;
    /** `param` was edited during such a read and the idle pass has not sent it yet. */
    bool hasUnsentEdit(const XParam* param) const;
    void post(XMessage& message);

    // registration helpers
    void addEntry(int32_t wireId, XParam* live, XParamGroup* compareGroup, int32_t id);
    void clearRegistered();
    void collectChanged(XParamGroup* group, qx::wire::Section section, int32_t channel);
    void sendSimple(uint8_t id);
    void sendUInt8(uint8_t id, uint8_t value);
    void sendUInt32(uint8_t id, uint32_t value);

    qx::UnitDisplayImage& display_;
    std::atomic<bool> postDisplayUpdates{true};
    std::atomic<uint32_t> postedDisplayRevision{0};
    std::atomic<bool> displayPostOutstanding{false};
    std::atomic<uint32_t> displayPostedAt{0};
    static constexpr int32_t kCountedWireIds = 576;
    std::array<std::atomic<uint32_t>, kCountedWireIds> valuesReceived_{};

    mutable std::mutex mapMutex;
    XList<XParam*> registered_list_;
    std::map<int32_t, XParam*> mainMap;
    std::map<int32_t, XParam*> compareMap;
    std::unordered_map<XParam*, int32_t> wireIdByParam;

    std::atomic<bool> compatible_{false};
    std::atomic<int32_t> lockState_{kUnlocked};
    std::atomic<uint32_t> identityCode_{0};
    mutable std::mutex identityMutex;
    XString identityState_;
    std::atomic<bool> registered_{false};
    std::atomic<bool> awaitingIdentity{false};
    std::atomic<bool> ready_{true};
    std::atomic<bool> receivingAll{false};
    std::atomic<bool> recallPending{false};
    std::atomic<bool> identityTimedOut_{false};
    std::atomic<IReceivePresetHandler*> presetHandler_{nullptr};
    std::atomic<bool> compareReceiving{false};
    std::atomic<uint32_t> compareFinished{0};
    std::atomic<uint32_t> presetsStored_{0};

    std::atomic<int32_t> runningWireId_{-1};
    std::atomic<int32_t> dumpCounter_{0};
    std::atomic<int32_t> compareCounter_{0};
    std::atomic<bool> slaveActive{false};
    std::atomic<uint32_t> slaveStamp{0};
    std::atomic<uint32_t> lastTransferActivity_{0};
    std::atomic<bool> compareExpected{false};
    std::atomic<uint32_t> compareActivity{0}; // request or last value of the compare transfer
    std::atomic<uint32_t> strayCompareValues_{0};

    std::atomic<XHandler*> appHandler{nullptr};
    std::mutex pendingCountMutex;
    std::function<int32_t()> pendingCount_;
    std::function<void()> readAllStarter;
    std::function<void()> readAllFinisher;
    /** The protocol's fixed pauses after a packet from the unit (before answering a read
        request, before a finished transfer makes the link ready): what follows them runs here,
        so the receive thread goes on applying values meanwhile. */
    qx::DelayedSteps afterPause{"LinkPauses"};

    // idle pass state (the watcher's looper; registerParams sets the start)
    std::atomic<bool> idleStarted{false};
    std::atomic<uint32_t> lastPass{0};
    XList<XParam*> changed_;
    XList<XParam*> sentByPass_;
    // Since the last pass: values sent at once, and parameters that wait for the next pass.
    std::mutex atOnceMutex;
    std::unordered_map<XParam*, WireValue> sentAtOnceSincePass;
    std::unordered_map<XParam*, bool> waitForPass;
    std::atomic<uint32_t> sentAtOnce_{0};
};
