// What the device watcher does with each message from the unit. Everything here runs on the
// connection's receive thread.

#include "device/LinkTiming.h"
#include "device/dispatch/AppMessageCodes.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/display/UnitDisplayImage.h"
#include "device/protocol/RpcMessageIds.h"
#include "params/ParamHost.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamTablesHost.h"
#include "runtime/XMessage.h"
#include "runtime/XThread.h"

#include <cstring>

namespace {

namespace fromUnit = qx::rpc::fromUnit;

constexpr uint8_t kWireFlagLocked = 0x04; // parameter flag 0x80
constexpr uint8_t kWireFlagHidden = 0x08; // parameter flag 0x40
constexpr uint8_t kWireFlagSlaveMeter = 0x40;

void SetAppValue(int32_t id, double value)
{
    if (XParam* p = qx::FindAppParam(id))
        p->SetValueRaw(value, true);
}

XParam* SlaveParam(int32_t id)
{
    qx::GlobalParamGroups* globals = qx::GlobalParamGroups::Current();
    return globals != nullptr ? globals->Slave().FindParam(id) : nullptr;
}

// A slaved unit's meter reading is stored and announced like any value from the unit, but it is
// a display, not a setting: unlike SetValueRaw on these rows (which are not transient) it must
// not mark the preset document modified, or every meter report would ask the user to save.
void ShowSlaveMeter(XParam& meter, double value)
{
    if (meter.SetValueDirect(value, false) && !GetParamHost().IsShuttingDown())
        meter.NotifyWatchers(PN_VALUE_CHANGED, nullptr);
}

void Status(const char* text) { qx::GetParamTablesHost().SetStatusText(text); }

bool TravelsAsInteger(const XParam* p)
{
    const int32_t type = p->GetType();
    return type == PT_INTEGER || type == PT_SWITCH || type == PT_TIME || type == PT_TEXT;
}

} // namespace

void DeviceCommWatcher::handle(uint8_t group, uint8_t id, HVMsgBuf& payload, void* extra)
{
    (void)group; // never examined
    (void)extra;
    switch (id)
    {
    case fromUnit::Identity: onIdentity(payload); break;
    case fromUnit::DisplayBlock: onDisplayBlock(payload); break;
    case fromUnit::ParamValue: onParamValue(payload); break;
    case fromUnit::ParamDump: onParamDump(payload); break;
    case fromUnit::ReadAllRequest: onReadAllRequest(); break;
    case fromUnit::PresetStored: onPresetStored(payload); break;
    case fromUnit::PresetInfo: onPresetInfo(payload); break;
    case fromUnit::PresetFlags: onPresetFlags(payload); break;
    case fromUnit::SlaveLinkState: onSlaveLinkState(payload); break;
    case fromUnit::CompareValue: onCompareValue(payload); break;
    default: break; // 18 and anything unknown
    }
}

void DeviceCommWatcher::post(XMessage& message)
{
    if (XHandler* app = appHandler.load())
        app->PostMessage(&message);
}

XString DeviceCommWatcher::identityState() const
{
    std::lock_guard<std::mutex> lock(identityMutex);
    return identityState_;
}

void DeviceCommWatcher::onIdentity(HVMsgBuf& in)
{
    const uint8_t marker = in.ReadUInt8();
    const uint32_t code = in.ReadUInt32();
    const XString state = in.ReadString16();
    bool compatible = marker == 1 && code == kCompatibleCode;
    int32_t lock = kUnlocked;
    if (state == "L")
        lock = kLockedOut;
    else if (state == "S")
    {
        lock = kSlaved;
        compatible = true;
    }
    {
        std::lock_guard<std::mutex> guard(identityMutex);
        identityState_ = state;
    }
    identityCode_ = code;
    compatible_ = compatible;
    lockState_ = lock;
    awaitingIdentity = false;
}

void DeviceCommWatcher::onDisplayBlock(HVMsgBuf& in)
{
    const int block = in.ReadUInt8();
    const int lastBlock = in.ReadUInt8();
    in.ReadUInt16(); // the unit's own
    const int width = in.ReadUInt8();
    const int height = in.ReadUInt8();
    const int count = width * height;
    for (int i = 0; i < count; ++i)
    {
        const int row = block * height + i / width;
        if (row >= qx::UnitDisplayImage::kUnitRows)
            break; // rows only grow from here; nothing further lands on the unit's display
        display_.drawBits(row, (i % width) * 8, in.ReadUInt8());
    }
    if (block != lastBlock || !postDisplayUpdates.load())
        return;
    // "lcdu" only when the picture changed, at most every kDisplayPostSpacingMs and one at a
    // time: a unit that sends the same rows again and again, or its display faster than the
    // eye follows it, wakes the GUI no more than a unit sending every 40 ms. What is held back
    // the application shows on its 100 ms pulse. A message nobody acknowledges stops holding
    // the next one back after kDisplayPostHoldMs.
    const uint32_t revision = display_.revision();
    if (revision == postedDisplayRevision.load())
        return;
    const uint32_t now = GetParamHost().Now();
    const uint32_t since = now - displayPostedAt.load();
    if (postedDisplayRevision.load() != 0 &&
        (since < kDisplayPostSpacingMs || (displayPostOutstanding.load() && since < kDisplayPostHoldMs)))
        return;
    postedDisplayRevision = revision;
    displayPostedAt = now;
    displayPostOutstanding = true;
    XMessage message(qx::appmsg::kDisplayUpdated);
    post(message);
}

void DeviceCommWatcher::onParamValue(HVMsgBuf& in)
{
    RawValue v;
    v.wireId = in.ReadUInt16();
    in.ReadUInt8(); // kind: the parameter's own type decides
    v.raw = in.ReadUInt32();
    v.flags = in.ReadUInt8();
    if (XParam* p = mainParam(v.wireId))
        applyValue(p, v);
    if (v.wireId >= 0 && v.wireId < kCountedWireIds)
        valuesReceived_[size_t(v.wireId)].fetch_add(1);
}

uint32_t DeviceCommWatcher::valuesReceived(int32_t wireId) const
{
    return wireId >= 0 && wireId < kCountedWireIds ? valuesReceived_[size_t(wireId)].load() : 0u;
}

void DeviceCommWatcher::onParamDump(HVMsgBuf& in)
{
    // A dump is a read-everything even when it comes unasked: it holds sending off until it
    // ends, and only a running one ends when the unit stops sending.
    ready_ = false;
    receivingAll = true;
    lastTransferActivity_ = GetParamHost().Now();
    SetAppValue(qx::AppId::enableChannelLinking, 0);
    Status("receiving data...");
    if (runningWireId_.load() < 0)
        dumpCounter_ = 0;
    for (int record = 0; record < 4; ++record)
    {
        RawValue v;
        v.raw = in.ReadUInt32();
        in.ReadUInt8(); // kind
        v.flags = in.ReadUInt8();
        v.wireId = ++runningWireId_;
        ++dumpCounter_;
        if (XParam* p = mainParam(v.wireId))
            applyValue(p, v);
    }
    if (dumpCounter_.load() > kDumpRecordsLast)
    {
        runningWireId_ = -1; // the next dump record starts a new transfer
        afterPause.post(qx::linkTiming().transferFinishPauseMs, [this] {
            if (readAllFinisher)
                readAllFinisher();
            else
                finishReadAll();
        });
    }
}

void DeviceCommWatcher::onReadAllRequest()
{
    sendLinkWord();
    afterPause.post(qx::linkTiming().readAllRequestPauseMs, [this] {
        sendModeWord(0);
        SetAppValue(qx::AppId::CheckSendGetAllIsFromRecall, 1);
        if (readAllStarter)
            readAllStarter();
        else
            startReadAll();
    });
}

void DeviceCommWatcher::onPresetStored(HVMsgBuf& in)
{
    presetsStored_.fetch_add(1);
    XMessage message(qx::appmsg::kPresetStored);
    message.AddInt32("presetNum", in.ReadUInt8());
    post(message);
}

void DeviceCommWatcher::onPresetInfo(HVMsgBuf& in)
{
    const int32_t number = in.ReadUInt8();
    const XString name = in.ReadString16();
    const uint32_t config = in.ReadUInt32();
    if (IReceivePresetHandler* handler = presetHandler_.load())
    {
        handler->onPresetInfo(number, config, name);
        return;
    }
    XMessage message(qx::appmsg::kPresetInfo);
    message.AddInt32("presetNum", number);
    message.AddInt32("presetConfig", int32_t(config));
    message.AddString("presetName", name);
    post(message);
}

void DeviceCommWatcher::onPresetFlags(HVMsgBuf& in)
{
    const int32_t number = in.ReadUInt8();
    const uint32_t flags = in.ReadUInt8();
    if (IReceivePresetHandler* handler = presetHandler_.load())
    {
        handler->onPresetFlags(number, flags);
        return;
    }
    XMessage message(qx::appmsg::kPresetFlags);
    message.AddInt32("presetNum", number);
    message.AddInt32("presetFlags", int32_t(flags));
    post(message);
}

void DeviceCommWatcher::onSlaveLinkState(HVMsgBuf& in)
{
    const uint8_t active = in.ReadUInt8();
    const uint8_t config = in.ReadUInt8();
    const auto& timing = qx::linkTiming();
    const uint32_t now = GetParamHost().Now();

    slaveActive = false;
    if (active == 1)
    {
        if (XParam* p = SlaveParam(110)) // slavedChanConfig
            p->SetValueRaw(config, true);
        slaveStamp = now;
        slaveActive = true;
    }
    else if (active == 0)
    {
        SetAppValue(qx::AppId::rs232Active, 0);
    }
    const uint32_t since = now - slaveStamp.load();
    if (slaveActive.load() && since <= timing.slaveLinkWindowMs)
        SetAppValue(qx::AppId::rs232Active, 1);
    else if (!slaveActive.load() && since > timing.slaveLinkWindowMs)
        SetAppValue(qx::AppId::rs232Active, 0);
}

void DeviceCommWatcher::onCompareValue(HVMsgBuf& in)
{
    if (!acceptCompareValue())
        return;
    ready_ = false;
    lastTransferActivity_ = GetParamHost().Now();
    SetAppValue(qx::AppId::enableChannelLinking, 0);
    Status("receiving Flash Compare Mode data...");
    compareReceiving = true;

    RawValue v;
    v.wireId = in.ReadUInt16();
    in.ReadUInt8(); // kind
    v.raw = in.ReadUInt32();
    v.flags = in.ReadUInt8();
    if (XParam* p = compareParam(v.wireId))
    {
        ++compareCounter_;
        applyValue(p, v);
    }
    if (compareCounter_.load() <= kCompareValuesLast)
        return;

    // The transfer is complete: values after this one are strays.
    compareExpected = false;
    compareCounter_ = 0;
    SetAppValue(qx::AppId::enableChannelLinking, 1);
    runningWireId_ = -1;
    afterPause.post(qx::linkTiming().transferFinishPauseMs, [this] {
        if (IReceivePresetHandler* handler = presetHandler_.load())
            handler->onAllReceived();
        ready_ = true;
        receivingAll = false;
        Status("connected to unit");
        compareReceiving = false;
        Status("Finished All Flash params");
        ++compareFinished;
    });
}

void DeviceCommWatcher::expireSlaveLink()
{
    if (!slaveActive.load())
        return;
    if (GetParamHost().Now() - slaveStamp.load() > qx::linkTiming().slaveMeterStaleMs)
    {
        slaveActive = false;
        SetAppValue(qx::AppId::rs232Active, 0);
    }
}

void DeviceCommWatcher::applyValue(XParam* p, const RawValue& v)
{
    float x;
    if (TravelsAsInteger(p))
        x = float(int32_t(v.raw));
    else
        std::memcpy(&x, &v.raw, sizeof x);

    // The flags are stored with the change time switched off as well: a flag change from the unit
    // would otherwise count as a local change and the idle pass would send the value back.
    p->TrackChanges(false);
    const uint32_t flags = (p->GetFlags() & ~uint32_t(0xC0)) | ((v.flags & kWireFlagLocked) != 0 ? 0x80u : 0u) |
                           ((v.flags & kWireFlagHidden) != 0 ? 0x40u : 0u);
    if (flags != p->GetFlags())
        p->SetFlags(flags);

    expireSlaveLink();

    if ((v.flags & kWireFlagSlaveMeter) != 0)
    {
        // A slaved unit's meter reading: it goes to the slave meters, the parameter keeps its value.
        p->TrackChanges(true);
        if (const auto a = qx::wire::Decode(v.wireId))
        {
            const int32_t id = a->section == qx::wire::Section::Output ? 96 + a->channel : 94 + a->channel;
            if (XParam* meter = SlaveParam(id))
                ShowSlaveMeter(*meter, x);
        }
        return;
    }

    // An edit made while the unit is being read is newer than what the unit reports: it is kept
    // and sent once the watcher is ready again.
    if (hasUnsentEdit(p) && p == mainParam(v.wireId))
    {
        p->TrackChanges(true);
        return;
    }

    const bool exact = v.wireId >= qx::wire::kFirstExactInteger && v.wireId <= qx::wire::kLastExactInteger;
    // With the change time switched off the idle pass does not see the value, so it is not sent back.
    if (p->SetValue(exact ? double(int32_t(v.raw)) : double(x), false))
        p->NotifyWatchers(PN_VALUE_CHANGED, static_cast<XHandler*>(this));
    p->TrackChanges(true);
}
