/*
 * Builds the title of an undo step from a parameter's path. StepNameFor splits the path at the
 * first backslash, has ChannelTitle turn the group into a channel name and ParamTitle turn the
 * rest into words, and joins the two. ParamTitle tries whole names first, then the equaliser
 * gains, and only then splits the name with Words and translates the pieces through kWords. For
 * example, Output3\hipassFreq becomes "Output 3 High-Pass Freq".
 */
#include "params/history/StepNames.h"

#include "params/XParam.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace qx {
namespace {
// Whole names a user knows by another word.
const std::pair<const char*, const char*> kWholeNames[] = {
    {"CurrentConfig", "Configuration"},
    {"globalEditMode", "Edit Mode"},
    {"enableChannelLinking", "Channel Linking"},
    {"programName", "Program Name"},
    {"authorStr", "Author"},
    {"revisionStr", "Revision"},
    {"programDateStr", "Date"},
    {"source", "Source"},
    {"label", "Name"},
    {"linkedChannel", "Linked Channel"},
    {"chFilterMode", "Filter Mode"},
    {"ChEQBypass", "EQ Bypass"},
    {"PEQAllBypass", "PEQ Bypass"},
    {"GEQBandBypass", "GEQ Band Bypass"},
    {"OutChLimAmpIndex", "Amplifier"},
};

// Single words written out.
const std::pair<const char*, const char*> kWords[] = {
    {"hipass", "High-Pass"}, {"lopass", "Low-Pass"}, {"xover", "Crossover"}, {"limit", "Limiter"},
    {"freq", "Freq"},        {"type", "Type"},       {"gain", "Gain"},
};

// The casts matter here and below: the ctype functions are undefined for most negative values,
// which a plain char can hold.
bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool IsLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

XString Lower(XString s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/** Splits at lower-to-upper, letter-to-digit and digit-to-letter changes; a run of capitals
    stays one word ("HPFFreq" -> "HPF", "Freq"). */
XList<XString> Words(const XString& name)
{
    XList<XString> words;
    XString word;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        if (!word.empty())
        {
            const char last = word.back();
            // The last condition ends a run of capitals one letter early when a lower-case letter
            // follows: "HPFFreq" is split before its second F because r comes next. At the end of
            // a name there is no next letter, so "EQ" stays whole.
            const bool next = (IsLower(last) && IsUpper(c)) || (IsDigit(last) != IsDigit(c)) ||
                              (IsUpper(last) && IsUpper(c) && i + 1 < name.size() && IsLower(name[i + 1]));
            if (next)
            {
                words.push_back(word);
                word.clear();
            }
        }
        word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}
} // namespace

XString ChannelTitle(const XString& group)
{
    // Exactly one character may follow the prefix: "InputA" gives "Input A", while "Output10"
    // matches neither test and gives an empty title.
    if (group.size() == 6 && group.compare(0, 5, "Input") == 0)
        return "Input " + group.substr(5);
    if (group.size() == 7 && group.compare(0, 6, "Output") == 0)
        return "Output " + group.substr(6);
    return XString();
}

XString ParamTitle(const XString& name)
{
    for (const auto& [code, title] : kWholeNames)
        if (name == code)
            return title;
    // The graphic equaliser's gains: "GEQgain12" is band 12's.
    if (name.compare(0, 7, "GEQgain") == 0)
        return "GEQ Band " + name.substr(7);
    XList<XString> words = Words(name);
    // "outputGain" is the output's gain: the channel says it already.
    if (words.size() > 1 && (Lower(words.front()) == "output" || Lower(words.front()) == "input"))
        words.erase(words.begin());
    XString title;
    for (XString w : words)
    {
        bool known = false;
        // The codes in kWords must stay lower case, as w is lowered before the comparison.
        for (const auto& [code, text] : kWords)
            if (Lower(w) == code)
            {
                w = text;
                known = true;
                break;
            }
        // Only the first letter is raised, so "HPF" keeps its capitals and "band" becomes "Band".
        if (!known && !w.empty())
            w[0] = char(std::toupper(static_cast<unsigned char>(w[0])));
        if (!title.empty())
            title += ' ';
        title += w;
    }
    return title;
}

XString StepNameFor(XParam* param)
{
    if (param == nullptr)
        return XString();
    const XString& path = param->GetPath();
    const size_t slash = path.find('\\');
    const XString group = slash == XString::npos ? XString() : path.substr(0, slash);
    const XString own = slash == XString::npos ? path : path.substr(slash + 1);
    const XString channel = ChannelTitle(group);
    const XString title = ParamTitle(own);
    // Without a backslash, or with a group that is no channel, the parameter's title stands alone.
    return channel.empty() ? title : channel + " " + title;
}

} // namespace qx
