/*
 * Keeps the editor's parameters and the unit's in step: registered parameters are mapped to wire
 * IDs, local edits are sent out, and the receive handlers look up here which parameter an incoming
 * value belongs to. An edit has two ways out: DeliverParamChange may send the first one since the
 * last pass at once, and the timer-driven idlePass collects the rest, leaving out what already
 * went. lastPass, ready_ and the two reading flags together decide what counts as unsent.
 * registerParams has to fill the maps before a value can be applied or sent at once. The maps, the
 * at-once bookkeeping and the pending-count source each have their own lock.
 */
#include "device/dispatch/DeviceCommWatcher.h"

#include "device/DeviceUI.h"
#include "device/LinkTiming.h"
#include "device/display/UnitDisplayImage.h"
#include "device/protocol/RpcMessageIds.h"
#include "device/rpc/HVRPCConnection.h"
#include "params/ParamHost.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamTablesHost.h"
#include "runtime/XLooper.h"
#include "runtime/XThread.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using qx::wire::Section;
namespace toUnit = qx::rpc::toUnit;

const char* const kInputNames[qx::wire::kInputChannels] = {"InputA", "InputB"};

XParamGroup* LiveInput(int c) { return qx::FindInputChannel(kInputNames[c]); }
// Wire channels count from 0 but outputs are looked up from 1, so channel 0 is output number 1.
XParamGroup* LiveOutput(int c) { return qx::FindOutputByNumber(c + 1); }

/** Types 1, 2, 1000 and 1001 travel as int32; every other type as float32. */
bool TravelsAsInteger(const XParam* p)
{
    const int32_t type = p->GetType();
    return type == PT_INTEGER || type == PT_SWITCH || type == PT_TIME || type == PT_TEXT;
}

// Converting a double outside the int32 range is undefined in C++, so the value is clamped first:
// 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
int32_t TruncateToInt32(double v)
{
    // NaN fails both range comparisons below and would reach the cast, so it is caught here.
    if (std::isnan(v))
        return 0;
    v = std::trunc(v);
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

// One parameter to register, gathered before the map lock is taken; compare is null where the
// parameter has no counterpart in the compare state.
struct Candidate
{
    int32_t wireId;
    XParam* live;
    XParam* compare;
};

} // namespace

DeviceCommWatcher::DeviceCommWatcher(HVRPCConnection* connection, qx::UnitDisplayImage* display, bool bindNow)
    : XHandler(""), HVRPCDispatcher(connection, false), display_(display != nullptr ? *display : qx::unitDisplayImage())
{
    // Bound only now: a packet delivered while the base part was being built would reach
    // members (the display picture among them) that did not exist yet.
    if (bindNow)
        bind();
}

DeviceCommWatcher::~DeviceCommWatcher()
{
    // No packet may reach a watcher that is coming apart, nor a step after a pause.
    unbind();
    afterPause.stop();
    stopIdleTimer();
    // Takes this object off the watcher list of the parameters still registered, which may outlive
    // it.
    clearRegistered();
}

// --- registration ------------------------------------------------------------------------------

void DeviceCommWatcher::registerParams(bool startIdleTimer)
{
    // Holds back both ways of sending until the maps and subscriptions below are complete.
    ready_ = false;
    if (startIdleTimer)
    {
        // Changes from now on are the idle pass's to send; waiting for its first pass to take
        // the time would lose an edit made in between.
        lastPass = GetParamHost().Now();
        // Set here so that the first idlePass keeps the start time above instead of replacing it
        // with its own.
        idleStarted = true;
        if (XLooper* looper = Looper())
            looper->AddTimer(this, kIdleTimerId, uint32_t(qx::linkTiming().idleIntervalMs));
    }

    // Registering again starts from no subscriptions, so a parameter is not watched twice.
    clearRegistered();

    XList<Candidate> found;
    auto addFrom = [&](XParamGroup* live, XParamGroup* compare, Section section, int32_t channel) {
        if (live == nullptr)
            return;
        for (const ParamRec& rec : live->GetEntries())
        {
            // Parameters that the link does not carry, or that have no wire ID, are left out; a
            // value from the unit for such an ID then finds no parameter and is not applied.
            const qx::wire::Address a{section, channel, rec.id};
            if (rec.param == nullptr || !qx::wire::IsRegistered(a))
                continue;
            const int32_t wireId = qx::wire::Encode(a);
            if (wireId < 0)
                continue;
            found.push_back({wireId, rec.param, compare != nullptr ? compare->FindParam(rec.id) : nullptr});
        }
    };
    if (qx::GlobalParamGroups* globals = qx::GlobalParamGroups::Current())
    {
        addFrom(&globals->App(), nullptr, Section::Global, 0);
        addFrom(&globals->Preset(), &globals->ComparePreset(), Section::Preset, 0);
    }
    for (int c = 0; c < qx::wire::kInputChannels; ++c)
        addFrom(LiveInput(c), GetCompareInputChannel(c), Section::Input, c);
    for (int c = 0; c < qx::wire::kOutputChannels; ++c)
        addFrom(LiveOutput(c), GetCompareOutputChannel(c), Section::Output, c);

    {
        // The three maps are refilled under one lock, so a lookup from the receive thread sees
        // either the old set or the new one, never a half-filled map.
        std::lock_guard lock(mapMutex);
        mainMap.clear();
        compareMap.clear();
        wireIdByParam.clear();
        for (const Candidate& c : found)
        {
            mainMap[c.wireId] = c.live;
            wireIdByParam[c.live] = c.wireId;
            if (c.compare != nullptr)
                compareMap[c.wireId] = c.compare;
            registered_list_.push_back(c.live);
        }
    }
    // Subscribed outside the map lock: a parameter's watcher lock is never taken inside it.
    for (const Candidate& c : found)
        c.live->AddWatcher(this, c.wireId, false);

    // Set last, once the subscriptions stand; sendAtOnce needs both flags.
    registered_ = true;
    ready_ = true;
}

void DeviceCommWatcher::clearRegistered()
{
    // The list is swapped out under the lock and the watchers are removed outside it, because
    // ParamChanged takes the same lock when a parameter notifies. A second call finds an empty
    // list and does nothing.
    XList<XParam*> list;
    {
        std::lock_guard lock(mapMutex);
        list.swap(registered_list_);
    }
    for (XParam* p : list)
        p->RemoveWatcher(this);
}

void DeviceCommWatcher::unregisterParams()
{
    clearRegistered();
    compatible_ = false;
    // From here on sendAtOnce drops a change that still comes in.
    registered_ = false;
    awaitingIdentity = false;
}

void DeviceCommWatcher::stopIdleTimer()
{
    if (XLooper* looper = Looper())
        looper->RemoveTimer(this, kIdleTimerId);
}

void DeviceCommWatcher::shutdown()
{
    // Stopped before anything else: a step still queued could start a read-all, or set ready_
    // again, in the middle of the teardown.
    afterPause.stop();
    sendLinkWord();
    unregisterParams();
    stopIdleTimer();
}

// Null for a wire ID without a registered parameter; the receive handlers then skip the value.
XParam* DeviceCommWatcher::mainParam(int32_t wireId) const
{
    std::lock_guard lock(mapMutex);
    auto it = mainMap.find(wireId);
    return it != mainMap.end() ? it->second : nullptr;
}

XParam* DeviceCommWatcher::compareParam(int32_t wireId) const
{
    std::lock_guard lock(mapMutex);
    auto it = compareMap.find(wireId);
    return it != compareMap.end() ? it->second : nullptr;
}

// Gives -1 for a parameter that is not registered, which callers must test before using the result
// as a wire ID.
int32_t DeviceCommWatcher::wireIdOf(XParam* param) const
{
    std::lock_guard lock(mapMutex);
    auto it = wireIdByParam.find(param);
    return it != wireIdByParam.end() ? it->second : -1;
}

XList<std::pair<int32_t, XParam*>> DeviceCommWatcher::mainMapEntries() const
{
    std::lock_guard lock(mapMutex);
    return XList<std::pair<int32_t, XParam*>>(mainMap.begin(), mainMap.end());
}

size_t DeviceCommWatcher::registeredCount() const
{
    std::lock_guard lock(mapMutex);
    return registered_list_.size();
}

void DeviceCommWatcher::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    (void)key;
    if (code != PN_DESTROYED || param == nullptr)
        return;
    // A parameter going away leaves every map, so no packet is applied to it afterwards.
    std::lock_guard lock(mapMutex);
    std::erase(registered_list_, param);
    std::erase_if(mainMap, [param](const auto& e) { return e.second == param; });
    std::erase_if(compareMap, [param](const auto& e) { return e.second == param; });
    wireIdByParam.erase(param);
}

// --- the idle pass -----------------------------------------------------------------------------

void DeviceCommWatcher::setPendingCountSource(std::function<int32_t()> source)
{
    std::lock_guard lock(pendingCountMutex);
    pendingCount_ = std::move(source);
}

void DeviceCommWatcher::TimerFired(int32_t timerId)
{
    if (timerId == kIdleTimerId)
    {
        // Goes before the pass on purpose: ending a stalled transfer sets ready_ again, so the
        // edits held during it can leave in this same tick.
        endStalledCompareTransfer();
        idlePass();
    }
}

int32_t DeviceCommWatcher::pendingPackets()
{
    std::function<int32_t()> source;
    {
        // Set from the GUI thread while a pass runs on the watcher's looper.
        std::lock_guard lock(pendingCountMutex);
        // Copied so that the function runs without the lock; it may then take its time, or be
        // replaced meanwhile, without blocking setPendingCountSource.
        source = pendingCount_;
    }
    if (source)
        return source();
    if (HVRPCConnection* c = connection())
        return c->pendingCount();
    return 0;
}

// Value changes are dealt with right here in the notifying call; other codes, such as a
// parameter's destruction, take XHandler's usual delivery.
void DeviceCommWatcher::DeliverParamChange(int32_t code, XParam* param, int32_t key)
{
    if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
    {
        if (IsAlive() && param != nullptr)
            sendAtOnce(param);
        return; // ParamChanged has nothing to do for a value change
    }
    XHandler::DeliverParamChange(code, param, key);
}

// Sends at most one early value per parameter between two passes. With edits to 1, 2 and 3 in one
// window, 1 goes at once, 2 is never sent, and the pass sends 3.
void DeviceCommWatcher::sendAtOnce(XParam* param)
{
    // Only what the idle pass would send: a change with its change time recorded since the
    // last pass (a value from the unit, or one swapped in, carries none).
    if (!param->IsTrackingChanges() || !idleStarted.load() || !registered_.load() || !ready_.load() ||
        param->GetLastChangeTime() < lastPass.load())
        return;
    const int32_t wireId = wireIdOf(param);
    if (wireId < 0 || qx::wire::IsNeverSentWireId(wireId))
        return;
    // Held until the value is sent: two threads cannot both send the parameter early, and
    // collectChanged cannot look between the entry being made and the value going out.
    std::lock_guard lock(atOnceMutex);
    if (sentAtOnceSincePass.count(param) != 0)
        return; // a later change: the idle pass sends it when it differs from what went
    // With too many packets queued the parameter is left to the pass, and it stays so for the rest
    // of the window even if the queue drains.
    if (waitForPass.count(param) != 0 || pendingPackets() >= kPendingHoldOff)
    {
        waitForPass.emplace(param, true);
        return;
    }
    const WireValue v = wireValue(param, wireId);
    sentAtOnceSincePass.emplace(param, v);
    sendWireValue(v);
    sentAtOnce_.fetch_add(1);
}

// Opens the window between two passes. A parameter the pass has just sent must wait for the next
// pass, so one that is moved continuously goes out at the rate of the passes; after a pass that
// did not send it, its next edit may go at once again.
void DeviceCommWatcher::startWindow(XList<XParam*>&& sentByPass)
{
    std::lock_guard lock(atOnceMutex);
    sentAtOnceSincePass.clear();
    waitForPass.clear();
    for (XParam* p : sentByPass)
        waitForPass.emplace(p, true);
    // The argument is only a reference to sentByPass_, and nothing has been moved out of it.
    // Without this the list would grow from pass to pass and its parameters would never be sent at
    // once again.
    sentByPass.clear();
}

void DeviceCommWatcher::idlePass()
{
    // Returning before lastPass moves loses nothing: the changes stay pending for a later pass.
    if (pendingPackets() >= kPendingHoldOff)
        return;

    // Taken before collecting, so an edit made while the pass runs is not older than the new
    // lastPass and still counts as pending.
    const uint32_t now = GetParamHost().Now();
    // Without a start time from registerParams, counting begins now and earlier changes are not
    // sent.
    if (!idleStarted)
    {
        lastPass = now;
        idleStarted = true;
    }
    if (!ready_)
    {
        // While the unit's values are being read, edits made meanwhile stay pending and go out
        // once ready again (the values from the unit carry no change time, so they are not sent
        // back). Other holds (a document loading, flag changes) send nothing of theirs.
        if (!isReadingFromUnit())
        {
            // Moving the time on is what discards the changes made during such a hold.
            lastPass = now;
            startWindow({});
        }
        return;
    }
    if (qx::GlobalParamGroups* globals = qx::GlobalParamGroups::Current())
    {
        collectChanged(&globals->App(), Section::Global, 0);
        collectChanged(&globals->Preset(), Section::Preset, 0);
    }
    for (int c = 0; c < qx::wire::kInputChannels; ++c)
        collectChanged(LiveInput(c), Section::Input, c);
    for (int c = 0; c < qx::wire::kOutputChannels; ++c)
        collectChanged(LiveOutput(c), Section::Output, c);
    // Only moved after all groups are collected, as collectChanged uses the old time as its lower
    // limit.
    lastPass = now;
    startWindow(std::move(sentByPass_));
}

bool DeviceCommWatcher::isReadingFromUnit() const { return receivingAll.load() || compareReceiving.load(); }

// True for an edit made during a read. lastPass stands still meanwhile, so applyValue can use this
// to keep the edit instead of overwriting it with the unit's value.
bool DeviceCommWatcher::hasUnsentEdit(const XParam* param) const
{
    return idleStarted.load() && !ready_.load() && isReadingFromUnit() && param->GetLastChangeTime() >= lastPass.load();
}

// Before the idle pass has started there is no time to compare with, so every parameter counts as
// pending.
bool DeviceCommWatcher::hasPendingChange(const XParam* param) const
{
    return !idleStarted.load() || param->GetLastChangeTime() >= lastPass.load();
}

void DeviceCommWatcher::collectChanged(XParamGroup* group, Section section, int32_t channel)
{
    if (group == nullptr)
        return;
    group->CollectChangedSince(changed_, lastPass, false);
    for (XParam* p : changed_)
    {
        const qx::wire::Address a{section, channel, p->GetId()};
        const int32_t wireId = qx::wire::Encode(a);
        // A parameter the link does not carry (an output's link partner) has a place in the
        // section's numbering all the same: the unit does not know it.
        if (wireId < 0 || qx::wire::IsNeverSent(a) || !qx::wire::IsRegistered(a))
            continue;
        const WireValue v = wireValue(p, wireId);
        {
            std::lock_guard lock(atOnceMutex);
            // Only the latest value matters: if 1 went early and the parameter then went to 2 and
            // back to 1, nothing is sent.
            const auto early = sentAtOnceSincePass.find(p);
            if (early != sentAtOnceSincePass.end() && early->second == v)
                continue; // already on the wire, and unchanged since
        }
        sendWireValue(v);
        sentByPass_.push_back(p);
    }
}

// --- senders -----------------------------------------------------------------------------------

void DeviceCommWatcher::sendSimple(uint8_t id) { sendMessage(0, id, nullptr); }

void DeviceCommWatcher::sendUInt8(uint8_t id, uint8_t value)
{
    HVMsgBuf payload;
    payload.WriteUInt8(value);
    sendMessage(0, id, &payload);
}

void DeviceCommWatcher::sendUInt32(uint8_t id, uint32_t value)
{
    HVMsgBuf payload;
    payload.WriteUInt32(value);
    sendMessage(0, id, &payload);
}

void DeviceCommWatcher::sendIdentifyRequest() { sendSimple(toUnit::IdentifyRequest); }

void DeviceCommWatcher::sendLinkWord() { sendUInt32(toUnit::LinkWord, 0); }

// Builds the form in which a parameter travels. An integer type at -2.7 becomes -2, bits
// 0xFFFFFFFE; a float type at 1.0 becomes bits 0x3F800000 with kind 1.
DeviceCommWatcher::WireValue DeviceCommWatcher::wireValue(XParam* param, int32_t wireId)
{
    WireValue v;
    v.wireId = wireId;
    const double value = param->GetValue();
    if (TravelsAsInteger(param))
        v.bits = uint32_t(TruncateToInt32(value));
    else
    {
        v.kind = 1;
        const float f = float(value);
        std::memcpy(&v.bits, &f, sizeof f);
    }
    const uint32_t flags = param->GetFlags();
    // The two flags swap their order on the wire: 0x80 becomes 0x04 and 0x40 becomes 0x08.
    // applyValue does the reverse, so both tables must change together.
    v.flags = uint8_t(((flags & 0x80) != 0 ? 0x04 : 0) | ((flags & 0x40) != 0 ? 0x08 : 0));
    return v;
}

void DeviceCommWatcher::sendWireValue(const WireValue& v)
{
    // One buffer per thread, since edits and the idle pass may send from different threads; Reset
    // drops the previous message.
    thread_local HVMsgBuf payload;
    payload.Reset();
    // ID, kind, bits and flags, 8 bytes in the same order and widths as onParamValue reads them.
    payload.WriteUInt16(uint16_t(v.wireId));
    payload.WriteUInt8(v.kind);
    payload.WriteUInt32(v.bits);
    payload.WriteUInt8(v.flags);
    sendMessage(0, toUnit::ParamValue, &payload);
}

void DeviceCommWatcher::sendParam(XParam* param, int32_t wireId)
{
    // Sends regardless of ready_ and leaves no trace in the at-once bookkeeping, so a pending
    // change is still sent by the next pass.
    if (param != nullptr)
        sendWireValue(wireValue(param, wireId));
}

void DeviceCommWatcher::sendParamQuery(int32_t wireId)
{
    HVMsgBuf payload;
    payload.WriteUInt16(uint16_t(wireId));
    sendMessage(0, toUnit::ParamQuery, &payload);
}

void DeviceCommWatcher::queryParam(XParam* param)
{
    const int32_t wireId = param != nullptr ? wireIdOf(param) : -1;
    sendParamQuery(wireId < 0 ? 0 : wireId);
}

void DeviceCommWatcher::sendReadAllParams(HVMsgBuf* reply) { sendMessage(0, toUnit::ReadAllParams, nullptr, reply); }

void DeviceCommWatcher::sendRecallPreset(int32_t presetNum)
{
    sendLinkWord();
    const qx::wire::PresetSlot slot = qx::wire::PresetSlotOf(presetNum);
    HVMsgBuf payload;
    payload.WriteUInt8(slot.index);
    payload.WriteUInt8(slot.bank);
    sendMessage(0, toUnit::RecallPreset, &payload);
    // Blocks the calling thread for the whole delay before the ModeWord follows.
    XSleep(uint32_t(qx::linkTiming().modeWordDelayMs));
    sendModeWord(0);
}

void DeviceCommWatcher::sendStorePreset(int32_t userPresetNum)
{
    sendUInt8(toUnit::StorePreset, uint8_t(userPresetNum));
}

void DeviceCommWatcher::sendEnterBootLoader() { sendUInt8(toUnit::EnterBootLoader, 0); }

void DeviceCommWatcher::sendModeWord(uint32_t mode) { sendUInt32(toUnit::ModeWord, mode); }

void DeviceCommWatcher::sendPresetInfoRequest(int32_t presetNum)
{
    sendUInt8(toUnit::PresetInfoRequest, uint8_t(presetNum));
}

void DeviceCommWatcher::sendPresetFlagsRequest(int32_t presetNum)
{
    sendUInt8(toUnit::PresetFlagsRequest, uint8_t(presetNum));
}

void DeviceCommWatcher::sendSetPresetFlags(int32_t presetNum, uint32_t flags)
{
    HVMsgBuf payload;
    payload.WriteUInt8(uint8_t(presetNum));
    // Flags go out as 32 bits, whereas onPresetFlags reads them back as a single byte.
    payload.WriteUInt32(flags);
    sendMessage(0, toUnit::SetPresetFlags, &payload);
}

void DeviceCommWatcher::sendEraseUserPresets() { sendSimple(toUnit::EraseUserPresets); }

void DeviceCommWatcher::sendPresetDataRequest(int32_t presetNum)
{
    // Must come before the request is sent, or acceptCompareValue would turn the first answers
    // away as strays.
    expectCompareTransfer(); // the unit's CompareValues answer this request
    if (XParam* confirm = qx::FindAppParam(qx::AppId::confirmchangelistenmode))
        confirm->SetValueRaw(0, true);
    const qx::wire::PresetSlot slot = qx::wire::PresetSlotOf(presetNum);
    HVMsgBuf payload;
    payload.WriteUInt8(slot.index);
    payload.WriteUInt8(slot.bank);
    // Read before sending, so that an answer completed before the wait begins is still noticed.
    // onCompareValue raises the counter as its last step, when ready_ is already set again.
    const uint32_t before = compareFinished.load();
    sendMessage(0, toUnit::PresetDataRequest, &payload);
    // The ModeWord waits for the unit's answer, not for a fixed time: a transfer that ended, or
    // a link that went, ends the wait.
    qx::SleepUntil(
        [&] { return compareFinished.load() != before || connection() == nullptr || !connection()->isConnected(); },
        qx::linkTiming().modeWordDelayMs, 1);
    sendModeWord(0);
}

void DeviceCommWatcher::sendBulkMarker(bool start) { sendUInt8(toUnit::BulkMarker, start ? 1 : 0); }

// --- read-everything ---------------------------------------------------------------------------

void DeviceCommWatcher::setReadAllStarter(std::function<void()> starter) { readAllStarter = std::move(starter); }

// A finisher set here is called by onParamDump in place of finishReadAll, so setting ready_ again
// and clearing receivingAll falls to it.
void DeviceCommWatcher::setReadAllFinisher(std::function<void()> finisher) { readAllFinisher = std::move(finisher); }

void DeviceCommWatcher::startReadAll()
{
    if (XParam* linking = qx::FindAppParam(qx::AppId::enableChannelLinking))
        linking->SetValueRaw(0, true);
    ready_ = false;
    receivingAll = true;
    qx::GetParamTablesHost().SetStatusText("receiving data...");
    // onParamDump increments before use and takes a negative value as the start of a transfer, so
    // the first message fills wire IDs 0 to 3 and the second 4 to 7.
    runningWireId_ = -1;
    // The reply is only waited for briefly; the dump itself still reaches handle().
    HVMsgBuf reply;
    sendReadAllParams(&reply);
}

void DeviceCommWatcher::finishReadAll()
{
    if (XParam* linking = qx::FindAppParam(qx::AppId::enableChannelLinking))
        linking->SetValueRaw(1, true);
    runningWireId_ = -1;
    // Set before receivingAll is cleared. The other way round, an idle pass in between would see a
    // hold that is not a read, move lastPass on and drop the edits made during the transfer.
    ready_ = true;
    receivingAll = false;
    qx::GetParamTablesHost().SetStatusText("connected to unit");
}
