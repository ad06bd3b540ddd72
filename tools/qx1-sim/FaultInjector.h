#pragma once
// Faults the simulated unit can be told to show, by command-line option or control command.

#include "runtime/XTypes.h"

#include <cstdint>

namespace qx::sim {

struct FaultSettings
{
    int unplugAfterPackets = 0;       // 0: never
    int replugAfterMs = 0;            // after a fault unplug; 0: stay unplugged until "replug"
    bool noIdentity = false;          // never answer IdentifyRequest
    bool garbage = false;             // answers are replaced by junk
    int nakSector = -1, nakPage = -1; // flash page whose programming is refused
    int nakControllerPage = -1;
    int corruptSector = -1, corruptPage = -1; // flash page that reads back wrong
    int corruptControllerPage = -1;
    int slowFlashMs = 0;         // extra time per flash page program and per erase
    int dropEvery = 0;           // every Nth answer to the editor is lost; 0: none
    int strayCompareWireId = -1; // a CompareValue for this wire id follows each read-everything
    int presetInfoNumber = -1;   // PresetInfo answers carry this number instead of their own ...
    int presetInfoFor = 0;       // ... for this preset only; 0: for every preset
    int presetNameFor = 0;       // preset whose PresetInfo reports presetName (any bytes); 0: none
    XString presetName;
    bool identityStateSet = false; // the Identity reports identityState (any bytes)
    XString identityState;
};

class FaultInjector
{
public:
    FaultSettings settings;

    /** Counts one packet from the editor; true when the unit should now unplug itself. */
    bool packetReceived();
    /** Counts one answer to the editor; true when that answer is to be lost. */
    bool dropAnswer();
    /** Junk of the given size (never a valid packet header). */
    XList<uint8_t> garbage(size_t n);

    /** Applies "name value" (as the control channel and options spell them); false if unknown. */
    bool apply(const XString& name, const XString& value, XString& error);
    /** One line per active fault. */
    XString describe() const;
    void resetCounters();

private:
    int received_ = 0;
    int answers_ = 0;
    uint32_t seed = 0x9E3779B9u;
};

} // namespace qx::sim
