/*
 * Derives the meter readings from a synthetic input signal and the unit's settings. Each update()
 * first moves both input levels, then takes them through source choice, gain, mute and limiter for
 * each output, adding to the DSP load for blocks whose bypass value is 0. Meter levels, gain
 * reduction, beat phase, random walk and seed carry over between calls, so a result depends on the
 * calls before it.
 */
#include "Meters.h"

#include <algorithm>
#include <cmath>

namespace qx::sim {
namespace {

constexpr float kInputMin = -69, kOutputMin = -96, kReductionMin = -30;
// 0 dBFS on the converters is +21 dBu at the outputs, the top of the threshold range.
constexpr float kFullScaleDbu = 21;
constexpr float kMeterFallDbPerSecond = 48;

// Adds powers, not decibels: two signals at -20 dB give about -17 dB.
float powerSum(float a, float b) { return 10.0f * std::log10(std::pow(10.0f, a / 10.0f) + std::pow(10.0f, b / 10.0f)); }

} // namespace

void Meters::setFixedSignal(int ch, float dbfs)
{
    if (ch < 0 || ch > 1)
        return;
    fixed_[size_t(ch)] = true;
    fixedLevel[size_t(ch)] = dbfs;
}

void Meters::setSilent()
{
    setFixedSignal(0, -200);
    setFixedSignal(1, -200);
}

void Meters::setProgram() { fixed_ = {false, false}; }

float Meters::random()
{
    // The product wraps at 32 bits; the upper 24 bits then give a value from 0 up to but not
    // including 1.
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
}

float Meters::programLevel(int ch, int elapsedMs)
{
    if (fixed_[size_t(ch)])
        return fixedLevel[size_t(ch)];
    // A slow random walk around -17 dBFS plus a beat at 120 bpm: enough movement to look alive.
    float& w = walk_[size_t(ch)];
    // In 200 ms the walk moves at most 0.4 dB either way.
    w = std::clamp(w + (random() - 0.5f) * 0.004f * float(elapsedMs), -30.0f, -6.0f);
    const float beat = (phaseMs % 500) < 120 ? 4.0f : 0.0f;
    return w + beat + (random() - 0.5f) * 3.0f;
}

const MeterReadings& Meters::update(int elapsedMs, const ValueSet& v)
{
    // A negative time would turn the fall into a rise.
    elapsedMs = std::max(0, elapsedMs);
    phaseMs += elapsedMs;
    const float fall = kMeterFallDbPerSecond * float(elapsedMs) / 1000.0f;
    std::array<float, 2> in{};
    for (int ch = 0; ch < 2; ++ch)
    {
        in[size_t(ch)] = std::min(0.0f, programLevel(ch, elapsedMs));
        float& m = r.input[size_t(ch)];
        // The meter jumps up at once but drops by at most `fall`, 9.6 dB for 200 ms. in[] stays
        // free of the meter's lower limit because the outputs are computed from it.
        m = std::clamp(std::max(in[size_t(ch)], m - fall), kInputMin, 0.0f);
    }

    float load = 0.30f;
    for (int ch = 0; ch < 2; ++ch)
    {
        const bool peqOn = v.value(wire::input(ch, in::PEQAllBypass)) == 0;
        for (int b = 0; b < 10; ++b)
            if (peqOn && v.value(wire::input(ch, in::bandBypass(b))) == 0)
                load += 0.008f;
        if (v.value(wire::input(ch, in::GEQAllBypass)) == 0)
            load += 0.05f;
        if (v.value(wire::input(ch, in::DelayBypass)) == 0)
            load += 0.01f;
    }

    for (int c = 0; c < 6; ++c)
    {
        auto val = [&](int id) { return float(v.value(wire::output(c, id))); };
        const int source = int(val(out::Source));
        float level = source == 0 ? in[0] : source == 1 ? in[1] : powerSum(in[0], in[1]);
        const float gain = val(out::Gain);
        const bool muted = val(out::Mute) > 0;
        const bool limiterOn = val(out::LimitBypass) == 0;
        level = (muted || gain <= -95.0f) ? -200.0f : level + gain;

        float targetReduction = 0;
        if (limiterOn && !muted)
        {
            // A level of -5 dBFS is 16 dBu; with the threshold at 10 dBu that is 6 dB over, so the
            // target is -6 dB.
            const float over = level + kFullScaleDbu - val(out::LimitThreshold);
            if (over > 0)
                targetReduction = std::max(kReductionMin, -over);
        }
        float& gr = r.gainReduction[size_t(c)];
        // The lower limit also keeps the division below away from zero. With a release of 500 ms,
        // a 200 ms update gives back 4 dB, and min() stops the recovery at the target.
        const float release = std::max(50.0f, val(out::LimitRelease));
        // Instant attack, release at 10 dB per release time.
        gr =
            targetReduction < gr ? targetReduction : std::min(targetReduction, gr + 10.0f * float(elapsedMs) / release);
        if (!limiterOn || muted)
            gr = 0;
        float& m = r.output[size_t(c)];
        m = std::clamp(std::max(level + gr, m - fall), kOutputMin, 0.0f);

        if (val(out::HipassBypass) == 0)
            load += 0.01f;
        if (val(out::LopassBypass) == 0)
            load += 0.01f;
        if (val(out::ChEQBypass) == 0)
            for (int n = 1; n <= 5; ++n)
                if (val(out::bandBypass(n)) == 0)
                    load += 0.006f;
        if (limiterOn)
            load += 0.012f;
        if (val(out::DelayBypass) == 0)
            load += 0.005f;
    }
    // With every block on, the sum is 0.982 before the jitter of up to 0.005 either way.
    r.dspLoad = std::clamp(load + (random() - 0.5f) * 0.01f, 0.0f, 1.0f);
    return r;
}

} // namespace qx::sim
