#pragma once
// The unit's factory presets F01 ... F60: names and configurations come from the product's
// factory list; the stored values are made here from each configuration's crossover layout.

#include "ValueSet.h"

namespace qx::sim {

constexpr int kFactoryCount = 60;

struct FactoryPreset
{
    XString name;
    int config = 4;
    ValueSet values;
};

/** Factory preset i (0 ... 59). */
FactoryPreset makeFactoryPreset(int index);

/** Values for a configuration laid out as a factory preset would be; `variant` shifts the
    crossover points a little so that presets of one configuration differ. */
ValueSet configurationValues(int config, int variant);

} // namespace qx::sim
