#pragma once
// Read hooks the outputs install per channel at construction (user word = channel index 0 ... 5).

#include "params/ParamDesc.h"

namespace qx {

/** outputGuiMeter: outputMeter plus the headroom the active limiter leaves below +21 dBu. */
double LimiterOffsetMeter(XParam* param, double stored, ParamUserWord channel);

/** gainReduction: 0 while the output is muted or its limiter bypassed. */
double GainReductionGate(XParam* param, double stored, ParamUserWord channel);

} // namespace qx
