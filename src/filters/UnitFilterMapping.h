#pragma once
// How the unit's own filter parameters are drawn: the draw type (and draw Q) that the equaliser
// and crossover windows set on a graph band whenever the unit's type, slope or gain changes.

#include "runtime/XTypes.h"

namespace qx {

/** A band's draw type with the Q to draw it with. */
struct DrawSetting
{
    int type = 0;
    double q = 1.0;
    bool operator==(const DrawSetting&) const = default;
};

/** Unit equaliser types ("LOSLV" 0 … "ALLPASS 2" 6) and slopes ("6 dB/oct" 0, "12 dB/oct" 1). */
namespace UnitEqType {
constexpr int LowShelf = 0;
constexpr int HighShelf = 1;
constexpr int Peq = 2;
constexpr int LowPass = 3;
constexpr int HighPass = 4;
constexpr int AllPass1 = 5;
constexpr int AllPass2 = 6;
} // namespace UnitEqType

/** Draw type of a parametric band (input bands and the input high-pass band, output bands).
    The band is drawn with its own Q. Any slope other than 0 counts as 12 dB/oct; an unknown
    type draws as a peaking band. */
int parametricDrawType(int unitType, int slope);

/** Number of crossover type values (hipassTypeQ / lopassTypeQ). */
constexpr int kCrossoverTypeCount = 18;

/** Draw type and Q of a crossover filter value 0..17; anything else draws like "THRU". The gain
    role of a crossover band is a constant 0 dB, so "THRU" draws flat. */
DrawSetting crossoverDrawSetting(int value, bool highPass);

/** "THRU", "6 dB", "12 dB Q=0.5" … "Linkw 24 dB"; "N/A" outside 0..17. */
XString crossoverTypeName(int value);

/** The graphic equaliser's bands. */
constexpr int kGraphicEqBands = 31;
extern const double kGraphicEqCentreHz[kGraphicEqBands];
constexpr int kGraphicEqDrawType = 2;
/** Draw Q of every graphic band in the overview and frequency response windows. */
constexpr double kGraphicEqOverviewDrawQ = 4.3189;
constexpr double kGraphicEqMinDrawQ = 0.234;
constexpr double kGraphicEqMaxDrawQ = 20.0;

/** Draw Q of a graphic band in the graphic EQ window: 0.234 + 0.722·|gain dB|, kept to the
    draw-Q range 0.234..20. */
double graphicEqDrawQ(double gainDb);

} // namespace qx
