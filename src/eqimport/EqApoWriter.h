#pragma once
// Writes a channel's bands as an Equalizer APO configuration: one "Filter N:" line per band,
// switched-off bands as OFF lines, each filter chosen so that its curve matches the band's.

#include "eqimport/EqFilter.h"
#include "eqimport/UnitBandFit.h"

#include <string>
#include <vector>

namespace qx::eq {

/** The filter of the text formats whose response matches the unit band best (the inverse of the
    fit): the type the band's type and slope name, its values searched without a grid. */
ImportedFilter filterForBand(const UnitBand& band);

/** The whole file; title goes into the first comment line ("Input A", "Output 3"). */
std::string writeApoText(const std::vector<UnitBand>& bands, const std::string& title);

} // namespace qx::eq
