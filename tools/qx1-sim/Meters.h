#pragma once
// Live readings of the simulated unit: input and output levels, limiter gain reduction and DSP
// load, computed from a program signal on each input and the current settings.

#include "ValueSet.h"

#include <array>

namespace qx::sim {

struct MeterReadings
{
    std::array<float, 2> input{-69, -69};
    std::array<float, 6> output{-96, -96, -96, -96, -96, -96};
    std::array<float, 6> gainReduction{};
    float dspLoad = 0;
};

class Meters
{
public:
    /** Holds input `ch` at a fixed level (dBFS) instead of program material. */
    void setFixedSignal(int ch, float dbfs);
    /** Silence on both inputs (-200 dBFS). */
    void setSilent();
    /** Back to moving program material. */
    void setProgram();

    /** Advances the simulation by `elapsedMs` under the settings `v`. */
    const MeterReadings& update(int elapsedMs, const ValueSet& v);
    const MeterReadings& readings() const { return r; }

    /** Input meter value 0 ... 1 for the display. */
    static float fraction(float db, float minDb) { return db <= minDb ? 0.0f : (db >= 0 ? 1.0f : 1.0f - db / minDb); }

private:
    float programLevel(int ch, int elapsedMs);
    float random();

    std::array<bool, 2> fixed_{false, false};
    std::array<float, 2> fixedLevel{-200, -200};
    std::array<float, 2> walk_{-16, -19};
    int phaseMs = 0;
    uint32_t seed = 12345;
    MeterReadings r;
};

} // namespace qx::sim
