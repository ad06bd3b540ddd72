#pragma once
// The command line of qx1ctl: global options, one subcommand with its own options and
// arguments, and the error every subcommand reports its failure with.

#include "runtime/XTypes.h"

#include <map>
#include <stdexcept>

namespace qx::ctl {

/** Exit codes. */
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

/** A failure with the one-line message the user sees. */
class CommandError : public std::runtime_error
{
public:
    explicit CommandError(const XString& message, int exitCode = kExitFailure)
        : std::runtime_error(message), exitCode_(exitCode)
    {
    }
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

/** A wrong command line: exit code 2. */
class UsageError : public CommandError
{
public:
    explicit UsageError(const XString& message) : CommandError(message, kExitUsage) {}
};

struct GlobalOptions
{
    XString deviceDir;   // empty: the platform's device directory
    XString unit;        // the unit's folder name; empty: the only unit there is
    bool yes = false;    // answer confirmations with yes
    bool json = false;   // machine-readable output
    bool quiet = false;  // no progress, no informational lines
    bool direct = false; // talk to the unit even when an editor holds it
    bool help = false;
};

/** An option of one subcommand: `--name VALUE` when valueName is set, else a flag. */
struct OptionSpec
{
    const char* name;
    const char* valueName; // null for a flag
    const char* help;
};

struct Invocation
{
    GlobalOptions global;
    XString command;                   // empty: none given
    XList<XString> args;               // positional arguments after the subcommand
    std::map<XString, XString> values; // subcommand options with a value, by name ("--images")
    std::map<XString, bool> flags;     // subcommand flags that were given

    bool flag(const XString& name) const { return flags.count(name) != 0; }
    bool has(const XString& name) const { return values.count(name) != 0; }
    XString value(const XString& name, const XString& fallback = XString()) const
    {
        const auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
    /** An integer option; UsageError when it is not a whole number in [min, max]. */
    int intValue(const XString& name, int fallback, int min, int max) const;
};

/** Finds the subcommand: the first word that is neither an option nor the value of one. */
XString FindCommandWord(int argc, const char* const* argv);

/** Parses the whole command line; `options` are the subcommand's own. Throws UsageError. */
Invocation ParseCommandLine(int argc, const char* const* argv, const XList<OptionSpec>& options);

/** The global options as help text. */
XString GlobalOptionsHelp();

/** A whole number 1 ... max, for preset numbers; also "U05" (user) and "F12" (factory). */
int ParsePresetNumber(const XString& text, int max);

} // namespace qx::ctl
