/*
 * Evaluates a band's sections at one frequency on the unit circle and gives the gain in dB, with
 * boost positive, the opposite sign to the pixel curves.
 */
#include "filters/BandResponse.h"

#include "filters/FilterLimits.h"

#include <cmath>
#include <complex>

namespace qx {
namespace {

template <typename T> double sectionGainDb(const Biquad<T>& s, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = double(s.b0) + double(s.b1) * z1 + double(s.b2) * z2;
    const std::complex<double> den = double(s.a0) + double(s.a1) * z1 + double(s.a2) * z2;
    const double n = std::abs(num);
    const double d = std::abs(den);
    // The negated comparisons also catch NaN, so a degenerate section adds 0 dB and leaves the
    // other section's gain usable.
    if (!(n > 0.0) || !(d > 0.0) || !std::isfinite(n) || !std::isfinite(d))
        return 0.0;
    return 20.0 * std::log10(n / d);
}

} // namespace

double bandGainDb(const BandCoefficients& coeffs, double hz)
{
    if (!(hz > 0.0) || hz >= kDrawNyquist)
        return 0.0;
    const double w = 2.0 * 3.141592653589793 * hz / double(kDrawSampleRate);
    // Sections in series multiply, so their decibels add.
    if (coeffs.twoSections)
        return sectionGainDb(coeffs.sections[0], w) + sectionGainDb(coeffs.sections[1], w);
    return sectionGainDb(coeffs.single, w);
}

} // namespace qx
