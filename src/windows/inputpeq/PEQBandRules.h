#pragma once
// What a band's type and slope decide in the parametric EQ window: the gain range (none for
// the pass types), the Q range (0.4..2 for the pass types), the draw type of the graph and
// the pass-slope flag that picks which Q field the band panel shows.

class XParam;
class XParamGroup;

namespace qx::peq {
/** Gain range of the shelf and peaking types, in dB. */
constexpr double kGainLimitDb = 15.0;
constexpr int kGainSteps = 61;
/** Q range: up to 20 in 197 steps, or up to 2 in 17 steps for LOPASS and HIPASS. */
constexpr double kWideQMax = 20.0;
constexpr int kWideQSteps = 197;
constexpr double kPassQMax = 2.0;
constexpr int kPassQSteps = 17;

/** The band's parameters the rules read and write. Null members are skipped. */
struct BandParams
{
    XParam* type = nullptr;
    XParam* slope = nullptr;
    XParam* gain = nullptr;
    XParam* q = nullptr;
    XParam* drawType = nullptr;
    XParam* passSlope = nullptr;
};

/** The band's parameters of an input group (band 0 = high-pass, 1..9). */
BandParams InputBand(XParamGroup& input, int band);

/** Applies the rules for the band's current type and slope. Values that must change (a gain
    under a pass type, a Q outside the new range) go through the program path, so the unit
    hears of them; the window-local parameters are set with notification. */
void ApplyTypeRules(const BandParams& band);

/** Sets a parameter's range and step count, keeping its value when it still fits and
    otherwise resetting it to its default (notified). False when nothing changed. */
bool SetRange(XParam* param, double min, double max, int steps);
} // namespace qx::peq
