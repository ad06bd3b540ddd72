#pragma once
// The unit's side of the packet protocol: answers every editor message as the unit would and
// carries out front-panel actions, reporting what changed back to the editor.

#include "FaultInjector.h"
#include "SimPacket.h"
#include "UnitState.h"

namespace qx::sim {

/** Message ids on the link. */
namespace msg {
// editor to unit
constexpr uint8_t IdentifyRequest = 1, LinkWord = 3, ParamValue = 5, ParamQuery = 6, ReadAllParams = 7,
                  RecallPreset = 9, StorePreset = 10, EnterBootLoader = 11, ModeWord = 12, PresetInfoRequest = 13,
                  PresetFlagsRequest = 14, SetPresetFlags = 15, EraseUserPresets = 18, PresetDataRequest = 19,
                  BulkMarker = 21;
// unit to editor
constexpr uint8_t Identity = 2, DisplayBlock = 4, ParamDump = 8, ReadAllRequest = 9, PresetStored = 10,
                  PresetInfo = 13, PresetFlags = 14, SlaveLinkState = 16, CompareValue = 20;
} // namespace msg

/** Number of ParamDump packets a full read sends, four records each. */
constexpr int kDumpPackets = kWireCount / 4;

/** What the protocol needs from the server that runs it. */
class UnitHost
{
public:
    virtual ~UnitHost() = default;
    /** Sends one packet; `answer` marks a reply to the editor (subject to the loss faults). */
    virtual void sendPacket(uint8_t id, const XList<uint8_t>& payload, bool answer) = 0;
    virtual void enterBootLoader() = 0;
    /** Stored state (presets, flags) changed and should be saved. */
    virtual void memoryChanged() = 0;
};

class UnitProtocol
{
public:
    UnitProtocol(UnitState& state, FaultInjector& faults, UnitHost& host)
        : m_state(state), m_faults(faults), m_host(host)
    {
    }

    void handle(const Packet& p);

    // Front panel and contacts: each reports its effect to the editor.
    bool panelRecall(int presetNumber);
    bool panelSet(int wireId, double value, XString& error);
    void setContacts(uint32_t mask);
    void setSlaveMode(bool on);

    /** Sends the value of one wire id as ParamValue. */
    void reportValue(int wireId, bool answer = false);

    bool bulkActive() const { return m_bulk; }
    uint32_t linkWord() const { return m_linkWord; }
    uint32_t modeWord() const { return m_modeWord; }

private:
    bool acceptsChange(int wireId) const;
    void applyValue(int wireId, uint32_t raw, uint8_t kind, uint8_t flags);
    void reportDirtyIfChanged(bool changed);
    void sendAll();
    void sendCompareValues(const ValueSet& values);
    static int presetNumber(int index, int bank);

    UnitState& m_state;
    FaultInjector& m_faults;
    UnitHost& m_host;
    bool m_bulk = false;
    uint32_t m_linkWord = 0, m_modeWord = 0;
};

} // namespace qx::sim
