// get and set: one parameter by its path, on the unit or in a preset file.

#include "Commands.h"
#include "EditorConnection.h"
#include "ParamModel.h"
#include "UnitSession.h"
#include "ValueInput.h"

#include "device/dispatch/DeviceCommWatcher.h"
#include "params/XParam.h"

#include <cstdio>

namespace qx::ctl {
namespace {

// Prints the parameter as the tree holds it now, so callers load or read back first. In JSON,
// "value" is a string for a text parameter and a number otherwise; numberOnly has no effect on
// JSON or on text parameters.
void print(Context& ctx, XParam& p, bool numberOnly)
{
    const ParamEntry e = ParamModel::entryOf(p);
    if (ctx.out.json())
    {
        juce::var o = JsonObject();
        JsonSet(o, "path", JsonText(e.path));
        if (e.isText)
            JsonSet(o, "value", JsonText(e.text));
        else
            JsonSet(o, "value", e.value);
        JsonSet(o, "text", JsonText(e.text));
        ctx.out.emit(o);
        return;
    }
    if (numberOnly && !e.isText)
    {
        char buffer[64];
        // Nine significant digits without trailing zeros: 1000 prints as "1000", -7.5 as "-7.5",
        // and a float's 0.1, which is 0.10000000149 as a double, as "0.100000001".
        std::snprintf(buffer, sizeof buffer, "%.9g", e.value);
        ctx.out.line(buffer);
        return;
    }
    ctx.out.line(e.text);
}

/** The same output from the editor's answer ({"path", "value", "text"}). */
void printRemote(Context& ctx, const juce::var& answer, bool numberOnly)
{
    // The answer carries no flag for text parameters, so the type of "value" decides: a string is
    // treated as text, anything else as a number.
    const juce::var& v = answer["value"];
    const XString text = answer["text"].toString().toStdString();
    if (ctx.out.json())
    {
        juce::var o = JsonObject();
        JsonSet(o, "path", answer["path"]);
        // Going through double gives a whole number that arrived as a JSON integer the same form
        // as in print, whose value is a double.
        JsonSet(o, "value", v.isString() ? juce::var(v.toString()) : juce::var(double(v)));
        JsonSet(o, "text", answer["text"]);
        ctx.out.emit(o);
        return;
    }
    if (numberOnly && !v.isString())
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.9g", double(v));
        ctx.out.line(buffer);
        return;
    }
    ctx.out.line(text);
}

/** The editor's error as the direct path words it. */
[[noreturn]] void rethrowRemote(const EditorConnection& editor, const CommandError& e, const XString& path)
{
    // Only this code gets new words, those of requireUnitParam, so the user reads the same message
    // whichever way the command went. Other errors pass on with the server's text.
    if (editor.lastErrorCode() == "read_only")
        throw CommandError(path + " is an editor setting, not one of the unit's");
    throw e;
}

// A negative wire id marks a parameter that has no counterpart in the unit, so it can be neither
// read from there nor sent.
void requireUnitParam(UnitSession& unit, XParam& p, const XString& path)
{
    if (unit.watcher().wireIdOf(&p) < 0)
        throw CommandError(path + " is an editor setting, not one of the unit's");
}

// Three sources in fixed order: a preset file if given, else a running editor that holds the unit,
// else a session of its own. The file way returns first and so needs no unit.
void get(Context& ctx)
{
    const XString& path = ctx.inv.args[0];
    const bool number = ctx.inv.flag("--value");
    if (ctx.inv.has("--file"))
    {
        ctx.model.load(ctx.inv.value("--file"));
        print(ctx, *ctx.model.find(path), number);
        return;
    }
    // Looked up before any connection is made, so a mistyped path fails at once.
    XParam* p = ctx.model.find(path);
    if (auto editor = EditorConnection::find(ctx))
    {
        juce::var fields = JsonObject();
        // Sends the path as the parameter itself spells it, not as typed, since the user may have
        // written '/' for '\'.
        JsonSet(fields, "path", JsonText(p->GetPath()));
        try
        {
            const juce::var result = editor->call("get", fields);
            // One path was asked for, so the answer is the first entry of "values".
            printRemote(ctx, result["values"][0], number);
        }
        catch (const CommandError& e)
        {
            rethrowRemote(*editor, e, path);
        }
        return;
    }
    // The session fills the tree from the unit, and p points into that tree, so print below shows
    // the unit's value. kSettingsOnly is enough for a single parameter.
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read, UnitSession::kSettingsOnly);
    requireUnitParam(unit, *p, path);
    print(ctx, *p, number);
}

// Follows the same three ways as get. In a file the value is applied and saved, an editor is asked
// to set it, and on the unit itself it is applied, sent and compared with what the unit then
// reports.
void set(Context& ctx)
{
    const XString& path = ctx.inv.args[0];
    const XString& text = ctx.inv.args[1];
    if (ctx.inv.has("--file"))
    {
        const XString file = ctx.inv.value("--file");
        ctx.model.load(file);
        XParam* p = ctx.model.find(path);
        ApplyInput(*p, text);
        // Saved before printing, so a value is shown only once the file holds it. Without --output
        // the loaded file is replaced.
        ctx.model.save(ctx.inv.value("--output", file));
        print(ctx, *p, false);
        return;
    }
    XParam* p = ctx.model.find(path);
    if (auto editor = EditorConnection::find(ctx))
    {
        // The value is read here as the direct path reads it; the editor sets the number.
        juce::var fields = JsonObject();
        JsonSet(fields, "path", JsonText(p->GetPath()));
        // Text parameters go as "text" unchanged. Others are turned into a number here, so input
        // such as "1.2 kHz" is interpreted by this program and not by the server.
        if (p->GetValueKind() == PVK_TEXT)
            JsonSet(fields, "text", JsonText(text));
        else
            JsonSet(fields, "value", ValueFromInput(*p, text));
        try
        {
            printRemote(ctx, editor->call("set", fields), false);
        }
        catch (const CommandError& e)
        {
            rethrowRemote(*editor, e, path);
        }
        return;
    }
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read, UnitSession::kSettingsOnly);
    requireUnitParam(unit, *p, path);
    // Both checks stand before ApplyInput, so a refused change has not touched the parameter.
    unit.requireChangesAccepted(p);
    ApplyInput(*p, text);
    // A copy of the value as the parameter took it, which need not be the typed text. It must be
    // made before readBack, which writes the unit's answer into the same parameter; otherwise both
    // sides of the comparison would be the same reading.
    const ParamEntry wanted = ParamModel::entryOf(*p);
    // Lets the edit go out first; reading back too early could return the old value and report a
    // false failure.
    unit.drain();
    unit.readBack("checking the new value");
    const ParamEntry got = ParamModel::entryOf(*p);
    if (!SameValue(wanted, got))
        throw CommandError("the unit did not take " + path + " = " + wanted.text + " (it reports " + got.text + ")");
    print(ctx, *p, false);
}

} // namespace

// get reads args[0], and set reads args[0] and args[1], without checking, so the argument counts
// of 1 and 2 here must match the handlers.
void AddParamCommands(XList<CommandSpec>& t)
{
    t.push_back({"get",
                 "PATH",
                 "one parameter's value, e.g. \"Output3\\outputGain\" or \"InputA\\Band3Freq\"",
                 "Reads every setting from the unit and prints the parameter's value text.\n"
                 "PATH is the parameter's path with backslashes; '/' may stand for '\\'.\n"
                 "With --file the value comes from a preset file instead of the unit.\n"
                 "With --json: {\"path\", \"value\", \"text\"}.",
                 1,
                 1,
                 {{"--file", "FILE.qx1", "read the preset file instead of the unit"},
                  {"--value", nullptr, "print the number instead of the value text"}},
                 get});
    t.push_back({"set",
                 "PATH VALUE",
                 "change one parameter on the unit (then read it back)",
                 "VALUE is a number in the parameter's own unit (\"-7.5\", \"1000\"), a number with the\n"
                 "unit its text shows (\"-7.5 dB\", \"1.2 kHz\"), or one of the parameter's own value texts\n"
                 "(\"Input B\", \"Linkw 24 dB\", \"-oo dB\"). The change is made as an edit in the editor\n"
                 "(linked channels follow) and checked by reading the unit's settings back.\n"
                 "With --file the preset file is changed instead (or written to --output).",
                 2,
                 2,
                 {{"--file", "FILE.qx1", "change a preset file instead of the unit"},
                  {"--output", "OUT.qx1", "with --file: write the result here instead"}},
                 set});
}

} // namespace qx::ctl
