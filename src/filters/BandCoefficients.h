#pragma once
// The digital sections that draw one band: one single-precision biquad, or for the third- and
// fourth-order crossover codes two double-precision biquads whose responses multiply.

namespace qx {

/** H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2); a first-order section has a2 = b2 = 0. */
template <typename T> struct Biquad
{
    T a0 = 1, a1 = 0, a2 = 0;
    T b0 = 1, b1 = 0, b2 = 0;
    bool operator==(const Biquad&) const = default;
};

using BiquadF = Biquad<float>;
using BiquadD = Biquad<double>;

/** The plain numbers a band is designed from; gain in dB, frequency in Hz. */
struct BandDesignInput
{
    int code = 2;
    double gainDb = 0.0;
    double frequencyHz = 1000.0;
    double q = 0.7;
};

struct BandCoefficients
{
    int code = 2;
    bool twoSections = false;
    BiquadF single;      // used when !twoSections
    BiquadD sections[2]; // used when twoSections
};

/** Designs the sections of one band at the drawing sample rate. Never fails: out-of-range
    inputs give non-finite or degenerate coefficients, which evaluation treats as flat. */
BandCoefficients computeBandCoefficients(const BandDesignInput& input);

} // namespace qx
