#pragma once
// The crossover window's own parameter group "crossover": for each output the draw type and
// draw Q of its high-pass and low-pass filter, its crossover delay in the five units besides
// ms, the constant gain and "on" of the drawn bands, and the dB range toggle.
//
// The group follows the outputs from the moment it is made (with the window, at start-up):
// the frequency response window and the overview draw the crossovers from these parameters
// whether or not the crossover window was ever shown. A user's change of an output's crossover
// type or frequency is also given to the output it is linked to.
//
// Threads: the outputs' values may change on the receive thread; the draw parameters follow
// on that thread (plain stores).

#include "params/XParamGroup.h"

#include <memory>
#include <vector>

class DelayUnitParams;

class CrossoverParams : public XParamGroup
{
public:
    static constexpr int kOutputs = 6;

    CrossoverParams();
    ~CrossoverParams() override;

    /** Output n = 1 ... 6. */
    XParam* HighPassType(int n) const;
    XParam* HighPassQ(int n) const;
    XParam* LowPassType(int n) const;
    XParam* LowPassQ(int n) const;
    DelayUnitParams* Delay(int n) const;
    XParam* ConstantGain() const;
    XParam* ConstantOn() const;
    XParam* DbRange() const;

    /** Sets every output's draw parameters from its filter types now. */
    void UpdateAll();
    /** Re-announces every output's crossover delay values (after a units switch). */
    void RenotifyDelays();

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    XParam* AddRow(int32_t id, const char* path, int type, double min, double max, double def, int32_t steps);
    void UpdateDrawing(int n, bool highPass);
    void CopyToLinked(int n, XParam* param);

    struct Watched
    {
        XParam* highType = nullptr;
        XParam* lowType = nullptr;
        XParam* highFreq = nullptr;
        XParam* lowFreq = nullptr;
        XParam* linked = nullptr;
    };
    Watched outputs[kOutputs];
    XParam* linkingEnabled = nullptr;
    std::vector<std::unique_ptr<DelayUnitParams>> delays;
};
