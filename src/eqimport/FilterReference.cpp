/*
 * Computes how much an imported filter raises or lowers the level at one frequency.
 * referenceGainDb screens out refused filters and unusable frequencies, design turns the filter's
 * numbers into one digital section, and gainDb evaluates that section on the unit circle. The
 * sections are not normalised to a0 = 1: only the ratio of the two polynomials is used, so a
 * common scale cancels.
 */
#include "eqimport/FilterReference.h"

#include <cmath>
#include <complex>

namespace qx::eq {
namespace {

constexpr double kPi = 3.141592653589793;

struct Section
{
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
};

double gainDb(const Section& s, double hz)
{
    const double w = 2.0 * kPi * hz / kReferenceSampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const double n = std::abs(s.b0 + s.b1 * z1 + s.b2 * z2);
    const double d = std::abs(s.a0 + s.a1 * z1 + s.a2 * z2);
    // Written with a negation so that NaN is caught as well as zero, before the division and the
    // logarithm.
    if (!(n > 0.0) || !(d > 0.0))
        return 0.0;
    return 20.0 * std::log10(n / d);
}

// First-order sections from the bilinear transform of H(s) = (s·bs + b0s) / (s + a0s), with s
// normalised to the filter's frequency (prewarped).
Section firstOrder(double bs, double b0s, double a0s, double k)
{
    // The resulting gain is b0s / a0s at 0 Hz and bs at the top, so the callers set the two ends
    // of the curve directly.
    Section s;
    s.b0 = bs + k * b0s;
    s.b1 = k * b0s - bs;
    s.a0 = 1.0 + k * a0s;
    s.a1 = k * a0s - 1.0;
    return s;
}

Section design(const ImportedFilter& f)
{
    const double w0 = 2.0 * kPi * f.fcHz / kReferenceSampleRate;
    const double c = std::cos(w0);
    const double sn = std::sin(w0);
    const double alpha = sn / (2.0 * f.q);
    // The square root of the linear gain: at +6 dB it is 1.41, and a peaking filter reaches a * a,
    // about 2, at its centre.
    const double a = std::pow(10.0, f.gainDb / 40.0);
    const double k = std::tan(kPi * f.fcHz / kReferenceSampleRate);
    const double g = std::pow(10.0, f.gainDb / 20.0);
    const double rg = std::sqrt(g);
    Section s;
    switch (f.kind)
    {
    case FilterKind::Peaking: s = {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a}; break;
    case FilterKind::LowShelf:
        if (f.order == 1)
            return firstOrder(1.0, rg, 1.0 / rg, k); // G at 0 Hz, 1 at the top, √G at fc
        {
            const double b = 2 * std::sqrt(a) * alpha;
            s = {a * ((a + 1) - (a - 1) * c + b), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - b),
                 (a + 1) + (a - 1) * c + b,       -2 * ((a - 1) + (a + 1) * c),    (a + 1) + (a - 1) * c - b};
        }
        break;
    case FilterKind::HighShelf:
        if (f.order == 1)
            return firstOrder(g, g / rg, rg, k); // 1 at 0 Hz, G at the top
        {
            const double b = 2 * std::sqrt(a) * alpha;
            s = {a * ((a + 1) + (a - 1) * c + b), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - b),
                 (a + 1) - (a - 1) * c + b,       2 * ((a - 1) - (a + 1) * c),      (a + 1) - (a - 1) * c - b};
        }
        break;
    case FilterKind::LowPass:
        if (f.order == 1)
            return firstOrder(0.0, 1.0, 1.0, k);
        s = {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        break;
    case FilterKind::HighPass:
        if (f.order == 1)
            return firstOrder(1.0, 0.0, 1.0, k);
        s = {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
        break;
    case FilterKind::BandPass: s = {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha}; break;
    case FilterKind::Notch: s = {1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha}; break;
    // Both keep the default section, b0 = a0 = 1, which is 0 dB at each frequency.
    case FilterKind::AllPass:
    case FilterKind::Unsupported: break;
    }
    return s;
}

} // namespace

double referenceGainDb(const ImportedFilter& filter, double hz)
{
    // At half the sample rate sn drops to 0 and k has no usable value, so such filters read as
    // flat. The on flag is not looked at.
    if (!filter.refusal.empty() || !(filter.fcHz > 0.0) || filter.fcHz >= kReferenceSampleRate / 2 || !(hz > 0.0) ||
        hz >= kReferenceSampleRate / 2)
        return 0.0;
    return gainDb(design(filter), hz);
}

} // namespace qx::eq
