#pragma once
// The subcommand table of qx1ctl and what every subcommand gets to work with. Each family of
// subcommands lives in its own file and adds its entries through one function.

#include "Cli.h"
#include "Output.h"

#include <functional>

namespace qx::ctl {

class ParamModel;
class TerminalDeviceUI;

/** Everything one run of a subcommand works with. */
struct Context
{
    const Invocation& inv;
    Output& out;
    ParamModel& model;
    TerminalDeviceUI& ui;

    /** The device directory of this run; CommandError when another user could plant a unit
        in it. */
    XString deviceDir() const;
};

struct CommandSpec
{
    XString name;
    XString arguments; // synopsis after the name: "FILE.qx1", "PATH VALUE"
    XString summary;   // one line for the command list
    XString details;   // more lines for the command's --help
    int minArgs = 0;
    int maxArgs = 0;
    XList<OptionSpec> options;
    std::function<void(Context&)> run; // throws CommandError
};

/** Every subcommand, in the order the help lists them. */
const XList<CommandSpec>& Commands();
const CommandSpec* FindCommand(const XString& name);

/** The families. */
void AddUnitInfoCommands(XList<CommandSpec>& table); // devices, identify
void AddTransferCommands(XList<CommandSpec>& table); // pull, push
void AddParamCommands(XList<CommandSpec>& table);    // get, set
void AddPresetCommands(XList<CommandSpec>& table);   // presets, store, recall, flags, erase
void AddBackupCommands(XList<CommandSpec>& table);   // backup, restore
void AddFirmwareCommands(XList<CommandSpec>& table); // firmware
void AddMonitorCommands(XList<CommandSpec>& table);  // monitor
void AddFileCommands(XList<CommandSpec>& table);     // show, diff
void AddEqCommands(XList<CommandSpec>& table);       // import-eq, export-eq
void AddSnapshotCommands(XList<CommandSpec>& table); // snapshots, rollback

/** The whole program: parses, runs, reports; returns the exit code. */
int RunQx1ctl(int argc, const char* const* argv);

/** Help texts. */
XString ProgramHelp();
XString CommandHelp(const CommandSpec& command);

} // namespace qx::ctl
