#include "filters/GraphRows.h"

#include "filters/BandCurve.h"
#include "filters/FrequencyGrid.h"

#include <algorithm>

namespace qx {

int graphInnerHeight(int boundsHeight) { return std::max(boundsHeight - 2 * kGraphInset, 0); }

int graphLevelRow(double db, double dbRange, int boundsHeight)
{
    const int inner = graphInnerHeight(boundsHeight);
    // A band's curve holds its attenuation (positive = cut) times the pixels per dB.
    const float attenuation = static_cast<float>(-db);
    return kGraphInset + inner / 2 + toCurvePixels(attenuation * pixelsPerDb(dbRange, inner));
}

} // namespace qx
