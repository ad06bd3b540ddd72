// Second-order sections with closed formulas. The coefficients are kept in single precision,
// rounding every stored sine, cosine and power, so that drawn curves match the unit's editor
// model bit for bit rather than an idealised double-precision design.

#include "filters/BandDesigns.h"
#include "filters/DrawType.h"
#include "filters/FilterLimits.h"

#include <cmath>

namespace qx::design {

BiquadF cookbookSection(int code, double gainDb, double frequencyHz, double q)
{
    const float f = static_cast<float>(frequencyHz);
    const float qf = static_cast<float>(q);
    const float w0 = kTwoPiSingle * f / kDrawSampleRate;
    const float c = std::cos(w0);
    const float s = std::sin(w0);
    const float alpha = s / (2.0f * qf);
    const float A = static_cast<float>(std::pow(10.0, gainDb / 40.0));

    BiquadF d;
    switch (code)
    {
    case DrawType::LowShelf:
    {
        const float beta = std::sqrt(A) * s / qf;
        d.a0 = (A + 1) + (A - 1) * c + beta;
        d.a1 = -2 * ((A - 1) + (A + 1) * c);
        d.a2 = (A + 1) + (A - 1) * c - beta;
        d.b0 = A * ((A + 1) - (A - 1) * c + beta);
        d.b1 = 2 * A * ((A - 1) - (A + 1) * c);
        d.b2 = A * ((A + 1) - (A - 1) * c - beta);
        break;
    }
    case DrawType::HighShelf:
    {
        const float beta = std::sqrt(A) * s / qf;
        d.a0 = (A + 1) - (A - 1) * c + beta;
        d.a1 = 2 * ((A - 1) - (A + 1) * c);
        d.a2 = (A + 1) - (A - 1) * c - beta;
        d.b0 = A * ((A + 1) + (A - 1) * c + beta);
        d.b1 = -2 * A * ((A - 1) + (A + 1) * c);
        d.b2 = A * ((A + 1) + (A - 1) * c - beta);
        break;
    }
    case DrawType::LowPass: d = {1 + alpha, -2 * c, 1 - alpha, (1 - c) / 2, 1 - c, (1 - c) / 2}; break;
    case DrawType::HighPass: d = {1 + alpha, -2 * c, 1 - alpha, (1 + c) / 2, -(1 + c), (1 + c) / 2}; break;
    case DrawType::BandPass: d = {1 + alpha, -2 * c, 1 - alpha, alpha, 0, -alpha}; break;
    case DrawType::BandStop: d = {1 + alpha, -2 * c, 1 - alpha, 1, -2 * c, 1}; break;
    default:
        // Peaking uses the same bandwidth term sin(w0)/(2Q) as the pass and shelf designs, so
        // a band's Q reads the same on every curve. (A term of w0/Q drew every peak about
        // twice as wide as its Q.)
        d = {1 + alpha / A, -2 * c, 1 - alpha / A, 1 + alpha * A, -2 * c, 1 - alpha * A};
        break;
    }
    return d;
}

BiquadF firstOrderShelf(int code, double gainDb, double frequencyHz)
{
    const float t = static_cast<float>(std::tan(kPi * frequencyHz / kDrawSampleRate));
    const float G = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    BiquadF d;
    if (code == DrawType::FirstOrderLowShelf)
    {
        const float x = G >= 1 ? t / G : t;
        const float y = G >= 1 ? t : G * t;
        d = {x + 1, x - 1, 0, y + 1, y - 1, 0};
    }
    else
    {
        const float x = G >= 1 ? G * t : t;
        const float y = G >= 1 ? t : t / G;
        d = {x + 1, x - 1, 0, G * (y + 1), G * (y - 1), 0};
    }
    return d;
}

BiquadF fixedQShelf(int code, double gainDb, double frequencyHz)
{
    const double w0 = kTwoPi * frequencyHz / kDrawSampleRate;
    const float c = static_cast<float>(std::cos(w0));
    const float s = static_cast<float>(std::sin(w0));
    const float g = static_cast<float>(std::pow(10.0, -std::fabs(gainDb) / 20.0));
    const float root2 = static_cast<float>(std::sqrt(2.0));
    // A boost and a cut of the same size swap the pole and zero polynomials, so they mirror
    // each other about 0 dB.
    const float poles = gainDb < 0 ? 1.0f : g;
    const float zeros = gainDb > 0 ? 1.0f : g;

    BiquadF d;
    if (code == DrawType::ButterworthLowShelf)
    {
        const float pr = root2 * std::sqrt(poles) * s;
        const float zr = root2 * std::sqrt(zeros) * s;
        d.a0 = (poles + 1) + (1 - poles) * c + pr;
        d.a1 = -2 * ((1 - poles) + (poles + 1) * c);
        d.a2 = (poles + 1) + (1 - poles) * c - pr;
        d.b0 = (zeros + 1) + (1 - zeros) * c + zr;
        d.b1 = -2 * ((1 - zeros) + (zeros + 1) * c);
        d.b2 = (zeros + 1) + (1 - zeros) * c - zr;
    }
    else
    {
        const float pr = root2 * std::sqrt(poles) * s;
        const float zr = root2 * std::sqrt(zeros) * s;
        d.a0 = (poles + 1) + (poles - 1) * c + pr;
        d.a1 = -2 * ((poles - 1) + (poles + 1) * c);
        d.a2 = (poles + 1) + (poles - 1) * c - pr;
        d.b0 = (zeros + 1) + (zeros - 1) * c + zr;
        d.b1 = -2 * ((zeros - 1) + (zeros + 1) * c);
        d.b2 = (zeros + 1) + (zeros - 1) * c - zr;
    }
    return d;
}

BiquadF allPass(double frequencyHz, double q)
{
    const double w0 = kTwoPi * frequencyHz / kDrawSampleRate;
    const float c = static_cast<float>(std::cos(w0));
    const float s = static_cast<float>(std::sin(w0));
    const float alpha = s / (2.0f * static_cast<float>(q));
    return {1 + alpha, -2 * c, 1 - alpha, 1 - alpha, -2 * c, 1 + alpha};
}

} // namespace qx::design
