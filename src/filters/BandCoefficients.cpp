/*
 * Turns a band's plain numbers into filter sections by picking one design family for its code. The
 * code is settled first, then one family fills either the single-precision section or the
 * double-precision pair. twoSections tells the reader which of them holds the design; the other
 * keeps its default, which passes the signal unchanged.
 */
#include "filters/BandCoefficients.h"

#include "filters/BandDesigns.h"
#include "filters/DrawType.h"

namespace qx {

BandCoefficients computeBandCoefficients(const BandDesignInput& in)
{
    BandCoefficients out;
    // The result carries the code after replacement, so a request for 31 comes back as 2.
    out.code = (in.code >= 0 && in.code <= DrawType::Last) ? in.code : DrawType::Peaking;
    switch (out.code)
    {
    case DrawType::FirstOrderLowShelf:
    case DrawType::FirstOrderHighShelf:
        out.single = design::firstOrderShelf(out.code, in.gainDb, in.frequencyHz);
        break;
    case DrawType::ButterworthLowShelf:
    case DrawType::ButterworthHighShelf: out.single = design::fixedQShelf(out.code, in.gainDb, in.frequencyHz); break;
    case DrawType::AllPass1:
    case DrawType::AllPass2: out.single = design::allPass(in.frequencyHz, in.q); break;
    case DrawType::FirstOrderLowPass:
    case DrawType::FirstOrderHighPass:
    case DrawType::Butterworth12LowPass:
    case DrawType::Butterworth12HighPass:
    case DrawType::Bessel12LowPass:
    case DrawType::Bessel12HighPass:
    case DrawType::LinkwitzRiley12LowPass:
    case DrawType::LinkwitzRiley12HighPass:
        out.single = design::singlePrecisionCrossover(out.code, in.frequencyHz);
        break;
    // Codes 0..6 and 19..28 arrive here.
    default:
        if (isTwoSectionCode(out.code))
        {
            out.twoSections = true;
            design::doublePrecisionCrossover(out.code, in.frequencyHz, out.sections);
        }
        else
        {
            out.single = design::cookbookSection(out.code, in.gainDb, in.frequencyHz, in.q);
        }
        break;
    }
    return out;
}

} // namespace qx
