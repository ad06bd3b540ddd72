// show and diff: preset files without a unit.

#include "Commands.h"
#include "ParamModel.h"
#include "params/tables/ParamIds.h"
#include "PresetActions.h"

#include <filesystem>

#include <map>

namespace qx::ctl {
namespace {

// The JSON type of "value" follows the parameter: a text parameter gives a string, every other one
// a number. "text" is written in both cases, so a reader can show it without looking at the type.
juce::var entryJson(const ParamEntry& e)
{
    juce::var o = JsonObject();
    JsonSet(o, "path", JsonText(e.path));
    if (e.isText)
        JsonSet(o, "value", JsonText(e.text));
    else
        JsonSet(o, "value", e.value);
    JsonSet(o, "text", JsonText(e.text));
    return o;
}

// Resets before loading, so that a parameter the file does not mention shows its default and not a
// value left over from a file read earlier; diff reads two files into the same model. The returned
// entries are copies and stay as they are when the next file is loaded.
XList<ParamEntry> readFile(Context& ctx, const XString& path)
{
    ctx.model.reset();
    ctx.model.load(path);
    return ctx.model.snapshot();
}

// "show N" un-hides a preset; "show FILE.qx1" lists a file.
bool namesPreset(const XString& arg)
{
    // An existing file wins over a preset number: with a file called 12 in the current folder,
    // "show 12" lists that file. An argument that is neither also gives false, so that readFile
    // then reports it as a missing file.
    std::error_code ec;
    if (std::filesystem::exists(arg, ec))
        return false;
    try
    {
        // Only whether this throws matters. The number is dropped, and ShowPresetCommand works
        // from the context instead.
        ParsePresetNumber(arg, 80);
        return true;
    }
    catch (const CommandError&)
    {
        return false;
    }
}

void show(Context& ctx)
{
    const XString& file = ctx.inv.args[0];
    if (namesPreset(file))
    {
        ShowPresetCommand(ctx);
        return;
    }
    const XList<ParamEntry> entries = readFile(ctx, file);
    if (ctx.out.json())
    {
        juce::var list;
        for (const ParamEntry& e : entries)
            list.append(entryJson(e));
        juce::var doc = JsonObject();
        JsonSet(doc, "file", JsonText(file));
        JsonSet(doc, "parameters", list);
        ctx.out.emit(doc);
        return;
    }
    // "Output3\outputGain" has 18 characters, so Pad adds 16 blanks. The extra blank keeps a path
    // of 34 or more characters apart from its text.
    for (const ParamEntry& e : entries)
        ctx.out.line(Pad(e.path, 34) + " " + e.text);
}

void diff(Context& ctx)
{
    const XString& a = ctx.inv.args[0];
    const XString& b = ctx.inv.args[1];
    const XList<ParamEntry> first = readFile(ctx, a);
    const XList<ParamEntry> second = readFile(ctx, b);
    // The map points into second, which therefore must not be changed or moved while the loop
    // below runs.
    std::map<XString, const ParamEntry*> byPath;
    for (const ParamEntry& e : second)
        byPath[e.path] = &e;

    // Created as an array, because a void var would be written as null: two equal files give
    // "differences": [].
    juce::var list = juce::var(juce::Array<juce::var>());
    size_t count = 0;
    const XString sessionName = ParamModel::entryOf(ctx.model.preset(qx::PresetId::CurrentSessionName)).path;
    for (const ParamEntry& e : first)
    {
        // Loading names the session after the file itself, so that one always differs.
        if (e.path == sessionName)
            continue;
        const auto it = byPath.find(e.path);
        // SameValue allows for rounding, so 1000 against 1000.0005 is not listed.
        if (it == byPath.end() || SameValue(e, *it->second))
            continue;
        ++count;
        if (ctx.out.json())
        {
            juce::var d = JsonObject();
            JsonSet(d, "path", JsonText(e.path));
            JsonSet(d, "a", entryJson(e));
            JsonSet(d, "b", entryJson(*it->second));
            list.append(d);
        }
        else
            ctx.out.line(Pad(e.path, 34) + " " + e.text + " -> " + it->second->text);
    }
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "a", JsonText(a));
        JsonSet(doc, "b", JsonText(b));
        JsonSet(doc, "differences", list);
        ctx.out.emit(doc);
    }
    else if (count == 0)
        ctx.out.info("no differences");
    // Comes last, so that the differences are already written when the command fails. Without the
    // flag, differing files count as a success.
    if (count != 0 && ctx.inv.flag("--exit-code"))
        throw CommandError(std::to_string(count) + (count == 1 ? " parameter differs" : " parameters differ"));
}

} // namespace

void AddFileCommands(XList<CommandSpec>& t)
{
    t.push_back({"show",
                 "FILE.qx1 | N",
                 "every parameter of a preset file (no unit needed); or un-hide preset N",
                 "Lists each parameter the file sets, by path, with the parameter's own value text.\n"
                 "With a preset number (1 ... 80, U01 ... U20, F01 ... F60) instead of a file, clears the\n"
                 "preset's hidden flag on the unit (the reverse of hide).\n"
                 "With --json: {\"file\", \"parameters\": [{\"path\", \"value\", \"text\"}]}.",
                 1,
                 1,
                 {},
                 show});
    t.push_back({"diff",
                 "A.qx1 B.qx1",
                 "the parameters that differ between two preset files (no unit needed)",
                 "One line per differing parameter: path, value text in A -> value text in B.\n"
                 "With --json: {\"a\", \"b\", \"differences\": [{\"path\", \"a\", \"b\"}]}.",
                 2,
                 2,
                 {{"--exit-code", nullptr, "exit with 1 when the files differ"}},
                 diff});
}

} // namespace qx::ctl
