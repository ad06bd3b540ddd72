#pragma once
// The descriptor tables of the channels and of the editor's global groups. Every table ends
// with an unnamed row. Ids are the numbers the unit knows the parameters by: never renumber.

#include "params/ParamDesc.h"

namespace qx {

constexpr int kInputParamCount = 130;
constexpr int kOutputParamCount = 56;

extern const ParamDesc kInputTable[kInputParamCount + 1];
extern const ParamDesc kOutputTable[kOutputParamCount + 1];

/** Editor state, prefix "QX1". */
extern const ParamDesc kQX1Table[];
/** Unit state, prefix "QX1_ZEBL". */
extern const ParamDesc kQX1ZeblTable[];
/** User's global settings, prefix "global". */
extern const ParamDesc kGlobalTable[];
/** Preset header, prefixes "preset" and "presetComapreMode". */
extern const ParamDesc kPresetTable[];
/** Values mirrored from a slave unit, prefix "QX1_slave". */
extern const ParamDesc kSlaveTable[];

/** Number of named rows of a table. */
int TableRowCount(const ParamDesc* table);

} // namespace qx
