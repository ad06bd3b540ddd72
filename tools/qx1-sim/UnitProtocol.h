#pragma once
// The unit's side of the packet protocol: answers every editor message as the unit would and
// carries out front-panel actions, reporting what changed back to the editor.

#include "FaultInjector.h"
#include "SimPacket.h"
#include "UnitState.h"
#include "device/protocol/RpcMessageIds.h"

namespace qx::sim {

/** Message ids on the link. */
namespace msg {
namespace to = qx::rpc::toUnit;
namespace from = qx::rpc::fromUnit;
// editor to unit
constexpr uint8_t IdentifyRequest = to::IdentifyRequest, LinkWord = to::LinkWord, ParamValue = to::ParamValue,
                  ParamQuery = to::ParamQuery, ReadAllParams = to::ReadAllParams, RecallPreset = to::RecallPreset,
                  StorePreset = to::StorePreset, EnterBootLoader = to::EnterBootLoader, ModeWord = to::ModeWord,
                  PresetInfoRequest = to::PresetInfoRequest, PresetFlagsRequest = to::PresetFlagsRequest,
                  SetPresetFlags = to::SetPresetFlags, EraseUserPresets = to::EraseUserPresets,
                  PresetDataRequest = to::PresetDataRequest, BulkMarker = to::BulkMarker;
// unit to editor (ParamValue shares its id with the editor's)
constexpr uint8_t Identity = from::Identity, DisplayBlock = from::DisplayBlock, ParamDump = from::ParamDump,
                  ReadAllRequest = from::ReadAllRequest, PresetStored = from::PresetStored,
                  PresetInfo = from::PresetInfo, PresetFlags = from::PresetFlags, SlaveLinkState = from::SlaveLinkState,
                  CompareValue = from::CompareValue;
static_assert(to::ParamValue == from::ParamValue);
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
    UnitProtocol(UnitState& state, FaultInjector& faults, UnitHost& host) : state_(state), faults_(faults), host_(host)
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

    bool bulkActive() const { return bulk; }
    uint32_t linkWord() const { return linkWord_; }
    uint32_t modeWord() const { return modeWord_; }

private:
    bool acceptsChange(int wireId) const;
    void applyValue(int wireId, uint32_t raw, uint8_t kind, uint8_t flags);
    void reportDirtyIfChanged(bool changed);
    void sendAll();
    void sendCompareValues(const ValueSet& values);
    void sendStrayCompareValue(int wireId);
    static int presetNumber(int index, int bank);

    UnitState& state_;
    FaultInjector& faults_;
    UnitHost& host_;
    bool bulk = false;
    uint32_t linkWord_ = 0, modeWord_ = 0;
};

} // namespace qx::sim
