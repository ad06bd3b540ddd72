#pragma once
// The frequency response window's own parameters (group "FreqResponse", transient: never saved
// or sent): the constants its graphs draw with, the shared dB range toggle, and for every
// output's row a private state per band of its graph. A band state holds the band's own bypass
// and reads 1 (bypassed) while the bypass of the band's whole section is set: the output's
// "ChEQBypass", an input's "GEQAllBypass" or "PEQAllBypass".

#include "params/XParamGroup.h"

#include <memory>

class FreqRespParams
{
public:
    static constexpr int kOutputs = 6;
    static constexpr int kInputs = 2;
    static constexpr int kOutputBands = 5;
    static constexpr int kGraphicBands = 31;
    static constexpr int kParametricBands = 10;
    static constexpr double kGraphicDrawQ = 4.3189;

    FreqRespParams();
    ~FreqRespParams();

    XParamGroup& Group() { return *group; }
    XParam* Param(int32_t id) const { return group->FindParam(id); }
    /** Private states of output n's row (null outside the ranges). */
    XParam* OutputBandState(int output, int band) const;
    XParam* GraphicBandState(int output, int input, int band) const;
    XParam* ParametricBandState(int output, int input, int band) const;

private:
    void AddState(int32_t id, const char* name, XParam* section);

    std::unique_ptr<XParamGroup> group;
};
