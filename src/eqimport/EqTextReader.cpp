/*
 * Turns raw text into an EqFile, or stops at the first line it cannot read and says which.
 * readEqText rejects oversized or binary input, strips comments line by line and hands filter and
 * preamp lines to a LineReader, which writes straight into the result's file. A filter line passes
 * through classify for its type words, then its keys and values are collected, then refuseAbsurd
 * checks them. Two kinds of trouble stay apart: a line that cannot be parsed fails the whole read,
 * while a filter with absent or absurd values is kept with its refusal set.
 */
#include "eqimport/EqTextReader.h"

#include "runtime/PrintableText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

namespace qx::eq {

const char* kindName(FilterKind kind)
{
    switch (kind)
    {
    case FilterKind::Peaking: return "peaking";
    case FilterKind::LowShelf: return "low shelf";
    case FilterKind::HighShelf: return "high shelf";
    case FilterKind::LowPass: return "low pass";
    case FilterKind::HighPass: return "high pass";
    case FilterKind::BandPass: return "band pass";
    case FilterKind::Notch: return "notch";
    case FilterKind::AllPass: return "all pass";
    case FilterKind::Unsupported: break;
    }
    return "unsupported";
}

namespace {

constexpr double kButterworthQ = 0.7071067811865476;

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::vector<std::string> splitWords(const std::string& s)
{
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

/** A number as the files write it: "63.0", "-5", "+3", "63,0" (decimal comma), "nan", "inf". */
std::optional<double> parseNumber(std::string token)
{
    if (token.empty())
        return std::nullopt;
    // Commas count as decimal only when no point is present: "63,0" becomes 63.0, while "1,000.5"
    // keeps its comma, stops the parse early and gives nothing.
    if (token.find('.') == std::string::npos)
        std::replace(token.begin(), token.end(), ',', '.');
    if (token[0] == '+')
        token.erase(0, 1);
    double value = 0.0;
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars ignores the locale and also accepts "nan" and "inf", so callers must test for
    // finite values. A token with a tail, such as "5dB", is rejected because end must reach last.
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}

/** Q of a shelf with slope S (1 = the steepest monotonic shelf) and gain g. */
double shelfQFromSlope(double slope, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    // Slope 1 gives 2, thus Q 0.7071 at any gain. Slope 0.5 at 0 dB gives 2 * 1 + 2 = 4, thus Q
    // 0.5. The slope must be above 0; a sum that is not positive falls back to the Butterworth Q.
    const double inv = (a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0;
    return inv > 0.0 ? 1.0 / std::sqrt(inv) : kButterworthQ;
}

/** Q of a band-pass shaped filter whose bandwidth is given in octaves. */
double qFromOctaves(double octaves)
{
    const double p = std::pow(2.0, octaves);
    // One octave gives 1.414 / 1 = 1.41, two octaves give 2 / 3 = 0.67. Zero octaves would divide
    // by zero, so refuseAbsurd bars that value before calling.
    return std::sqrt(p) / (p - 1.0);
}

struct TypeInfo
{
    FilterKind kind = FilterKind::Unsupported;
    int order = 2;
    bool needsGain = false;
    bool needsQ = false;
    std::optional<double> slopeDbPerOct; // "LSC 12 dB"
    bool skip = false;                   // "None"
};

// The type words between ON/OFF and "Fc". Each format spells a few types its own way; both
// are accepted wherever they appear.
TypeInfo classify(const std::vector<std::string>& typeWords)
{
    TypeInfo t;
    if (typeWords.empty())
        return t;
    const std::string head = lower(typeWords[0]);
    std::string rest;
    for (size_t i = 1; i < typeWords.size(); ++i)
        rest += lower(typeWords[i]);
    if (head == "none")
    {
        t.skip = true;
        return t;
    }
    const bool sixDb = rest == "6db" || rest == "6";
    const bool twelveDb = rest == "12db" || rest == "12";
    if (head == "pk" || head == "peq" || head == "peak")
    {
        t.kind = FilterKind::Peaking;
        t.needsGain = true;
        t.needsQ = true;
    }
    else if (head == "ls" || head == "lsc" || head == "lsq" || head == "hs" || head == "hsc" || head == "hsq")
    {
        t.kind = head[0] == 'l' ? FilterKind::LowShelf : FilterKind::HighShelf;
        t.needsGain = true;
        // Only the two-letter forms turn 6 dB into a first-order shelf. "LS 6dB" gets order 1;
        // "LSC 6 dB" falls to the next branch and stays second order with a slope of 6; "LS 12dB"
        // matches no branch and keeps the default Q.
        if (sixDb && head.size() == 2)
            t.order = 1;
        else if (!rest.empty() && !twelveDb)
        {
            // "LSC 12 dB", "HSC 6.5 dB": a slope in dB per octave.
            std::string number = rest.substr(
                0, rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "db") == 0 ? rest.size() - 2 : rest.size());
            t.slopeDbPerOct = parseNumber(number);
            if (!t.slopeDbPerOct)
                t.kind = FilterKind::Unsupported;
        }
        else if (twelveDb && head.size() == 3)
            t.slopeDbPerOct = 12.0;
    }
    else if (head == "lp" || head == "lpq" || head == "lp1" || head == "hp" || head == "hpq" || head == "hp1")
    {
        t.kind = head[0] == 'l' ? FilterKind::LowPass : FilterKind::HighPass;
        t.order = (head.size() == 3 && head[2] == '1') || sixDb ? 1 : 2;
        // LPQ and HPQ must state a Q or a bandwidth; LP and HP without one keep the Butterworth
        // default.
        t.needsQ = head.size() == 3 && head[2] == 'q';
    }
    else if (head == "bp")
    {
        t.kind = FilterKind::BandPass;
    }
    else if (head == "no" || head == "notch")
    {
        t.kind = FilterKind::Notch;
    }
    else if (head == "ap")
    {
        t.kind = FilterKind::AllPass;
    }
    // An unknown type word arrives here with the kind still Unsupported, so the filter is kept and
    // can be reported by its type instead of failing the file.
    return t;
}

bool isKeyword(const std::string& lowerWord)
{
    return lowerWord == "fc" || lowerWord == "gain" || lowerWord == "q" || lowerWord == "bw";
}

struct LineReader
{
    EqFile& file;
    std::string error;
    int lineNo = 0;

    bool fail(const std::string& what)
    {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    }

    bool readPreamp(const std::vector<std::string>& words)
    {
        if (words.size() < 2)
            return fail("\"Preamp:\" without a value");
        auto value = parseNumber(words[1]);
        if (!value)
            return fail("cannot read the preamp value \"" + words[1] + "\"");
        // Also stops nan and inf, which parseNumber lets through.
        if (!std::isfinite(*value) || std::fabs(*value) > 200.0)
            return fail("the preamp value is not a usable level");
        file.hasPreamp = true;
        file.preampDb = *value;
        return true;
    }

    bool readFilter(const std::vector<std::string>& words)
    {
        // words[0] is "Filter:" or "Filter" "1:" / "Filter" "1" ":" etc.; find ON/OFF.
        size_t i = 1;
        // ON or OFF may stand at index 1, 2 or 3, as in "Filter: ON", "Filter 1: ON" and "Filter 1
        // : ON". Any other word at index 3 ends the search.
        while (i < words.size() && lower(words[i]) != "on" && lower(words[i]) != "off")
        {
            if (i > 2)
                return fail("a filter line needs ON or OFF after its number");
            ++i;
        }
        if (i >= words.size())
            return fail("a filter line needs ON or OFF after its number");
        ImportedFilter f;
        f.line = lineNo;
        f.on = lower(words[i]) == "on";
        ++i;
        std::vector<std::string> typeWords;
        while (i < words.size() && !isKeyword(lower(words[i])))
            typeWords.push_back(words[i++]);
        if (typeWords.empty())
            return fail("a filter line without a type");
        for (size_t k = 0; k < typeWords.size(); ++k)
            f.typeText += (k ? " " : "") + typeWords[k];
        // The type is shown back to the user: nothing but printable ASCII, and not much of it.
        if (f.typeText.size() > 24)
            f.typeText = f.typeText.substr(0, 24) + "...";
        for (char& ch : f.typeText)
            if (ch < 0x20 || ch > 0x7e)
                ch = '?';
        const TypeInfo type = classify(typeWords);
        if (type.skip)
            return true;
        f.kind = type.kind;
        f.order = type.order;

        std::optional<double> fc, gain, q, bwOct;
        // Walks from key to key, for example "Fc 63 Hz Gain -5 dB Q 4": each key takes the word
        // after it, and the units in between are passed over. A repeated key overwrites the
        // earlier value.
        while (i < words.size())
        {
            const std::string key = lower(words[i++]);
            // "BW Oct 0.5" carries its unit before the number, so that word has to be skipped
            // first.
            if (key == "bw" && i < words.size() && lower(words[i]) == "oct")
                ++i;
            if (!isKeyword(key))
                continue; // units ("Hz", "dB") and values of keys we do not use (REW's "T60")
            if (i >= words.size())
                return fail("\"" + key + "\" without a value");
            auto value = parseNumber(words[i]);
            if (!value)
                return fail("cannot read the number \"" + words[i] + "\"");
            ++i;
            if (key == "fc")
            {
                if (i < words.size() && lower(words[i]) == "khz")
                    *value *= 1000.0;
                fc = value;
            }
            else if (key == "gain")
                gain = value;
            else if (key == "q")
                q = value;
            else
                bwOct = value;
        }

        // An unsupported type is stored unchecked, so that its type and not some missing value is
        // given as the reason later.
        if (f.kind != FilterKind::Unsupported)
            refuseAbsurd(f, type, fc, gain, q, bwOct);
        file.filters.push_back(f);
        return true;
    }

    // Copies the values into the filter in a fixed order, frequency, then gain, then Q, and keeps
    // the first reason it finds. Fields not reached because of a refusal keep their defaults.
    static void refuseAbsurd(ImportedFilter& f, const TypeInfo& type, std::optional<double> fc,
                             std::optional<double> gain, std::optional<double> q, std::optional<double> bwOct)
    {
        if (!fc)
            f.refusal = "no frequency (Fc)";
        else if (!std::isfinite(*fc) || *fc <= 0.0)
            f.refusal = "the frequency is not a positive number";
        else
            f.fcHz = *fc;
        if (f.refusal.empty() && type.needsGain)
        {
            if (!gain)
                f.refusal = "no gain";
            else if (!std::isfinite(*gain))
                f.refusal = "the gain is not a number";
            else
                f.gainDb = *gain;
        }
        else if (f.refusal.empty() && gain && std::isfinite(*gain))
            f.gainDb = *gain;
        // The gain must be settled before this point, since a shelf slope is turned into Q with
        // it.
        if (!f.refusal.empty())
            return;
        // An explicit Q beats a bandwidth, and a bandwidth beats a slope in the type. With none of
        // them the default Q stays, unless the type requires one.
        if (q)
        {
            if (!std::isfinite(*q) || *q <= 0.0)
                f.refusal = "Q is not a positive number";
            else
                f.q = *q;
        }
        else if (bwOct)
        {
            if (!std::isfinite(*bwOct) || *bwOct <= 0.0 || *bwOct > 20.0)
                f.refusal = "the bandwidth is not a positive number of octaves";
            else
                f.q = qFromOctaves(*bwOct);
        }
        else if (type.slopeDbPerOct)
        {
            // 12 dB per octave becomes slope 1 and 6 dB becomes 0.5; anything steeper is capped at
            // 1 below.
            const double slope = *type.slopeDbPerOct / 12.0;
            if (!std::isfinite(slope) || slope <= 0.0)
                f.refusal = "the shelf slope is not a positive number";
            else
                f.q = shelfQFromSlope(std::min(slope, 1.0), f.gainDb);
        }
        else if (type.needsQ)
            f.refusal = "no Q or bandwidth";
    }
};

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\f\v");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\f\v");
    return s.substr(b, e - b + 1);
}

/** The line of the first byte that no text file holds (NUL and other control characters), or 0. */
int firstBinaryLine(const std::string& text)
{
    int line = 1;
    for (unsigned char c : text)
    {
        // Bytes from 0x80 up pass, so Latin-1 and UTF-8 text is accepted; UTF-16 text with ASCII
        // letters holds NUL bytes and is refused.
        if (c == '\n')
            ++line;
        else if (c < 0x20 && c != '\t' && c != '\r' && c != '\f' && c != '\v')
            return line;
    }
    return 0;
}

} // namespace

EqReadResult readEqText(const std::string& text)
{
    EqReadResult result;
    if (text.size() > kMaxEqFileBytes)
    {
        result.error = "the file is larger than 1 MB: not an equaliser text";
        return result;
    }
    if (const int bad = firstBinaryLine(text); bad != 0)
    {
        result.error = "line " + std::to_string(bad) + ": binary data, not an equaliser text";
        return result;
    }

    LineReader reader{result.file, {}, 0};
    // The notes quote the file, and they are shown by the GUI library, which needs well-formed
    // UTF-8; files of older tools are often Latin-1.
    std::istringstream in(qx::WellFormedUtf8(text));
    bool sawFilterOrPreamp = false;
    for (std::string raw; std::getline(in, raw);)
    {
        ++reader.lineNo;
        std::string line = raw;
        if (reader.lineNo == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        line = trim(line);
        if (line.empty())
            continue;
        const std::string low = lower(line);
        // Must come before the filter test: "Filter Settings file" also starts with the word
        // "filter" and would fail there for lack of ON or OFF.
        if (low.rfind("filter settings file", 0) == 0 || low.rfind("room eq v", 0) == 0)
        {
            result.file.format = FileFormat::RoomEqWizard;
            continue;
        }
        // "Filter 1:", "Filter:", "Filter  1 :" — split "Filter1:" style too.
        std::string spaced = line;
        if (const auto colon = spaced.find(':'); colon != std::string::npos)
            spaced.insert(colon + 1, " ");
        const std::vector<std::string> words = splitWords(spaced);
        const std::string head = lower(words[0]);
        // The digit test admits "Filter1:" but leaves out words such as "Filters:". Index 6 is
        // within the word because the bare "filter" was matched before it.
        if (head.rfind("filter", 0) == 0 &&
            (head == "filter" || head == "filter:" || std::isdigit((unsigned char)head[6])))
        {
            sawFilterOrPreamp = true;
            if (!reader.readFilter(words))
            {
                result.error = reader.error;
                return result;
            }
        }
        else if (head == "preamp:" || head == "preamp")
        {
            sawFilterOrPreamp = true;
            // For "Preamp : -6" the first word is dropped and the colon takes its place, so
            // readPreamp finds the value at index 1 in both spellings.
            std::vector<std::string> rest(
                words.begin() + (head == "preamp" && words.size() > 1 && words[1] == ":" ? 1 : 0), words.end());
            if (!reader.readPreamp(rest))
            {
                result.error = reader.error;
                return result;
            }
        }
        else if (result.file.format == FileFormat::EqualizerApo && line.find(':') != std::string::npos)
        {
            result.file.notes.push_back("line " + std::to_string(reader.lineNo) + ": \"" + words[0] + "\" is not used");
        }
        // Other lines of a Room EQ Wizard export are its header ("Dated:", "Notes:", ...).
    }
    // A list of nothing but "None" lines counts as found and gives an empty but successful result.
    if (!sawFilterOrPreamp)
    {
        result.error =
            "line " + std::to_string(std::max(reader.lineNo, 1)) +
            ": no filter lines found (neither a Room EQ Wizard filter list nor an Equalizer APO configuration)";
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace qx::eq
