#pragma once
// The input parametric EQ window's own parameters: selected tab, dB range, band focus per
// input, link display state, PEQ link flag, pass-slope flags, and the two draw groups
// ("PEQDrawChA", "PEQDrawChB") with one draw type per band. Every one is transient: never
// written to preset files, never sent to the unit. Paths: "InputPEQWindow\<name>",
// "PEQDrawChA\DrawType1" ... (band k is DrawType<k+1>).

#include "windows/base/WindowParams.h"

#include <memory>

class InputPEQParams : public WindowParams
{
public:
    static constexpr int kBands = 10;

    InputPEQParams();
    ~InputPEQParams();

    /** The draw-type parameter of band k (0..9) of input 0 / 1. */
    XParam* DrawType(int input, int band) const;
    XParam* Focus(int input) const;
    XParam* PassSlope(int input, int band) const;

private:
    std::unique_ptr<XParamGroup> draw[2];
};
