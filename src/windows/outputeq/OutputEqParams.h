#pragma once
// The output EQ window's own parameters: selected output and its colour, dB range, band focus
// per output, pass-slope flags, and the draw groups "FilterGroup1" ... "FilterGroup6" with one
// draw type per band. Every one is transient: never written to preset files, never sent to the
// unit. Paths: "ChannelEqWindow\<name>", "FilterGroup1\DrawTypeBand1" ...

#include "windows/base/WindowParams.h"

#include <memory>

class OutputEqParams : public WindowParams
{
public:
    static constexpr int kOutputs = 6;
    static constexpr int kBands = 5;

    OutputEqParams();
    ~OutputEqParams();

    /** Draw type of band k (0..4) of output n (0..5). */
    XParam* DrawType(int output, int band) const;
    XParam* Focus(int output) const;
    XParam* PassSlope(int output, int band) const;

private:
    std::unique_ptr<XParamGroup> draw[kOutputs];
};
