#pragma once
// The response of an imported filter as the measurement program and the system equaliser define
// it: the usual second-order audio sections (peaking, shelves with Q, pass filters) and their
// first-order forms, at the unit's 48 kHz. The fit compares the unit's bands against this.

#include "eqimport/EqFilter.h"

namespace qx::eq {

constexpr double kReferenceSampleRate = 48000.0;

/** Gain in dB of the filter at hz; 0 for kinds without a defined magnitude here. */
double referenceGainDb(const ImportedFilter& filter, double hz);

} // namespace qx::eq
