#pragma once
// A channel's equaliser bands read from and written to its parameter group.

#include "eqimport/UnitBandFit.h"

#include <vector>

class XParamGroup;

namespace qx::eq {

/** Every band of the channel, bypassed ones included, as the parameters hold them. */
std::vector<UnitBand> readChannelBands(XParamGroup& channel, ChannelKind kind);

/** Sets the fitted bands (switched on) and bypasses every other band of the channel, through
    the parameters' normal setting path, so linked channels, watchers and the unit follow. */
void applyFit(XParamGroup& channel, ChannelKind kind, const FitReport& report);

} // namespace qx::eq
