// Crossover designs from analogue prototype poles (normalised to a 1 rad/s corner), scaled by
// the pre-warped corner and mapped through the bilinear transform. High-pass tables hold the
// reciprocals of the low-pass prototype poles.

#include "filters/BandDesigns.h"
#include "filters/DrawType.h"
#include "filters/FilterLimits.h"

#include <cmath>

namespace qx::design {
namespace {

struct Pole
{
    double sigma;
    double omega; // 0 for a real pole
};

constexpr Pole kRealUnit{-1.0, 0.0};
constexpr Pole kButter2{-0.7071067811865475, 0.7071067811865475};
constexpr Pole kBessel2Low{-1.10160133059216, 0.63600982475703};
constexpr Pole kBessel2High{-0.68082706435806, 0.39307568887871};
constexpr Pole kBessel3LowReal{-1.32267579991045, 0.0};
constexpr Pole kBessel3LowPair{-1.04740916100893, 0.99926443628064};
constexpr Pole kBessel3HighReal{-0.75604316648699, 0.0};
constexpr Pole kBessel3HighPair{-0.49981460109711, 0.47684035446953};
constexpr Pole kButter3Pair{-0.5, 0.86602540378444};
constexpr Pole kBessel4LowA{-0.99520876435027, 1.25710573945467};
constexpr Pole kBessel4LowB{-1.37006783055144, 0.41024971749375};
constexpr Pole kBessel4HighA{-0.38712698744445, 0.48900248394811};
// Exactly the reciprocal of kBessel4LowB, like every other high-pass entry.
constexpr Pole kBessel4HighB{-0.66983185000766, 0.20057278997884};
constexpr Pole kButter4A{-0.92387953251129, 0.38268343236509};
constexpr Pole kButter4B{-0.38268343236509, 0.92387953251129};

/** One pole (or conjugate pair) mapped to a section; T sets the working precision. */
template <typename T> Biquad<T> mapPole(T t, const Pole& p, bool highPass)
{
    const T u = 1 + t * static_cast<T>(p.sigma);
    const T v = 1 - t * static_cast<T>(p.sigma);
    const T m = t * static_cast<T>(p.omega);
    const T r = std::sqrt((m * m + u * u) / (v * v + m * m));
    const T theta = std::atan2(m, u) - std::atan2(-m, v);
    const T cosTheta = std::cos(theta);

    Biquad<T> d;
    if (p.omega == 0.0)
    {
        const T a1 = -r * cosTheta;
        d.a0 = 1;
        d.a1 = a1;
        d.a2 = 0;
        // Unity gain at 0 Hz for a low pass, at Nyquist for a high pass.
        const T k = highPass ? (1 - a1) / 2 : (1 + a1) / 2;
        d.b0 = k;
        d.b1 = highPass ? -k : k;
        d.b2 = 0;
    }
    else
    {
        const T a1 = -2 * r * cosTheta;
        const T a2 = r * r;
        d.a0 = 1;
        d.a1 = a1;
        d.a2 = a2;
        const T k = highPass ? (1 - a1 + a2) / 4 : (1 + a1 + a2) / 4;
        d.b0 = k;
        d.b1 = highPass ? -2 * k : 2 * k;
        d.b2 = k;
    }
    return d;
}

/** A first-order section applied twice, folded into one second-order section. */
BiquadF squared(const BiquadF& first, bool highPass)
{
    const float a1 = first.a1;
    const float k = highPass ? (1 - a1) / 2 : (1 + a1) / 2;
    const float k2 = k * k;
    return {1, 2 * a1, a1 * a1, k2, highPass ? -2 * k2 : 2 * k2, k2};
}

} // namespace

BiquadF singlePrecisionCrossover(int code, double frequencyHz)
{
    const float t = static_cast<float>(std::tan(kPi * frequencyHz / kDrawSampleRate));
    switch (code)
    {
    case DrawType::FirstOrderLowPass: return mapPole(t, kRealUnit, false);
    case DrawType::FirstOrderHighPass: return mapPole(t, kRealUnit, true);
    case DrawType::Butterworth12LowPass: return mapPole(t, kButter2, false);
    case DrawType::Butterworth12HighPass: return mapPole(t, kButter2, true);
    case DrawType::Bessel12LowPass: return mapPole(t, kBessel2Low, false);
    case DrawType::Bessel12HighPass: return mapPole(t, kBessel2High, true);
    case DrawType::LinkwitzRiley12LowPass: return squared(mapPole(t, kRealUnit, false), false);
    case DrawType::LinkwitzRiley12HighPass: return squared(mapPole(t, kRealUnit, true), true);
    default: return {};
    }
}

void doublePrecisionCrossover(int code, double frequencyHz, BiquadD (&sections)[2])
{
    const double t = std::tan(kPi * frequencyHz / kDrawSampleRate);
    const bool highPass = (code % 2) == 0; // the high passes of 19..28 are the even codes
    Pole first = kRealUnit;
    Pole second = kRealUnit;
    switch (code)
    {
    case DrawType::Bessel18LowPass:
        first = kBessel3LowReal;
        second = kBessel3LowPair;
        break;
    case DrawType::Bessel18HighPass:
        first = kBessel3HighReal;
        second = kBessel3HighPair;
        break;
    case DrawType::Butterworth18LowPass:
    case DrawType::Butterworth18HighPass:
        first = kRealUnit;
        second = kButter3Pair;
        break;
    case DrawType::Bessel24LowPass:
        first = kBessel4LowA;
        second = kBessel4LowB;
        break;
    case DrawType::Bessel24HighPass:
        first = kBessel4HighA;
        second = kBessel4HighB;
        break;
    case DrawType::Butterworth24LowPass:
    case DrawType::Butterworth24HighPass:
        first = kButter4A;
        second = kButter4B;
        break;
    case DrawType::LinkwitzRiley24LowPass:
    case DrawType::LinkwitzRiley24HighPass:
        first = kButter2;
        second = kButter2;
        break;
    default: sections[0] = sections[1] = BiquadD{}; return;
    }
    sections[0] = mapPole(t, first, highPass);
    sections[1] = mapPole(t, second, highPass);
}

} // namespace qx::design
