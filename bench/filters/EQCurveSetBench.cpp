// Goals in Release: one band over 1026 columns under 20 µs, a full 89-band graph under 2 ms,
// the one-band update of a drag under 25 µs.

#include "filters/BandCurve.h"
#include "filters/DrawType.h"
#include "filters/EQCurveSet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

qx::BandInput band(int type, double gain, double freq, double q)
{
    qx::BandInput in;
    in.type = type;
    in.gainDb = gain;
    in.frequencyHz = freq;
    in.q = q;
    in.on = 1.0;
    return in;
}

/** A wide graph: 1026 columns, 300 pixels high. */
void wideGraph(qx::EQCurveSet& set, int bands)
{
    // The size passed in is 4 larger each way than the 1026 by 300 plot.
    set.setGraphSize(1030, 304);
    set.setBandCount(bands);
    for (int b = 0; b < bands; ++b)
    {
        // Cycles through types 0 to 30, so 89 bands use 0 to 26 three times and 27 to 30 twice.
        const int type = b % 31;
        // Spaces the bands evenly on a logarithmic axis from 20 Hz to 20 kHz, half a step in from
        // both ends. Of 89 bands, band 0 lands near 20.8 Hz and band 44 at about 632 Hz.
        const double freq = 20.0 * std::pow(1000.0, (b + 0.5) / bands);
        set.setBand(b, band(type, (b % 2 ? 1 : -1) * (3.0 + b % 12), freq, 0.5 + (b % 7) * 0.4));
    }
    // Sums once during set-up, so the timed loops start from curves that are already computed.
    set.sumBandCurves();
}

// The grid and the output buffer are made outside the loop, leaving only the coefficients and the
// curve in the measured time. The frequency rises 1 % per pass, so neither can be reused from the
// pass before.
void OneBandSingleSection(benchmark::State& state)
{
    const qx::FrequencyGrid grid(1026, 20000.0f);
    std::vector<int16_t> out(1026);
    double freq = 1000.0;
    for (auto _ : state)
    {
        const auto k = qx::computeBandCoefficients({qx::DrawType::Peaking, 6.0, freq, 1.4});
        qx::computeBandCurve(k, grid, 7.5f, out.data());
        benchmark::DoNotOptimize(out.data());
        freq = freq < 15000 ? freq * 1.01 : 1000.0;
    }
}
BENCHMARK(OneBandSingleSection)->Unit(benchmark::kMicrosecond);

// A 24 dB per octave Linkwitz-Riley filter is fourth order and needs two second-order sections.
// Grid and sweep match OneBandSingleSection, so the two results can be compared directly.
void OneBandTwoSections(benchmark::State& state)
{
    const qx::FrequencyGrid grid(1026, 20000.0f);
    std::vector<int16_t> out(1026);
    double freq = 1000.0;
    for (auto _ : state)
    {
        const auto k = qx::computeBandCoefficients({qx::DrawType::LinkwitzRiley24LowPass, 0.0, freq, 1.0});
        qx::computeBandCurve(k, grid, 7.5f, out.data());
        benchmark::DoNotOptimize(out.data());
        freq = freq < 15000 ? freq * 1.01 : 1000.0;
    }
}
BENCHMARK(OneBandTwoSections)->Unit(benchmark::kMicrosecond);

void FullGraph89Bands(benchmark::State& state)
{
    qx::EQCurveSet set;
    wideGraph(set, 89);
    for (auto _ : state)
    {
        set.markAllDirty();
        set.sumBandCurves();
        benchmark::DoNotOptimize(set.totalCurve());
    }
}
BENCHMARK(FullGraph89Bands)->Unit(benchmark::kMicrosecond);

void DragOneBandOf89(benchmark::State& state)
{
    qx::EQCurveSet set;
    wideGraph(set, 89);
    // A copy of band 40, which keeps its type and Q while the drag changes frequency and gain.
    qx::BandInput dragged = set.band(40);
    double freq = 200.0;
    for (auto _ : state)
    {
        dragged.frequencyHz = freq;
        // Gain follows frequency, from 0.2 dB at 200 Hz to about 15 dB at the top, so both values
        // change in every pass.
        dragged.gainDb = freq / 1000.0;
        set.setBand(40, dragged);
        set.sumBandCurves();
        benchmark::DoNotOptimize(set.totalCurve());
        freq = freq < 15000 ? freq * 1.01 : 200.0;
    }
}
BENCHMARK(DragOneBandOf89)->Unit(benchmark::kMicrosecond);

} // namespace
