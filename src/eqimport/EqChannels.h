#pragma once
// The channels an equaliser text can go to, their groups, and the texts that describe a fit.

#include "eqimport/UnitBandFit.h"

#include <string>
#include <vector>

class XParamGroup;

namespace qx::eq {

struct EqChannel
{
    const char* name;  // the group's name, "InputA" ... "Output6"
    const char* title; // "Input A" ... "Output 6"
    ChannelKind kind;
};

/** Input A, Input B, Output 1 ... Output 6. */
const std::vector<EqChannel>& eqChannels();
/** By group name, ignoring case; null for any other text. */
const EqChannel* findEqChannel(const std::string& name);
/** The channel's live group, or null before the tree exists. */
XParamGroup* channelGroup(const EqChannel& channel);

/** "band 2  HISLV 12 dB/oct  6.00 kHz  -2.0 dB". */
std::string describeBand(const UnitBand& band);
/** One line per fitted band and per filter that did not fit, and the preamp when there is one. */
std::vector<std::string> describeFit(const FitReport& fit, const EqFile& file);

/** Two bands the same to the precision the unit's wire keeps (32-bit floats); the values of a
    bypassed band do not count. */
bool sameBand(const UnitBand& a, const UnitBand& b);

} // namespace qx::eq
