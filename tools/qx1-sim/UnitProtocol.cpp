/*
 * Interprets the packets an editor sends and answers through host_.sendPacket(), working on the
 * shared state_. handle() decodes a payload, checks that it was complete and, for changes, that
 * the lock permits them, then applies the change and reports the result. Actions at the unit
 * itself come in through panelRecall(), panelSet(), setContacts() and setSlaveMode(), which change
 * the same state and use the same reportValue(). The bulk flag, set by BulkMarker packets, holds
 * back reports of the dirty state until the transfer ends.
 */
#include "UnitProtocol.h"

#include "FactoryPresets.h"

namespace qx::sim {

// Maps a bank and an index to one running number, with the factory presets after the user presets:
// bank 0, index 0 becomes kUserPresetCount + 1. Other banks and indexes out of range give -1.
int UnitProtocol::presetNumber(int index, int bank)
{
    if (bank == 1)
        return index >= 0 && index <= kUserPresetCount ? index : -1; // 0: the compare memory
    if (bank == 0)
        return index >= 0 && index < kFactoryCount ? index + kUserPresetCount + 1 : -1;
    return -1;
}

void UnitProtocol::reportValue(int wireId, bool answer)
{
    if (!wireExists(wireId))
        return;
    const WireEntry& e = wireEntry(wireId);
    PayloadWriter w;
    // Same layout as handle() reads from an incoming ParamValue: id, float marker, raw value,
    // flags.
    w.u16(uint16_t(wireId)).u8(e.isFloat ? 1 : 0).u32(state_.edit.raw[size_t(wireId)]);
    w.u8(state_.edit.flags[size_t(wireId)]);
    host_.sendPacket(msg::ParamValue, w.data(), answer);
}

void UnitProtocol::reportDirtyIfChanged(bool changed)
{
    // Silent during a bulk transfer; the marker that ends it sends the report instead.
    if (changed && !bulk)
        reportValue(wire::GlobalDirty);
}

bool UnitProtocol::acceptsChange(int wireId) const
{
    const WireEntry& e = wireEntry(wireId);
    if (!e.exists || e.unitOwned)
        return false;
    switch (state_.effectiveLock())
    {
    case LockState::Slaved: return false;
    // Output ids repeat every kOutputStride, so the remainder identifies the setting and the mute
    // of any output passes.
    case LockState::Locked:
        // A locked-out unit still takes mutes.
        return wireId >= kFirstOutputWireId && (wireId - kFirstOutputWireId) % kOutputStride == out::Mute;
    default: return true;
    }
}

// Stores a value from the editor, where kind 1 means float bits and anything else a signed
// integer. If that differs from how the parameter is kept, the number is converted: an integer 3
// sent for a float parameter goes through rawFromValue() as 3.0. The caller must have checked the
// id with acceptsChange().
void UnitProtocol::applyValue(int wireId, uint32_t raw, uint8_t kind, uint8_t flags)
{
    const WireEntry& e = wireEntry(wireId);
    // The value arrives in the encoding the editor chose; keep it in our own.
    if ((kind == 1) != e.isFloat)
        raw = kind == 1 ? rawFromValue(wireId, floatFromRaw(raw)) : rawFromValue(wireId, double(int32_t(raw)));
    // The swap runs before the write, so the new mode lands in the edit memory as it stands
    // afterwards. Sending the mode already in force swaps nothing.
    if (wireId == wire::ListenMode && valueFromRaw(wireId, raw) != state_.edit.value(wire::ListenMode))
        state_.swapMemories();
    state_.edit.raw[size_t(wireId)] = raw;
    state_.edit.flags[size_t(wireId)] = flags & kValueFlagMask;
}

void UnitProtocol::sendAll()
{
    for (int packet = 0; packet < kDumpPackets; ++packet)
    {
        PayloadWriter w;
        for (int k = 0; k < 4; ++k)
        {
            // Four consecutive ids share a packet, so packet 3 holds ids 12 to 15. The payload
            // names no ids, so those that do not exist are sent as zeros to keep the places.
            const int id = packet * 4 + k;
            const WireEntry& e = wireEntry(id);
            w.u32(e.exists ? state_.edit.raw[size_t(id)] : 0).u8(e.isFloat ? 1 : 0);
            w.u8(e.exists ? state_.edit.flags[size_t(id)] : 0);
        }
        host_.sendPacket(msg::ParamDump, w.data(), true);
    }
}

void UnitProtocol::sendCompareValues(const ValueSet& values)
{
    for (int id = kFirstPresetWireId; id <= kLastValidWireId; ++id)
    {
        // Ids can be skipped here, unlike in sendAll(), because each packet names its own.
        if (!wireInPreset(id))
            continue;
        PayloadWriter w;
        w.u16(uint16_t(id)).u8(wireEntry(id).isFloat ? 1 : 0).u32(values.raw[size_t(id)]).u8(values.flags[size_t(id)]);
        host_.sendPacket(msg::CompareValue, w.data(), true);
    }
}

void UnitProtocol::sendStrayCompareValue(int wireId)
{
    // The range is tested before the tables are used; an unknown id still goes out, with a value
    // of 0.
    const bool known = wireId <= kLastValidWireId && wireExists(wireId);
    PayloadWriter w;
    w.u16(uint16_t(wireId)).u8(known && wireEntry(wireId).isFloat ? 1 : 0);
    w.u32(known ? state_.compare.raw[size_t(wireId)] : 0).u8(0);
    host_.sendPacket(msg::CompareValue, w.data(), false);
}

void UnitProtocol::handle(const Packet& p)
{
    // The cases below read their fields first and test r.ok() before acting, so a payload that is
    // too short changes nothing.
    PayloadReader r(p.payload.data(), p.payload.size());
    // Guards the preset operations. ParamValue goes through acceptsChange() instead, which lets
    // mutes pass a locked unit.
    const bool changesAllowed = state_.effectiveLock() == LockState::Normal;
    switch (p.id)
    {
    case msg::IdentifyRequest:
    {
        if (faults_.settings.noIdentity)
            return;
        PayloadWriter w;
        const FaultSettings& f = faults_.settings;
        w.u8(1).u32(state_.identityCode()).str(f.identityStateSet ? f.identityState : state_.identityState());
        host_.sendPacket(msg::Identity, w.data(), true);
        return;
    }
    case msg::LinkWord:
    {
        const uint32_t v = r.u32();
        if (r.ok())
            linkWord_ = v;
        return;
    }
    case msg::ModeWord:
    {
        const uint32_t v = r.u32();
        if (r.ok())
            modeWord_ = v;
        return;
    }
    case msg::ParamValue:
    {
        const int id = r.u16();
        const uint8_t kind = r.u8();
        const uint32_t raw = r.u32();
        const uint8_t flags = r.u8();
        if (!r.ok() || !acceptsChange(id))
            return;
        applyValue(id, raw, kind, flags);
        reportDirtyIfChanged(state_.updateDirty());
        return;
    }
    case msg::ParamQuery:
    {
        const int id = r.u16();
        if (r.ok())
            reportValue(id, true);
        return;
    }
    case msg::ReadAllParams:
        sendAll();
        if (faults_.settings.strayCompareWireId >= 0)
            sendStrayCompareValue(faults_.settings.strayCompareWireId);
        return;
    case msg::RecallPreset:
    {
        const int index = r.u8(), bank = r.u8();
        const int n = presetNumber(index, bank);
        // Number 0, the compare memory, can be read through PresetDataRequest but not recalled,
        // hence the limit of 1.
        if (!r.ok() || n < 1 || !changesAllowed)
            return;
        if (state_.recall(n))
        {
            reportValue(wire::CurrentPreset);
            reportValue(wire::GlobalDirty);
        }
        return;
    }
    case msg::StorePreset:
    {
        const int n = r.u8();
        if (!r.ok() || !PresetMemory::userNumber(n) || !changesAllowed)
            return;
        state_.store(n);
        host_.memoryChanged();
        reportValue(wire::CurrentPreset);
        reportValue(wire::GlobalDirty);
        // Sent last, so the new preset number and dirty state are queued ahead of the
        // confirmation.
        host_.sendPacket(msg::PresetStored, PayloadWriter().u8(uint8_t(n)).data(), true);
        return;
    }
    case msg::EnterBootLoader: host_.enterBootLoader(); return;
    case msg::PresetInfoRequest:
    {
        const int n = r.u8();
        if (!r.ok() || !PresetMemory::validNumber(n))
            return;
        const StoredPreset* s = state_.presets.at(n);
        const FaultSettings& f = faults_.settings;
        // A presetInfoFor of 0 puts the false number into the answer for any preset, other values
        // for that preset alone.
        const bool odd = f.presetInfoNumber >= 0 && (f.presetInfoFor == 0 || f.presetInfoFor == n);
        PayloadWriter w;
        w.u8(uint8_t(odd ? f.presetInfoNumber : n));
        w.str(f.presetNameFor == n ? f.presetName : state_.presets.reportedName(n));
        w.u32(s->empty ? 0xFFFFFFFFu : s->config);
        host_.sendPacket(msg::PresetInfo, w.data(), true);
        return;
    }
    case msg::PresetFlagsRequest:
    {
        const int n = r.u8();
        if (!r.ok() || !PresetMemory::validNumber(n))
            return;
        PayloadWriter w;
        w.u8(uint8_t(n)).u8(uint8_t(state_.presets.at(n)->flags));
        host_.sendPacket(msg::PresetFlags, w.data(), true);
        return;
    }
    case msg::SetPresetFlags:
    {
        const int n = r.u8();
        const uint32_t flags = r.u32();
        if (!r.ok() || !PresetMemory::validNumber(n) || !changesAllowed)
            return;
        // Kept to the low byte, which is as much as the PresetFlags answer carries: 0x1FF is
        // stored as 0xFF.
        state_.presets.at(n)->flags = flags & 0xFF;
        host_.memoryChanged();
        return;
    }
    case msg::EraseUserPresets:
        if (!changesAllowed)
            return;
        state_.presets.eraseUser();
        host_.memoryChanged();
        reportDirtyIfChanged(state_.updateDirty());
        return;
    case msg::PresetDataRequest:
    {
        const int index = r.u8(), bank = r.u8();
        const int n = presetNumber(index, bank);
        if (!r.ok() || n < 0)
            return;
        sendCompareValues(n == 0 ? state_.compare : state_.presets.at(n)->values);
        return;
    }
    case msg::BulkMarker:
    {
        const uint8_t v = r.u8();
        if (!r.ok())
            return;
        // 1 opens a bulk transfer, and any other value ends it.
        bulk = v == 1;
        if (!bulk)
        {
            // The result is not looked at: the dirty state is reported even if unchanged now,
            // because reports during the transfer were held back.
            state_.updateDirty();
            reportValue(wire::GlobalDirty);
        }
        return;
    }
    default: return; // not a message a unit acts on
    }
}

bool UnitProtocol::panelRecall(int presetNumber)
{
    if (!state_.recall(presetNumber))
        return false;
    reportValue(wire::CurrentPreset);
    reportValue(wire::GlobalDirty);
    // The editor fetches the recalled settings itself.
    host_.sendPacket(msg::ReadAllRequest, {}, false);
    return true;
}

// Sets a value from the unit's side. Unlike acceptsChange(), it looks at the parameter's own lock
// flag and not at the unit's lock state, and it reports the value because the editor does not know
// it yet.
bool UnitProtocol::panelSet(int wireId, double value, XString& error)
{
    const WireEntry& e = wireEntry(wireId);
    if (!e.exists || wireId > kLastValidWireId)
    {
        error = "no such parameter";
        return false;
    }
    if (state_.edit.flags[size_t(wireId)] & kFlagLocked)
    {
        error = "parameter is locked";
        return false;
    }
    const uint32_t raw = rawFromValue(wireId, value);
    if (wireId == wire::ListenMode && valueFromRaw(wireId, raw) != state_.edit.value(wireId))
        state_.swapMemories();
    state_.edit.raw[size_t(wireId)] = raw;
    reportValue(wireId);
    reportDirtyIfChanged(state_.updateDirty());
    return true;
}

void UnitProtocol::setContacts(uint32_t mask)
{
    // Read before the new mask overwrites it, so that contacts already closed do not recall again:
    // going from 0x01 to 0x05, bit 2 alone acts.
    const uint32_t before = uint32_t(state_.edit.value(wire::ContactsValue));
    state_.edit.setValue(wire::ContactsValue, mask & 0xFF);
    reportValue(wire::ContactsValue);
    // Contact closures recall their presets while the rear connector is set to contacts.
    if (state_.edit.value(wire::RS232OrContacts) != 0)
        return;
    // Contacts that close together are handled from the lowest bit up, so a later successful
    // recall replaces an earlier one.
    for (int k = 0; k < 8; ++k)
    {
        const uint32_t bit = 1u << k;
        if ((mask & bit) && !(before & bit))
        {
            const int preset = int(state_.edit.value(wire::Contact1Preset + k));
            if (preset > 0)
                panelRecall(preset);
        }
    }
}

// Keeps the flag in state_ and the three values shown to the editor in step. Turning it on also
// sets RS232OrContacts to 1, which stops setContacts() from recalling presets.
void UnitProtocol::setSlaveMode(bool on)
{
    state_.slaveMode = on;
    state_.edit.setValue(wire::MasterSlaveMode, on ? 1 : 0);
    state_.edit.setValue(wire::RS232OrContacts, on ? 1 : 0);
    state_.edit.setValue(wire::MSState, on ? 2 : 1);
    // Reported after all three values are set, so no report goes out while they disagree.
    reportValue(wire::MSState);
    reportValue(wire::MasterSlaveMode);
    reportValue(wire::RS232OrContacts);
}

} // namespace qx::sim
