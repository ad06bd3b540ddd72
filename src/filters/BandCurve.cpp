#include "filters/BandCurve.h"

#include <algorithm>
#include <cmath>

namespace qx {
namespace {

struct SectionD {
    double a0, a1, a2, b0, b1, b2;
};

template <typename T>
SectionD widen(const Biquad<T>& s)
{
    return {double(s.a0), double(s.a1), double(s.a2), double(s.b0), double(s.b1), double(s.b2)};
}

/** Attenuation in dB of one section at column i, or the previous value where it is undefined.
    20·log10(|A|/|B|) is taken as 10·log10(|A|²/|B|²): one logarithm, no square roots. */
inline float sectionDb(const SectionD& s, const FrequencyGrid& g, int i, float previous)
{
    const double c1 = g.cos1()[i], c2 = g.cos2()[i], s1 = g.sin1()[i], s2 = g.sin2()[i];
    const double ar = s.a0 + s.a1 * c1 + s.a2 * c2;
    const double ai = s.a1 * s1 + s.a2 * s2;
    const double br = s.b0 + s.b1 * c1 + s.b2 * c2;
    const double bi = s.b1 * s1 + s.b2 * s2;
    const double den = br * br + bi * bi;
    if (den == 0.0)
        return previous;
    const double ratio = (ar * ar + ai * ai) / den;
    if (!(ratio > 0.0))
        return previous;
    return static_cast<float>(10.0 * std::log10(ratio));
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
    if (coeffs.twoSections) {
        const SectionD first = widen(coeffs.sections[0]);
        const SectionD second = widen(coeffs.sections[1]);
        float v1 = 0.0f, v2 = 0.0f;
        for (int i = 0; i < evaluated; ++i) {
            v1 = sectionDb(first, grid, i, v1);
            v2 = sectionDb(second, grid, i, v2);
            out[i] = toCurvePixels((v1 + v2) * ppd);
        }
    } else {
        const SectionD only = widen(coeffs.single);
        float v = 0.0f;
        for (int i = 0; i < evaluated; ++i) {
            v = sectionDb(only, grid, i, v);
            out[i] = toCurvePixels(v * ppd);
        }
    }
    clearBandCurve(out + evaluated, grid.columns() - evaluated);
}

} // namespace qx
