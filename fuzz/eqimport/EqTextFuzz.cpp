// Feeds arbitrary bytes to the equaliser text reader (a file the user chose to import), then
// to the band fit and the report the import dialog shows.

#include "EqTextFuzz.h"

#include "FuzzCheck.h"
#include "eqimport/EqChannels.h"
#include "eqimport/EqTextReader.h"
#include "eqimport/UnitBandFit.h"
#include "runtime/PrintableText.h"

#include <cmath>
#include <string>

using qx::fuzz::Require;
using namespace qx::eq;

namespace {
// What the dialog shows goes to the GUI library, which needs well-formed UTF-8.
void RequireShowable(const std::string& text, const char* what) { Require(qx::WellFormedUtf8(text) == text, what); }
} // namespace

int FuzzEqText(const uint8_t* data, size_t size)
{
    const EqReadResult read = readEqText(std::string(reinterpret_cast<const char*>(data), size));
    if (!read.ok)
    {
        Require(!read.error.empty(), "a refused file says why");
        RequireShowable(read.error, "the refusal is well-formed UTF-8");
        return 0;
    }
    for (const std::string& note : read.file.notes)
        RequireShowable(note, "a note is well-formed UTF-8");
    for (const ChannelKind kind : {ChannelKind::Input, ChannelKind::Output})
    {
        const FitReport fit = fitToChannel(read.file.filters, kind);
        for (const FittedBand& f : fit.bands)
        {
            const UnitBand& b = f.unit;
            Require(b.band >= firstBand(kind) && b.band <= lastBand(kind), "a fitted band is one of the channel's");
            Require(std::isfinite(b.freqHz) && std::isfinite(b.gainDb) && std::isfinite(b.q),
                    "a fitted band has finite values");
        }
        for (const std::string& line : describeFit(fit, read.file))
            RequireShowable(line, "the report is well-formed UTF-8");
    }
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzEqText(data, size); }
#endif
