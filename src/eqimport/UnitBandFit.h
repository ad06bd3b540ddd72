#pragma once
// Fitting imported filters to the unit: each filter becomes one band of a channel, with the
// unit's type, frequency, gain, Q and slope chosen on the unit's own value grids so that the
// band's response (drawn with the editor's filter mathematics) matches the filter's as closely
// as the ranges and steps allow.

#include "eqimport/EqFilter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx::eq {

enum class ChannelKind
{
    Input,  // bands 0 (the high-pass band) .. 9
    Output, // bands 1 .. 5
};

/** One band of the unit as plain numbers; type and slope are the unit's values. */
struct UnitBand
{
    int band = 1;
    int type = 2;
    double freqHz = 1000.0;
    double gainDb = 0.0;
    double q = 0.7;
    int slope = 1;
    bool bypass = false;
    bool operator==(const UnitBand&) const = default;
};

struct FittedBand
{
    UnitBand unit;
    int sourceLine = 0;
    std::string sourceText;      // the filter's type as written
    double maxDeviationDb = 0.0; // over 20 Hz .. 20 kHz
};

struct UnfitFilter
{
    int line = 0;
    std::string text;
    std::string reason;
};

struct FitReport
{
    std::vector<FittedBand> bands;
    std::vector<UnfitFilter> unfit;
    int bandCount = 0; // bands of the channel
};

/** First and last band number of a channel. */
int firstBand(ChannelKind kind);
int lastBand(ChannelKind kind);

FitReport fitToChannel(const std::vector<ImportedFilter>& filters, ChannelKind kind);

/** The unit band's gain in dB at hz, as the editor draws it. */
double unitBandGainDb(const UnitBand& band, double hz);

/** Largest difference in dB between the unit band and the filter over 20 Hz .. 20 kHz
    (1/24-octave points). */
double maxDeviationDb(const UnitBand& band, const ImportedFilter& filter);

/** Unit type names as the unit shows them ("LOSLV" ... "ALLPASS 2"). */
const char* unitTypeName(int type);

} // namespace qx::eq
