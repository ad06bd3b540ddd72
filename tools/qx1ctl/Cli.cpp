/*
 * Turns argv into an Invocation in two scans. FindCommandWord runs first and knows only the global
 * options; its result lets the caller look up the subcommand's own options, which ParseCommandLine
 * then needs for the full parse. Both scans share the global table and the "=" splitting, so they
 * agree on which words are values of global options. Wrong input leaves as a UsageError, also from
 * the number helpers that subcommands use on their values.
 */
#include "Cli.h"

#include <cctype>
#include <charconv>

namespace qx::ctl {
namespace {

struct GlobalSpec
{
    const char* name;
    bool takesValue;
};

// `takesValue` steers both scans. A new entry also needs its own branch in ParseCommandLine:
// there, a valued option other than --unit is stored as the device directory, and a flag matched
// by no branch turns on help.
constexpr GlobalSpec kGlobals[] = {
    {"--device-dir", true}, {"--unit", true}, {"--yes", false},  {"-y", false}, {"--json", false},
    {"--quiet", false},     {"-q", false},    {"--help", false}, {"-h", false}, {"--direct", false},
};

const GlobalSpec* findGlobal(const XString& word)
{
    for (const GlobalSpec& g : kGlobals)
        if (word == g.name)
            return &g;
    return nullptr;
}

// The whole text must be a number: "12x" stops at the x and fails, as do "", "+5", " 5" and values
// too large for int. `v` may have been changed even when the result is false.
bool toInt(const XString& s, int& v)
{
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "--name=value" is taken as "--name value".
void splitEquals(const XString& word, XString& name, XString& inlineValue, bool& hasInline)
{
    // Only the first "=" splits, so "--unit=a=b" gives "--unit" and "a=b". A word without the
    // leading "--" stays whole, whatever it contains.
    const size_t eq = word.find('=');
    hasInline = word.rfind("--", 0) == 0 && eq != XString::npos;
    name = hasInline ? word.substr(0, eq) : word;
    inlineValue = hasInline ? word.substr(eq + 1) : XString();
}

} // namespace

// The fallback is returned as it is, without the range check, so a caller may use a value outside
// min and max to mean "not given".
int Invocation::intValue(const XString& name, int fallback, int min, int max) const
{
    if (!has(name))
        return fallback;
    int v = 0;
    if (!toInt(value(name), v) || v < min || v > max)
        throw UsageError(name + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return v;
}

XString FindCommandWord(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        XString name, inlineValue;
        bool hasInline = false;
        splitEquals(argv[i], name, inlineValue, hasInline);
        if (const GlobalSpec* g = findGlobal(name))
        {
            // Steps over the value as well: in "--unit A pull" the A is skipped and "pull" is
            // returned. With "--unit=A" there is no extra word to skip.
            if (g->takesValue && !hasInline)
                ++i;
            continue;
        }
        // Whether a subcommand's option takes a value is not known at this stage, so only the
        // option word itself is passed over. Such options belong after the command.
        if (!name.empty() && name[0] == '-')
            continue;
        return argv[i];
    }
    return XString();
}

Invocation ParseCommandLine(int argc, const char* const* argv, const XList<OptionSpec>& options)
{
    Invocation inv;
    bool onlyArguments = false;
    for (int i = 1; i < argc; ++i)
    {
        const XString word = argv[i];
        if (onlyArguments)
        {
            inv.args.push_back(word);
            continue;
        }
        // The "--" itself is dropped, and later words become arguments even if they look like
        // options, such as "--json".
        if (word == "--")
        {
            onlyArguments = true;
            continue;
        }
        XString name, inlineValue;
        bool hasInline = false;
        splitEquals(word, name, inlineValue, hasInline);
        // An inline value wins, even an empty one as in "--unit=". Otherwise the next word is
        // taken whatever it starts with, so "-6" can be a value; `i` is captured by reference so
        // that the loop does not see that word again.
        auto takeValue = [&](XString& out) {
            if (hasInline)
                out = inlineValue;
            else if (i + 1 < argc)
                out = argv[++i];
            else
                throw UsageError(name + " needs a value");
        };
        // Globals are matched before the subcommand's options, so an option in a CommandSpec with
        // a global's name would not be reached.
        if (const GlobalSpec* g = findGlobal(name))
        {
            if (g->takesValue)
                takeValue(name == "--unit" ? inv.global.unit : inv.global.deviceDir);
            else if (hasInline)
                throw UsageError(name + " takes no value");
            else if (name == "--yes" || name == "-y")
                inv.global.yes = true;
            else if (name == "--json")
                inv.global.json = true;
            else if (name == "--quiet" || name == "-q")
                inv.global.quiet = true;
            else if (name == "--direct")
                inv.global.direct = true;
            else
                inv.global.help = true;
            continue;
        }
        // A lone "-" and negative numbers are arguments ("set Output1\outputGain -6").
        const bool looksLikeOption =
            word.size() > 1 && word[0] == '-' && !(std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
        if (looksLikeOption)
        {
            const OptionSpec* option = nullptr;
            for (const OptionSpec& o : options)
                if (name == o.name)
                    option = &o;
            if (option == nullptr)
            {
                // "-oo dB" and the like are value texts, not options, once the command is known.
                if (!inv.command.empty() && name.rfind("--", 0) != 0)
                {
                    // Only single-dash words after the command get here. An unknown "--" word
                    // stays an error, so a mistyped option is not taken for a value.
                    inv.args.push_back(word);
                    continue;
                }
                throw UsageError("unknown option " + name);
            }
            // The map entry is overwritten, so an option given twice keeps its last value.
            if (option->valueName != nullptr)
                takeValue(inv.values[option->name]);
            else if (hasInline)
                throw UsageError(name + " takes no value");
            else
                inv.flags[option->name] = true;
            continue;
        }
        if (inv.command.empty())
            inv.command = word;
        else
            inv.args.push_back(word);
    }
    return inv;
}

// Written by hand, so it has to be kept in step with kGlobals.
XString GlobalOptionsHelp()
{
    return "Options of every command:\n"
           "  --device-dir DIR   the device directory units appear in (default $QX1_DEVICE_DIR, else\n"
           "                     $XDG_RUNTIME_DIR/qorvex/devices)\n"
           "  --unit NAME        the unit to work with, by its folder name in the device directory\n"
           "                     (needed when there are several; 'qx1ctl devices' lists them)\n"
           "  --yes, -y          answer confirmations with yes (overwrite, erase, discard, update)\n"
           "  --json             machine-readable output (one JSON document on standard output)\n"
           "  --quiet, -q        no progress bars and no informational lines\n"
           "  --direct           talk to the unit itself, not through the editor that holds it\n"
           "  --help, -h         this help\n";
}

// User and factory presets share one numbering, with factory presets after the 20 user ones: U05
// is 5, F01 is 21, F12 is 32 and F60 is 80. A plain "32" therefore means the same preset as F12.
int ParsePresetNumber(const XString& text, int max)
{
    int n = 0;
    XString digits = text;
    int offset = 0;
    if (!text.empty() && (text[0] == 'U' || text[0] == 'u' || text[0] == 'F' || text[0] == 'f'))
    {
        digits = text.substr(1);
        offset = (text[0] == 'F' || text[0] == 'f') ? 20 : 0;
        // The number is checked against its own bank before the offset is added; otherwise U21
        // would pass as F01.
        if (!toInt(digits, n) || n < 1 || n > (offset ? 60 : 20))
            throw UsageError("no preset " + text + " (U01 ... U20, F01 ... F60)");
        n += offset;
    }
    else if (!toInt(digits, n))
        throw UsageError("not a preset number: " + text);
    // The caller's limit applies to the combined number: with max 20, F01 becomes 21 and is
    // refused.
    if (n < 1 || n > max)
        throw UsageError("preset number " + text + " is outside 1 ... " + std::to_string(max));
    return n;
}

} // namespace qx::ctl
