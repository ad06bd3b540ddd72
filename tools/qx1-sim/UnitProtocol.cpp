#include "UnitProtocol.h"

#include "FactoryPresets.h"

namespace qx::sim {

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
    w.u16(uint16_t(wireId)).u8(e.isFloat ? 1 : 0).u32(m_state.edit.raw[size_t(wireId)]);
    w.u8(m_state.edit.flags[size_t(wireId)]);
    m_host.sendPacket(msg::ParamValue, w.data(), answer);
}

void UnitProtocol::reportDirtyIfChanged(bool changed)
{
    if (changed && !m_bulk)
        reportValue(wire::GlobalDirty);
}

bool UnitProtocol::acceptsChange(int wireId) const
{
    const WireEntry& e = wireEntry(wireId);
    if (!e.exists || e.unitOwned)
        return false;
    switch (m_state.effectiveLock())
    {
    case LockState::Slaved:
        return false;
    case LockState::Locked:
        // A locked-out unit still takes mutes.
        return wireId >= kFirstOutputWireId && (wireId - kFirstOutputWireId) % kOutputStride == out::Mute;
    default:
        return true;
    }
}

void UnitProtocol::applyValue(int wireId, uint32_t raw, uint8_t kind, uint8_t flags)
{
    const WireEntry& e = wireEntry(wireId);
    // The value arrives in the encoding the editor chose; keep it in our own.
    if ((kind == 1) != e.isFloat)
        raw = kind == 1 ? rawFromValue(wireId, floatFromRaw(raw)) : rawFromValue(wireId, double(int32_t(raw)));
    if (wireId == wire::ListenMode && valueFromRaw(wireId, raw) != m_state.edit.value(wire::ListenMode))
        m_state.swapMemories();
    m_state.edit.raw[size_t(wireId)] = raw;
    m_state.edit.flags[size_t(wireId)] = flags & kValueFlagMask;
}

void UnitProtocol::sendAll()
{
    for (int packet = 0; packet < kDumpPackets; ++packet)
    {
        PayloadWriter w;
        for (int k = 0; k < 4; ++k)
        {
            const int id = packet * 4 + k;
            const WireEntry& e = wireEntry(id);
            w.u32(e.exists ? m_state.edit.raw[size_t(id)] : 0).u8(e.isFloat ? 1 : 0);
            w.u8(e.exists ? m_state.edit.flags[size_t(id)] : 0);
        }
        m_host.sendPacket(msg::ParamDump, w.data(), true);
    }
}

void UnitProtocol::sendCompareValues(const ValueSet& values)
{
    for (int id = kFirstPresetWireId; id <= kLastValidWireId; ++id)
    {
        if (!wireInPreset(id))
            continue;
        PayloadWriter w;
        w.u16(uint16_t(id)).u8(wireEntry(id).isFloat ? 1 : 0).u32(values.raw[size_t(id)]).u8(values.flags[size_t(id)]);
        m_host.sendPacket(msg::CompareValue, w.data(), true);
    }
}

void UnitProtocol::sendStrayCompareValue(int wireId)
{
    const bool known = wireId <= kLastValidWireId && wireExists(wireId);
    PayloadWriter w;
    w.u16(uint16_t(wireId)).u8(known && wireEntry(wireId).isFloat ? 1 : 0);
    w.u32(known ? m_state.compare.raw[size_t(wireId)] : 0).u8(0);
    m_host.sendPacket(msg::CompareValue, w.data(), false);
}

void UnitProtocol::handle(const Packet& p)
{
    PayloadReader r(p.payload.data(), p.payload.size());
    const bool changesAllowed = m_state.effectiveLock() == LockState::Normal;
    switch (p.id)
    {
    case msg::IdentifyRequest:
    {
        if (m_faults.settings.noIdentity)
            return;
        PayloadWriter w;
        const FaultSettings& f = m_faults.settings;
        w.u8(1).u32(m_state.identityCode()).str(f.identityStateSet ? f.identityState : m_state.identityState());
        m_host.sendPacket(msg::Identity, w.data(), true);
        return;
    }
    case msg::LinkWord:
    {
        const uint32_t v = r.u32();
        if (r.ok())
            m_linkWord = v;
        return;
    }
    case msg::ModeWord:
    {
        const uint32_t v = r.u32();
        if (r.ok())
            m_modeWord = v;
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
        reportDirtyIfChanged(m_state.updateDirty());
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
        if (m_faults.settings.strayCompareWireId >= 0)
            sendStrayCompareValue(m_faults.settings.strayCompareWireId);
        return;
    case msg::RecallPreset:
    {
        const int index = r.u8(), bank = r.u8();
        const int n = presetNumber(index, bank);
        if (!r.ok() || n < 1 || !changesAllowed)
            return;
        if (m_state.recall(n))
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
        m_state.store(n);
        m_host.memoryChanged();
        reportValue(wire::CurrentPreset);
        reportValue(wire::GlobalDirty);
        m_host.sendPacket(msg::PresetStored, PayloadWriter().u8(uint8_t(n)).data(), true);
        return;
    }
    case msg::EnterBootLoader:
        m_host.enterBootLoader();
        return;
    case msg::PresetInfoRequest:
    {
        const int n = r.u8();
        if (!r.ok() || !PresetMemory::validNumber(n))
            return;
        const StoredPreset* s = m_state.presets.at(n);
        const FaultSettings& f = m_faults.settings;
        const bool odd = f.presetInfoNumber >= 0 && (f.presetInfoFor == 0 || f.presetInfoFor == n);
        PayloadWriter w;
        w.u8(uint8_t(odd ? f.presetInfoNumber : n));
        w.str(f.presetNameFor == n ? f.presetName : m_state.presets.reportedName(n));
        w.u32(s->empty ? 0xFFFFFFFFu : s->config);
        m_host.sendPacket(msg::PresetInfo, w.data(), true);
        return;
    }
    case msg::PresetFlagsRequest:
    {
        const int n = r.u8();
        if (!r.ok() || !PresetMemory::validNumber(n))
            return;
        PayloadWriter w;
        w.u8(uint8_t(n)).u8(uint8_t(m_state.presets.at(n)->flags));
        m_host.sendPacket(msg::PresetFlags, w.data(), true);
        return;
    }
    case msg::SetPresetFlags:
    {
        const int n = r.u8();
        const uint32_t flags = r.u32();
        if (!r.ok() || !PresetMemory::validNumber(n) || !changesAllowed)
            return;
        m_state.presets.at(n)->flags = flags & 0xFF;
        m_host.memoryChanged();
        return;
    }
    case msg::EraseUserPresets:
        if (!changesAllowed)
            return;
        m_state.presets.eraseUser();
        m_host.memoryChanged();
        reportDirtyIfChanged(m_state.updateDirty());
        return;
    case msg::PresetDataRequest:
    {
        const int index = r.u8(), bank = r.u8();
        const int n = presetNumber(index, bank);
        if (!r.ok() || n < 0)
            return;
        sendCompareValues(n == 0 ? m_state.compare : m_state.presets.at(n)->values);
        return;
    }
    case msg::BulkMarker:
    {
        const uint8_t v = r.u8();
        if (!r.ok())
            return;
        m_bulk = v == 1;
        if (!m_bulk)
        {
            m_state.updateDirty();
            reportValue(wire::GlobalDirty);
        }
        return;
    }
    default:
        return; // not a message a unit acts on
    }
}

bool UnitProtocol::panelRecall(int presetNumber)
{
    if (!m_state.recall(presetNumber))
        return false;
    reportValue(wire::CurrentPreset);
    reportValue(wire::GlobalDirty);
    // The editor fetches the recalled settings itself.
    m_host.sendPacket(msg::ReadAllRequest, {}, false);
    return true;
}

bool UnitProtocol::panelSet(int wireId, double value, XString& error)
{
    const WireEntry& e = wireEntry(wireId);
    if (!e.exists || wireId > kLastValidWireId)
    {
        error = "no such parameter";
        return false;
    }
    if (m_state.edit.flags[size_t(wireId)] & kFlagLocked)
    {
        error = "parameter is locked";
        return false;
    }
    const uint32_t raw = rawFromValue(wireId, value);
    if (wireId == wire::ListenMode && valueFromRaw(wireId, raw) != m_state.edit.value(wireId))
        m_state.swapMemories();
    m_state.edit.raw[size_t(wireId)] = raw;
    reportValue(wireId);
    reportDirtyIfChanged(m_state.updateDirty());
    return true;
}

void UnitProtocol::setContacts(uint32_t mask)
{
    const uint32_t before = uint32_t(m_state.edit.value(wire::ContactsValue));
    m_state.edit.setValue(wire::ContactsValue, mask & 0xFF);
    reportValue(wire::ContactsValue);
    // Contact closures recall their presets while the rear connector is set to contacts.
    if (m_state.edit.value(wire::RS232OrContacts) != 0)
        return;
    for (int k = 0; k < 8; ++k)
    {
        const uint32_t bit = 1u << k;
        if ((mask & bit) && !(before & bit))
        {
            const int preset = int(m_state.edit.value(wire::Contact1Preset + k));
            if (preset > 0)
                panelRecall(preset);
        }
    }
}

void UnitProtocol::setSlaveMode(bool on)
{
    m_state.slaveMode = on;
    m_state.edit.setValue(wire::MasterSlaveMode, on ? 1 : 0);
    m_state.edit.setValue(wire::RS232OrContacts, on ? 1 : 0);
    m_state.edit.setValue(wire::MSState, on ? 2 : 1);
    reportValue(wire::MSState);
    reportValue(wire::MasterSlaveMode);
    reportValue(wire::RS232OrContacts);
}

} // namespace qx::sim
