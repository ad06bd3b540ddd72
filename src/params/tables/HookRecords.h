#pragma once
// The shared hook records the parameter tables point to. Each parameter copies its record, so
// per-parameter user words (graphic band numbers, output indices) never touch these.

#include "params/ParamDesc.h"

namespace qx {

// Both channel kinds
extern const ParamHooks kHooksMeterClamp;

// Inputs
extern const ParamHooks kInHooksType;
extern const ParamHooks kInHooksFreq;
extern const ParamHooks kInHooksQ;
extern const ParamHooks kInHooksSlope;
extern const ParamHooks kInHooksDelay;
extern const ParamHooks kInHooksLink;
extern const ParamHooks kInHooksBandBit;

// Outputs
extern const ParamHooks kOutHooksSource;
extern const ParamHooks kOutHooksXoverType;
extern const ParamHooks kOutHooksXoverFreq;
extern const ParamHooks kOutHooksDelay;
extern const ParamHooks kOutHooksPolarity;
extern const ParamHooks kOutHooksEqType;
extern const ParamHooks kOutHooksFreq;
extern const ParamHooks kOutHooksSlope;
extern const ParamHooks kOutHooksLink;
extern const ParamHooks kOutHooksGain;
extern const ParamHooks kOutHooksMute;
extern const ParamHooks kOutHooksThreshold;
extern const ParamHooks kOutHooksAmplifier;

// Editor, unit, global and preset state
extern const ParamHooks kHooksSuspendLinking;
extern const ParamHooks kHooksWindowSwitch;
extern const ParamHooks kHooksLinkWindow;
extern const ParamHooks kHooksConnectionLost;
extern const ParamHooks kHooksPresetWithName;
extern const ParamHooks kHooksTempFahrenheitView;
extern const ParamHooks kHooksTempCelsiusView;
extern const ParamHooks kHooksUiLock;
extern const ParamHooks kHooksPresetLock;
extern const ParamHooks kHooksLoadingIndicator;
extern const ParamHooks kHooksCurrentPreset;
extern const ParamHooks kHooksMasterSlaveNames;
extern const ParamHooks kHooksEditMode;
extern const ParamHooks kHooksTempText;
extern const ParamHooks kHooksTempUnitNames;
extern const ParamHooks kHooksDelayUnitNames;
extern const ParamHooks kHooksThresholdUnitNames;
extern const ParamHooks kHooksInputModeNames;
extern const ParamHooks kHooksConfiguration;

} // namespace qx
