#pragma once
// The unit's own table of the values it keeps, addressed by wire id: which ids exist, whether a
// value travels as float32 or int32, its power-on default, and whether presets store it.

#include "runtime/XTypes.h"

#include <cstdint>

namespace qx::sim {

/** Wire ids 0 ... 575 are answered by a full read; 573 and above carry no value. */
constexpr int kWireCount = 576;
constexpr int kLastValidWireId = 572;
constexpr int kFirstPresetWireId = 52;
constexpr int kFirstInputWireId = 65;
constexpr int kInputStride = 98;
constexpr int kFirstOutputWireId = 261;
constexpr int kOutputStride = 52;

/** Wire ids of the values the unit reports on its own. */
namespace wire {
constexpr int MSState = 0;
constexpr int Temp = 1;
constexpr int ListenMode = 6;
constexpr int CurrentPreset = 14;
constexpr int RS232OrContacts = 15;
constexpr int ContactsValue = 16;
constexpr int Contact1Preset = 17;
constexpr int MasterSlaveMode = 25;
constexpr int MSChanConfig = 26;
constexpr int DSPLoad = 28;
constexpr int GlobalDirty = 49;
constexpr int PresetName1 = 52;
constexpr int CurrentConfig = 61;
constexpr int input(int channel, int id) { return kFirstInputWireId + kInputStride * channel + id; }
constexpr int output(int channel, int id) { return kFirstOutputWireId + kOutputStride * channel + id; }
} // namespace wire

/** Ids within an input or output channel that the simulation reads. */
namespace in {
constexpr int Meter = 0, PEQAllBypass = 61, GEQAllBypass = 94, GEQBandBypass = 93, Delay = 96, DelayBypass = 97;
constexpr int bandType(int b) { return b + 1; }
constexpr int bandGain(int b) { return 11 + b; }
constexpr int bandFreq(int b) { return 21 + b; }
constexpr int bandBypass(int b) { return 51 + b; }
} // namespace in
namespace out {
constexpr int Meter = 0, Source = 1, HipassTypeQ = 2, HipassFreq = 3, HipassBypass = 4, LopassTypeQ = 5, LopassFreq = 6,
              LopassBypass = 7, Polarity = 10, ChEQBypass = 42, Delay = 43, DelayBypass = 44, Mute = 45,
              GainReduction = 46, LimitThreshold = 47, LimitRelease = 48, LimitBypass = 49, AmpIndex = 50, Gain = 51;
constexpr int bandBypass(int n) { return 37 + n - 1; }
constexpr int bandGain(int n) { return 17 + n - 1; }
} // namespace out

struct WireEntry
{
    bool exists = false;
    bool isFloat = false;
    bool meter = false;     // a live reading, never stored in a preset
    bool unitOwned = false; // reported by the unit only; a value the editor sends is ignored
    uint32_t defaultRaw = 0;
    XString name; // path as the editor names it, e.g. "Output3\outputMute"
};

/** The process-wide table (built on first use, then read-only). */
const WireEntry& wireEntry(int wireId);
bool wireExists(int wireId);
/** A value a preset stores: sections preset, inputs and outputs, meters excluded. */
bool wireInPreset(int wireId);
/** Finds a wire id by its path, compared without case; -1 when unknown. */
int wireIdByName(const XString& name);

uint32_t rawFromFloat(float v);
float floatFromRaw(uint32_t raw);
/** Raw value holding `v` in the entry's own encoding (truncation toward zero for integers). */
uint32_t rawFromValue(int wireId, double v);
double valueFromRaw(int wireId, uint32_t raw);

} // namespace qx::sim
