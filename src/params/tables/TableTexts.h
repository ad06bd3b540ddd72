#pragma once
// Format hooks shared by the parameter tables: name lists and fixed number formats. Texts are
// string literals or per-thread buffers, valid until the next call on the same thread.

#include "params/ParamDesc.h"

namespace qx {

// Inputs and output equalisers
const char* FilterTypeText(XParam*, double value, ParamUserWord); // input band types
const char* EqTypeText(XParam*, double value, ParamUserWord);     // output band types
const char* SlopeText(XParam*, double value, ParamUserWord);
const char* FrequencyText(XParam*, double value, ParamUserWord);   // "%.0f Hz"
const char* TwoDecimalsText(XParam*, double value, ParamUserWord); // "%.2f"
const char* OneDecimalText(XParam*, double value, ParamUserWord);  // "%.1f"

// Outputs
const char* SourceText(XParam*, double value, ParamUserWord);
const char* CrossoverTypeText(XParam*, double value, ParamUserWord);
const char* PolarityText(XParam*, double value, ParamUserWord);
const char* GainText(XParam*, double value, ParamUserWord);
const char* ThresholdText(XParam* param, double value, ParamUserWord);
/** Text reader of thresholds: "dBu" or volts ("1.2 V", "800 mV"); a bare number is in the
    unit the threshold is shown in. */
bool ThresholdFromText(XParam* param, const char* text, double* value);
const char* AmplifierText(XParam*, double value, ParamUserWord);

// Global and preset state
const char* ConfigurationText(XParam*, double value, ParamUserWord);
const char* TempUnitText(XParam*, double value, ParamUserWord);
const char* DelayUnitText(XParam*, double value, ParamUserWord);
const char* ThresholdUnitText(XParam*, double value, ParamUserWord);
const char* MasterSlaveText(XParam*, double value, ParamUserWord);
const char* InputModeText(XParam*, double value, ParamUserWord);
const char* PresetNumberText(XParam*, double value, ParamUserWord);
const char* PresetWithNameText(XParam*, double value, ParamUserWord);

/** Millivolts of limiter threshold position 0 ... 60 (-9 ... +21 dBu in 0.5 dB steps); 0 outside. */
int ThresholdMillivolts(int position);

/** Configuration name 0 ... 6, "---" for any other index. */
const char* ConfigurationName(int config);

} // namespace qx
