#include "filters/BandCurve.h"

#include <algorithm>
#include <cmath>

namespace qx {
namespace {

struct SectionD
{
    double a0, a1, a2, b0, b1, b2;
};

template <typename T> SectionD widen(const Biquad<T>& s)
{
    return {double(s.a0), double(s.a1), double(s.a2), double(s.b0), double(s.b1), double(s.b2)};
}

/** |A|²/|B|² of a section at every evaluated column, 0 where the numerator vanishes. Kept
    apart from the logarithm so that this part vectorises. */
void powerRatios(const SectionD& s, const FrequencyGrid& g, double* ratio)
{
    const double* c1 = g.cos1();
    const double* c2 = g.cos2();
    const double* s1 = g.sin1();
    const double* s2 = g.sin2();
    const int n = g.evaluatedColumns();
    for (int i = 0; i < n; ++i)
    {
        const double ar = s.a0 + s.a1 * c1[i] + s.a2 * c2[i];
        const double ai = s.a1 * s1[i] + s.a2 * s2[i];
        const double br = s.b0 + s.b1 * c1[i] + s.b2 * c2[i];
        const double bi = s.b1 * s1[i] + s.b2 * s2[i];
        const double den = br * br + bi * bi;
        ratio[i] = den != 0.0 ? (ar * ar + ai * ai) / den : 0.0;
    }
}

/** Attenuation in dB, 20·ln(|A|/|B|)/ln 10 taken as 10·ln(|A|²/|B|²)/ln 10: one logarithm
    and no square roots. Where the response is undefined (zero or NaN ratio) the previous
    column's value stands. */
inline float attenuationDb(double ratio, float previous)
{
    if (!(ratio > 0.0))
        return previous;
    return static_cast<float>(10.0 * std::log(ratio) / 2.302585092994046);
}

} // namespace

int16_t toCurvePixels(float pixels)
{
    if (pixels != pixels)
        return 0;
    if (pixels >= 32767.0f)
        return 32767;
    if (pixels <= -32768.0f)
        return -32768;
    return static_cast<int16_t>(static_cast<int>(pixels));
}

void clearBandCurve(int16_t* out, int count) { std::fill(out, out + count, int16_t(0)); }

void computeBandCurve(const BandCoefficients& coeffs, const FrequencyGrid& grid, float ppd, int16_t* out)
{
    const int evaluated = grid.evaluatedColumns();
    double first[kMaxColumns];
    if (coeffs.twoSections)
    {
        double second[kMaxColumns];
        powerRatios(widen(coeffs.sections[0]), grid, first);
        powerRatios(widen(coeffs.sections[1]), grid, second);
        float v1 = 0.0f, v2 = 0.0f;
        for (int i = 0; i < evaluated; ++i)
        {
            v1 = attenuationDb(first[i], v1);
            v2 = attenuationDb(second[i], v2);
            out[i] = toCurvePixels((v1 + v2) * ppd);
        }
    }
    else
    {
        powerRatios(widen(coeffs.single), grid, first);
        float v = 0.0f;
        for (int i = 0; i < evaluated; ++i)
        {
            v = attenuationDb(first[i], v);
            out[i] = toCurvePixels(v * ppd);
        }
    }
    clearBandCurve(out + evaluated, grid.columns() - evaluated);
}

} // namespace qx
