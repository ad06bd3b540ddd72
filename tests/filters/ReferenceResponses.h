#pragma once
// Textbook magnitude responses, written from first principles for the tests: analogue
// prototypes seen through a bilinear transform pre-warped at the corner, and cookbook biquads
// evaluated on the unit circle. Nothing here shares code with the library.

#include <cmath>
#include <complex>
#include <vector>

namespace ref {

constexpr double kFs = 48000.0;
constexpr double kPi = 3.14159265358979323846;

using cplx = std::complex<double>;

inline double dB(double magnitude) { return 20.0 * std::log10(magnitude); }

/** Analogue frequency (relative to the corner) that the bilinear transform pre-warped at
    cornerHz maps digital frequency f to. */
inline double warped(double f, double cornerHz) { return std::tan(kPi * f / kFs) / std::tan(kPi * cornerHz / kFs); }

inline double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

/** Coefficients (s^0 first) of the reverse Bessel polynomial of order n. */
inline std::vector<double> besselPolynomial(int n)
{
    std::vector<double> c(n + 1);
    for (int k = 0; k <= n; ++k)
        c[k] = factorial(2 * n - k) / (std::pow(2.0, n - k) * factorial(k) * factorial(n - k));
    return c;
}

inline cplx evalPoly(const std::vector<double>& c, cplx s)
{
    cplx r = 0;
    for (int k = int(c.size()) - 1; k >= 0; --k)
        r = r * s + c[k];
    return r;
}

/** |H| of the delay-normalised Bessel low pass at analogue frequency w. */
inline double besselDelayNormalised(int n, double w)
{
    const auto c = besselPolynomial(n);
    return std::abs(c[0] / evalPoly(c, cplx(0, w)));
}

/** Frequency at which the delay-normalised Bessel low pass is 3.01 dB down, by bisection. */
inline double besselCornerUncached(int n)
{
    double lo = 0.1, hi = 10.0;
    for (int i = 0; i < 200; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (besselDelayNormalised(n, mid) > std::sqrt(0.5) ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

inline double besselCorner(int n)
{
    static const double corners[] = {0, besselCornerUncached(1), besselCornerUncached(2), besselCornerUncached(3),
                                     besselCornerUncached(4)};
    return corners[n];
}

enum class Family
{
    Butterworth,
    Bessel,
    LinkwitzRiley
};

/** Gain in dB of an order-n low or high pass (n = 2 or 4 for Linkwitz-Riley) with its
    -3 dB (Linkwitz-Riley: -6 dB) point at cornerHz. */
inline double crossoverGainDb(Family family, int order, bool highPass, double f, double cornerHz)
{
    double w = warped(f, cornerHz);
    if (highPass)
        w = 1.0 / w; // low pass to high pass: s -> 1/s, same magnitude at 1/w
    switch (family)
    {
    case Family::Butterworth: return dB(1.0 / std::sqrt(1.0 + std::pow(w, 2 * order)));
    case Family::Bessel: return dB(besselDelayNormalised(order, w * besselCorner(order)));
    case Family::LinkwitzRiley: return 2.0 * dB(1.0 / std::sqrt(1.0 + std::pow(w, order)));
    }
    return 0.0;
}

/** |H(e^{jw})| of b(z)/a(z) at frequency f. */
inline double biquadGainDb(const double (&b)[3], const double (&a)[3], double f)
{
    const cplx z1 = std::polar(1.0, -2.0 * kPi * f / kFs);
    const cplx num = b[0] + b[1] * z1 + b[2] * z1 * z1;
    const cplx den = a[0] + a[1] * z1 + a[2] * z1 * z1;
    return dB(std::abs(num / den));
}

enum class Cookbook
{
    LowShelf,
    HighShelf,
    Peaking,
    LowPass,
    HighPass,
    BandPass,
    Notch,
    AllPass
};

/** Audio EQ cookbook biquads (Q form of the shelf slope) at frequency f. */
inline double cookbookGainDb(Cookbook kind, double gainDb, double f0, double q, double f)
{
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * f0 / kFs;
    const double cw = std::cos(w0), sw = std::sin(w0);
    const double alpha = sw / (2.0 * q);
    const double sa = 2.0 * std::sqrt(A) * alpha;
    double b[3] = {}, a[3] = {};
    switch (kind)
    {
    case Cookbook::LowShelf:
        b[0] = A * ((A + 1) - (A - 1) * cw + sa);
        b[1] = 2 * A * ((A - 1) - (A + 1) * cw);
        b[2] = A * ((A + 1) - (A - 1) * cw - sa);
        a[0] = (A + 1) + (A - 1) * cw + sa;
        a[1] = -2 * ((A - 1) + (A + 1) * cw);
        a[2] = (A + 1) + (A - 1) * cw - sa;
        break;
    case Cookbook::HighShelf:
        b[0] = A * ((A + 1) + (A - 1) * cw + sa);
        b[1] = -2 * A * ((A - 1) + (A + 1) * cw);
        b[2] = A * ((A + 1) + (A - 1) * cw - sa);
        a[0] = (A + 1) - (A - 1) * cw + sa;
        a[1] = 2 * ((A - 1) - (A + 1) * cw);
        a[2] = (A + 1) - (A - 1) * cw - sa;
        break;
    case Cookbook::Peaking:
        b[0] = 1 + alpha * A, b[1] = -2 * cw, b[2] = 1 - alpha * A;
        a[0] = 1 + alpha / A, a[1] = -2 * cw, a[2] = 1 - alpha / A;
        break;
    case Cookbook::LowPass:
        b[0] = (1 - cw) / 2, b[1] = 1 - cw, b[2] = (1 - cw) / 2;
        a[0] = 1 + alpha, a[1] = -2 * cw, a[2] = 1 - alpha;
        break;
    case Cookbook::HighPass:
        b[0] = (1 + cw) / 2, b[1] = -(1 + cw), b[2] = (1 + cw) / 2;
        a[0] = 1 + alpha, a[1] = -2 * cw, a[2] = 1 - alpha;
        break;
    case Cookbook::BandPass:
        b[0] = alpha, b[1] = 0, b[2] = -alpha;
        a[0] = 1 + alpha, a[1] = -2 * cw, a[2] = 1 - alpha;
        break;
    case Cookbook::Notch:
        b[0] = 1, b[1] = -2 * cw, b[2] = 1;
        a[0] = 1 + alpha, a[1] = -2 * cw, a[2] = 1 - alpha;
        break;
    case Cookbook::AllPass:
        b[0] = 1 - alpha, b[1] = -2 * cw, b[2] = 1 + alpha;
        a[0] = 1 + alpha, a[1] = -2 * cw, a[2] = 1 - alpha;
        break;
    }
    return biquadGainDb(b, a, f);
}

/** Second-order shelf with its poles and zeros on Butterworth (Q = 1/sqrt 2) circles: gain g dB
    below the corner (low shelf) or above it (high shelf), 0 dB on the other side. */
inline double butterworthShelfGainDb(bool highShelf, double gainDb, double f0, double f)
{
    const double G = std::pow(10.0, gainDb / 20.0);
    const cplx s(0.0, highShelf ? 1.0 / warped(f, f0) : warped(f, f0));
    // (s^2 + sqrt(2z) s + z) / (s^2 + sqrt(2p) s + p): a boost keeps its zeros on the corner's
    // circle, a cut its poles.
    const double zero = G >= 1 ? 1.0 : G;
    const double pole = G >= 1 ? 1.0 / G : 1.0;
    const cplx num = s * s + std::sqrt(2.0 * zero) * s + zero;
    const cplx den = s * s + std::sqrt(2.0 * pole) * s + pole;
    return dB(std::abs(num / den));
}

/** First-order shelf: the boost's zero or the cut's pole sits at the corner. */
inline double firstOrderShelfGainDb(bool highShelf, double gainDb, double f0, double f)
{
    const double G = std::pow(10.0, gainDb / 20.0);
    const cplx s(0.0, highShelf ? 1.0 / warped(f, f0) : warped(f, f0));
    const cplx h = G >= 1 ? (s + 1.0) / (s + 1.0 / G) : (s + G) / (s + 1.0);
    return dB(std::abs(h));
}

} // namespace ref
