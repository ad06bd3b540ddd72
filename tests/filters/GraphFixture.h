#pragma once
// A one-band graph with a chosen pixel scale, and helpers to read its curve back in dB.

#include "filters/EQCurveSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace filters_test {

/** Single-precision designs place low corners a fraction of a percent off; on a steep skirt
    that moves the response by more than any fixed bound. This is how far the reference moves
    when its frequency shifts by 0.1 %. */
template <typename Response> double frequencySlack(Response response, double f)
{
    return std::fabs(response(f * 1.001) - response(f / 1.001)) / 2;
}

/** ppd = (20 / range) * (innerHeight / 40). */
struct Graph
{
    qx::EQCurveSet set;

    explicit Graph(int innerWidth = 1026, int innerHeight = 200, double range = 1.0)
    {
        set.setGraphSize(innerWidth + 4, innerHeight + 4);
        set.setDbRange(range);
        set.setBandCount(1);
        // A flat first band with a frequency fixes the grid (20 Hz .. 20 kHz) before any draw.
        set.setBand(0, band(2, 0.0, 1000.0, 1.0));
        set.sumBandCurves();
    }

    static qx::BandInput band(double type, double gain, double freq, double q)
    {
        qx::BandInput in;
        in.type = type;
        in.gainDb = gain;
        in.frequencyHz = freq;
        in.q = q;
        in.on = 1.0;
        return in;
    }

    const int16_t* draw(double type, double gain, double freq, double q, int index = 0)
    {
        set.setBand(index, band(type, gain, freq, q));
        set.sumBandCurves();
        return set.bandCurve(index);
    }

    /** Gain in dB that a column value stands for (the curve holds attenuation). */
    double gainDb(const int16_t* curve, int column) const { return -curve[column] / double(set.pixelsPerDb()); }
    double freq(int column) const { return set.grid().frequency(column); }
    int columns() const { return set.columns(); }
};

} // namespace filters_test
