#pragma once
// One equaliser filter as a room-measurement program or a system-wide equaliser writes it:
// the plain numbers of a filter line, before anything is fitted to the unit.

#include <string>
#include <vector>

namespace qx::eq {

enum class FilterKind
{
    Peaking,
    LowShelf,
    HighShelf,
    LowPass,
    HighPass,
    BandPass,
    Notch,
    AllPass,
    Unsupported, // a type the reader knows of but the unit has nothing like (Modal, IIR, ...)
};

struct ImportedFilter
{
    int line = 0;         // 1-based line of the file
    std::string typeText; // as written, e.g. "PK", "LS 6dB", "LSC 12 dB"
    FilterKind kind = FilterKind::Peaking;
    bool on = true;
    double fcHz = 0.0;
    double gainDb = 0.0;
    double q = 0.7071067811865476; // shelves given by a slope carry the equivalent Q
    int order = 2;                 // 1: 6 dB/oct pass or shelf, 2: second order
    /** Why the filter cannot be used (absurd or missing values); empty when it can. */
    std::string refusal;
};

enum class FileFormat
{
    RoomEqWizard, // "Filter Settings file" text export
    EqualizerApo, // configuration file
};

struct EqFile
{
    FileFormat format = FileFormat::EqualizerApo;
    std::vector<ImportedFilter> filters; // every Filter line, in file order ("None" lines left out)
    bool hasPreamp = false;
    double preampDb = 0.0;
    std::vector<std::string> notes; // lines understood but not used ("Channel: L", ...)
};

/** Readable name of a kind ("peaking", "low shelf", ...). */
const char* kindName(FilterKind kind);

} // namespace qx::eq
