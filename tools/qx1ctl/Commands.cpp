/*
 * Holds the table of subcommands, builds the help texts from it and takes one run from argv to an
 * exit code. RunQx1ctl finds the command word, parses with that command's options, and answers
 * help requests and wrong argument counts itself. Only then does it create the model and the
 * terminal UI and hand them to the command in a Context. Commands report failure by throwing, and
 * the message and exit code are produced here.
 */
#include "Commands.h"

#include "LinkTimingSetting.h"
#include "ParamModel.h"
#include "TerminalDeviceUI.h"

#include "platform/DeviceDirectory.h"
#include "runtime/XRuntime.h"

namespace qx::ctl {

// A directory given with --device-dir goes through the same check as the default one.
XString Context::deviceDir() const
{
    const XString dir = inv.global.deviceDir.empty() ? qx::deviceDirectory() : inv.global.deviceDir;
    // Another user who can write there could plant a unit that we would send settings to.
    const XString problem = qx::deviceDirectoryProblem(dir);
    if (!problem.empty())
        throw CommandError(problem);
    return dir;
}

// Built on the first call and constant from then on, so the pointers FindCommand returns stay
// valid for the rest of the run.
const XList<CommandSpec>& Commands()
{
    static const XList<CommandSpec> table = [] {
        XList<CommandSpec> t;
        AddUnitInfoCommands(t);
        AddTransferCommands(t);
        AddParamCommands(t);
        AddPresetCommands(t);
        AddBackupCommands(t);
        AddFirmwareCommands(t);
        AddMonitorCommands(t);
        AddFileCommands(t);
        AddEqCommands(t);
        AddSnapshotCommands(t);
        return t;
    }();
    return table;
}

// Matches the full name exactly, without abbreviations; null when there is no such command.
const CommandSpec* FindCommand(const XString& name)
{
    for (const CommandSpec& c : Commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {

XString synopsis(const CommandSpec& c)
{
    XString s = c.name;
    if (!c.arguments.empty())
    {
        s += ' ';
        s += c.arguments;
    }
    return s;
}

} // namespace

XString ProgramHelp()
{
    XString s = "Usage: qx1ctl [options] COMMAND [arguments]\n"
                "The Qorvex Editor's device and preset work from a terminal.\n\nCommands:\n";
    for (const CommandSpec& c : Commands())
    {
        s += "  ";
        s += Pad(synopsis(c), 28);
        s += ' ';
        s += c.summary;
        s += '\n';
    }
    s += '\n';
    s += GlobalOptionsHelp();
    s += "\nExit status: 0 on success, 1 on failure (with a one-line message), 2 for a wrong command line.\n"
         "'qx1ctl COMMAND --help' describes one command.\n";
    return s;
}

XString CommandHelp(const CommandSpec& c)
{
    XString s = "Usage: qx1ctl [options] ";
    s += synopsis(c);
    s += '\n';
    s += c.summary;
    s += '\n';
    if (!c.details.empty())
    {
        s += '\n';
        s += c.details;
        // The details may end with or without a newline; either way exactly one line end follows
        // their last line. back() needs the non-empty test around it.
        if (c.details.back() != '\n')
            s += '\n';
    }
    if (!c.options.empty())
    {
        s += "\nOptions of ";
        s += c.name;
        s += ":\n";
        for (const OptionSpec& o : c.options)
        {
            XString head = o.name;
            if (o.valueName != nullptr)
            {
                head += ' ';
                head += o.valueName;
            }
            s += "  ";
            s += Pad(head, 20);
            s += ' ';
            s += o.help;
            s += '\n';
        }
    }
    s += '\n';
    s += GlobalOptionsHelp();
    return s;
}

// Returns the exit code instead of exiting, so the objects of the run are destroyed in order
// first.
int RunQx1ctl(int argc, const char* const* argv)
{
    ApplyLinkTimingFromEnvironment();

    const XString word = FindCommandWord(argc, argv);
    const CommandSpec* command = word.empty() ? nullptr : FindCommand(word);
    Invocation inv;
    try
    {
        // An unknown or absent command is still parsed, with no options of its own, so that --help
        // and --json are known before the outcome is reported.
        inv = ParseCommandLine(argc, argv, command != nullptr ? command->options : XList<OptionSpec>{});
    }
    catch (const CommandError& e)
    {
        // Parsing failed, so the user's --json and --quiet are not known and the message goes out
        // in plain form.
        Output out(false, false);
        out.failure(e.what());
        return e.exitCode();
    }
    Output out(inv.global.json, inv.global.quiet);
    if (command == nullptr)
    {
        // Help that was asked for goes to stdout with code 0. A bare "qx1ctl" prints the same text
        // to stderr with code 2, so a script does not take it for a result.
        if (inv.command.empty() || inv.global.help)
        {
            std::fputs(ProgramHelp().c_str(), inv.global.help ? stdout : stderr);
            return inv.global.help ? kExitOk : kExitUsage;
        }
        out.failure("unknown command '" + inv.command + "' (see qx1ctl --help)");
        return kExitUsage;
    }
    // Comes before the argument count, so "qx1ctl backup --help" works without a DIR.
    if (inv.global.help)
    {
        std::fputs(CommandHelp(*command).c_str(), stdout);
        return kExitOk;
    }
    // Commands rely on this check and index `args` up to their minArgs without testing again.
    if (int(inv.args.size()) < command->minArgs || int(inv.args.size()) > command->maxArgs)
    {
        out.failure("usage: qx1ctl " + synopsis(*command) + " (see qx1ctl " + command->name + " --help)");
        return kExitUsage;
    }
    // The run ends as the editor's shutdown does: notifications stop before the parameters go.
    struct Shutdown
    {
        ~Shutdown() { XSetQuitting(true); }
    };
    try
    {
        ParamModel model;
        TerminalDeviceUI ui(out, inv.global.yes);
        // Must be declared after `model` and `ui`: locals are destroyed in reverse order, so its
        // destructor sets the quitting state while both still exist. Unwinding keeps that order
        // when run throws.
        Shutdown shutdown;
        Context ctx{inv, out, model, ui};
        command->run(ctx);
    }
    catch (const CommandError& e)
    {
        // This clause has to stay ahead of the one for std::exception, from which CommandError
        // derives; the other way round, a UsageError would end with code 1 instead of 2.
        out.failure(e.what());
        return e.exitCode();
    }
    catch (const std::exception& e)
    {
        // Errors that are not a CommandError, such as a std::bad_alloc or a filesystem error, are
        // marked as internal to set them apart from messages meant for the user.
        out.failure(XString("internal error: ") + e.what());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace qx::ctl
