/*
 * Turns the unit's filter parameters into the draw types and Q values of the graph bands.
 * Parametric types go through a switch, crossover values index a table that also holds their
 * names, and graphic bands get a Q computed from their gain. The functions keep no state, and
 * input outside the known values falls back to a default instead of failing.
 */
#include "filters/UnitFilterMapping.h"

#include "filters/DrawType.h"

#include <algorithm>
#include <cmath>

namespace qx {

const double kGraphicEqCentreHz[kGraphicEqBands] = {20,   25,   31.5, 40,   50,   63,    80,    100,   125,  160,  200,
                                                    250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                                                    3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

int parametricDrawType(int unitType, int slope)
{
    // Slope matters to the shelves and passes alone; all-pass and peaking bands ignore it.
    const bool gentle = slope == 0;
    switch (unitType)
    {
    case UnitEqType::LowShelf: return gentle ? DrawType::FirstOrderLowShelf : DrawType::ButterworthLowShelf;
    case UnitEqType::HighShelf: return gentle ? DrawType::FirstOrderHighShelf : DrawType::ButterworthHighShelf;
    case UnitEqType::LowPass: return gentle ? DrawType::FirstOrderLowPass : DrawType::LowPass;
    case UnitEqType::HighPass: return gentle ? DrawType::FirstOrderHighPass : DrawType::HighPass;
    case UnitEqType::AllPass1: return DrawType::AllPass1;
    case UnitEqType::AllPass2: return DrawType::AllPass2;
    default: return DrawType::Peaking;
    }
}

namespace {

// One crossover value: its name, the draw type for each role and the Q both roles share.
struct CrossoverRow
{
    const char* name;
    int highPassType;
    int lowPassType;
    double q;
};

// The row index is the crossover value itself, so the order of rows must not change. Value 4 as a
// high pass, for instance, gives HighPass with Q 0.7.
const CrossoverRow kCrossover[kCrossoverTypeCount] = {
    {"THRU", DrawType::LowShelf, DrawType::LowShelf, 1.0},
    {"6 dB", DrawType::FirstOrderHighPass, DrawType::FirstOrderLowPass, 1.0},
    {"12 dB Q=0.5", DrawType::HighPass, DrawType::LowPass, 0.5},
    {"12 dB Q=0.6", DrawType::HighPass, DrawType::LowPass, 0.6},
    {"12 dB Q=0.7", DrawType::HighPass, DrawType::LowPass, 0.7},
    {"12 dB Q=0.8", DrawType::HighPass, DrawType::LowPass, 0.8},
    {"12 dB Q=1.0", DrawType::HighPass, DrawType::LowPass, 1.0},
    {"12 dB Q=1.2", DrawType::HighPass, DrawType::LowPass, 1.2},
    {"12 dB Q=1.5", DrawType::HighPass, DrawType::LowPass, 1.5},
    {"12 dB Q=2.0", DrawType::HighPass, DrawType::LowPass, 2.0},
    {"Bessel 12 dB", DrawType::Bessel12HighPass, DrawType::Bessel12LowPass, 1.0},
    {"Butter 12 dB", DrawType::Butterworth12HighPass, DrawType::Butterworth12LowPass, 1.0},
    {"Linkw 12 dB", DrawType::LinkwitzRiley12HighPass, DrawType::LinkwitzRiley12LowPass, 1.0},
    {"Bessel 18 dB", DrawType::Bessel18HighPass, DrawType::Bessel18LowPass, 1.0},
    {"Butter 18 dB", DrawType::Butterworth18HighPass, DrawType::Butterworth18LowPass, 1.0},
    {"Bessel 24 dB", DrawType::Bessel24HighPass, DrawType::Bessel24LowPass, 1.0},
    {"Butter 24 dB", DrawType::Butterworth24HighPass, DrawType::Butterworth24LowPass, 1.0},
    {"Linkw 24 dB", DrawType::LinkwitzRiley24HighPass, DrawType::LinkwitzRiley24LowPass, 1.0},
};

} // namespace

DrawSetting crossoverDrawSetting(int value, bool highPass)
{
    const CrossoverRow& row = kCrossover[(value >= 0 && value < kCrossoverTypeCount) ? value : 0];
    return {highPass ? row.highPassType : row.lowPassType, row.q};
}

XString crossoverTypeName(int value)
{
    return (value >= 0 && value < kCrossoverTypeCount) ? kCrossover[value].name : "N/A";
}

double graphicEqDrawQ(double gainDb)
{
    // Cut and boost narrow the band alike: ±6 dB gives 0.234 + 4.332 = 4.566, and the upper limit
    // is reached near 27.4 dB.
    const double q = kGraphicEqMinDrawQ + 0.722 * std::fabs(gainDb);
    // std::min would hand a NaN straight back, so a NaN gain is caught first and gets the lowest
    // Q.
    return std::isnan(q) ? kGraphicEqMinDrawQ : std::min(q, kGraphicEqMaxDrawQ);
}

} // namespace qx
