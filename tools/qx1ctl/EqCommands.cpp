// import-eq and export-eq: equaliser settings from and to room-measurement programs.

#include "Commands.h"
#include "ParamModel.h"
#include "UnitSession.h"

#include "eqimport/ChannelEq.h"
#include "eqimport/EqApoWriter.h"
#include "eqimport/EqTextReader.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace qx::ctl {
namespace {

struct ChannelChoice
{
    const char* name;  // the group's name
    const char* title; // as the user reads it
    eq::ChannelKind kind;
};

const ChannelChoice kChannels[] = {
    {"InputA", "Input A", eq::ChannelKind::Input},    {"InputB", "Input B", eq::ChannelKind::Input},
    {"Output1", "Output 1", eq::ChannelKind::Output}, {"Output2", "Output 2", eq::ChannelKind::Output},
    {"Output3", "Output 3", eq::ChannelKind::Output}, {"Output4", "Output 4", eq::ChannelKind::Output},
    {"Output5", "Output 5", eq::ChannelKind::Output}, {"Output6", "Output 6", eq::ChannelKind::Output},
};

const ChannelChoice& channelOf(const Context& ctx)
{
    const XString wanted = ctx.inv.value("--channel");
    if (wanted.empty())
        throw UsageError("--channel is required (InputA, InputB, Output1 ... Output6)");
    for (const ChannelChoice& c : kChannels)
        if (juce::String(c.name).equalsIgnoreCase(juce::String(wanted)))
            return c;
    throw UsageError("no channel \"" + wanted + "\" (InputA, InputB, Output1 ... Output6)");
}

XParamGroup& groupOf(const ChannelChoice& c)
{
    XParamGroup* group = nullptr;
    if (c.kind == eq::ChannelKind::Input)
        group = FindInputChannel(c.name);
    else
        group = FindOutputByNumber(c.name[6] - '0');
    if (group == nullptr)
        throw CommandError(XString("the channel ") + c.title + " is missing");
    return *group;
}

eq::EqFile readEqFile(const XString& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CommandError("cannot open " + path);
    std::string text(eq::kMaxEqFileBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    const eq::EqReadResult r = eq::readEqText(text);
    if (!r.ok)
        throw CommandError(path + ": " + r.error);
    return r.file;
}

XString format(const char* fmt, double a, double b = 0, double c = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}

XString bandText(const eq::UnitBand& u)
{
    XString text = "band " + std::to_string(u.band) + "  " + eq::unitTypeName(u.type);
    if (u.type == 0 || u.type == 1 || u.type == 3 || u.type == 4)
        text += u.slope == 0 ? " 6 dB/oct" : " 12 dB/oct";
    text += format(u.freqHz >= 1000 ? "  %.2f kHz" : "  %.0f Hz", u.freqHz >= 1000 ? u.freqHz / 1000 : u.freqHz);
    if (u.type <= 2)
        text += format("  %+.1f dB", u.gainDb);
    if (u.type == 2 || u.type >= 3)
        text += format("  Q %.1f", u.q);
    return text;
}

// The wire carries 32-bit floats: values read back match to their precision.
bool sameBand(const eq::UnitBand& a, const eq::UnitBand& b)
{
    auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(x)); };
    if (a.bypass != b.bypass)
        return false;
    if (a.bypass)
        return true; // a bypassed band's other values were not changed by the import
    return a.type == b.type && a.slope == b.slope && near(a.freqHz, b.freqHz) && near(a.gainDb, b.gainDb) &&
           near(a.q, b.q);
}

void report(Context& ctx, const ChannelChoice& c, const eq::EqFile& file, const eq::FitReport& fit, const XString& target)
{
    if (ctx.out.json())
    {
        juce::var bands = juce::var(juce::Array<juce::var>());
        for (const eq::FittedBand& b : fit.bands)
        {
            juce::var o = JsonObject();
            JsonSet(o, "band", b.unit.band);
            JsonSet(o, "type", JsonText(eq::unitTypeName(b.unit.type)));
            JsonSet(o, "slope", b.unit.slope);
            JsonSet(o, "frequency", b.unit.freqHz);
            JsonSet(o, "gain", b.unit.gainDb);
            JsonSet(o, "q", b.unit.q);
            JsonSet(o, "line", b.sourceLine);
            JsonSet(o, "source", JsonText(b.sourceText));
            JsonSet(o, "maxDeviationDb", std::round(b.maxDeviationDb * 100) / 100);
            bands.append(o);
        }
        juce::var unfit = juce::var(juce::Array<juce::var>());
        for (const eq::UnfitFilter& u : fit.unfit)
        {
            juce::var o = JsonObject();
            JsonSet(o, "line", u.line);
            JsonSet(o, "source", JsonText(u.text));
            JsonSet(o, "reason", JsonText(u.reason));
            unfit.append(o);
        }
        juce::var doc = JsonObject();
        JsonSet(doc, "channel", JsonText(c.name));
        JsonSet(doc, "target", JsonText(target));
        JsonSet(doc, "bands", bands);
        JsonSet(doc, "notImported", unfit);
        if (file.hasPreamp)
            JsonSet(doc, "preampDb", file.preampDb);
        ctx.out.emit(doc);
        return;
    }
    for (const eq::FittedBand& b : fit.bands)
        ctx.out.line(Pad(bandText(b.unit), 44) + " <- line " + std::to_string(b.sourceLine) + " " + b.sourceText +
                     format("  (within %.2f dB)", b.maxDeviationDb));
    for (const eq::UnfitFilter& u : fit.unfit)
        ctx.out.line("not imported: line " + std::to_string(u.line) + " " + u.text + ": " + u.reason);
    if (file.hasPreamp)
        ctx.out.line(format("not imported: the preamp of %.1f dB (set the channel's gain by hand)", file.preampDb));
    ctx.out.note(std::to_string(fit.bands.size()) + (fit.bands.size() == 1 ? " band" : " bands") + " of " + c.title +
                 " set in " + target + "; the channel's other bands are bypassed");
}

void importEq(Context& ctx)
{
    const XString& eqPath = ctx.inv.args[0];
    const ChannelChoice& c = channelOf(ctx);
    const eq::EqFile file = readEqFile(eqPath);
    const eq::FitReport fit = eq::fitToChannel(file.filters, c.kind);
    if (fit.bands.empty())
    {
        XString why = "nothing in " + eqPath + " fits " + c.title;
        if (!fit.unfit.empty())
            why += " (line " + std::to_string(fit.unfit[0].line) + ": " + fit.unfit[0].reason + ")";
        throw CommandError(why);
    }
    if (ctx.inv.has("--file"))
    {
        const XString preset = ctx.inv.value("--file");
        ctx.model.load(preset);
        eq::applyFit(groupOf(c), c.kind, fit);
        const XString out = ctx.inv.value("--output", preset);
        ctx.model.save(out);
        report(ctx, c, file, fit, out);
        return;
    }
    if (!ctx.inv.global.yes)
        throw CommandError(XString("importing replaces the equaliser bands of ") + c.title + " on the unit: needs --yes");
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read);
    unit.requireChangesAccepted();
    XParamGroup& group = groupOf(c);
    eq::applyFit(group, c.kind, fit);
    const std::vector<eq::UnitBand> wanted = eq::readChannelBands(group, c.kind);
    unit.drain();
    unit.readBack("checking the unit's equaliser");
    const std::vector<eq::UnitBand> got = eq::readChannelBands(group, c.kind);
    for (size_t i = 0; i < wanted.size() && i < got.size(); ++i)
        if (!sameBand(wanted[i], got[i]))
            throw CommandError(XString("the unit did not take ") + c.title + " band " + std::to_string(wanted[i].band) +
                               " (" + bandText(wanted[i]) + "; it reports " + bandText(got[i]) + ")");
    report(ctx, c, file, fit, "the unit");
}

void exportEq(Context& ctx)
{
    const XString& outPath = ctx.inv.args[0];
    const ChannelChoice& c = channelOf(ctx);
    std::vector<eq::UnitBand> bands;
    if (ctx.inv.has("--file"))
    {
        ctx.model.load(ctx.inv.value("--file"));
        bands = eq::readChannelBands(groupOf(c), c.kind);
    }
    else
    {
        UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read);
        bands = eq::readChannelBands(groupOf(c), c.kind);
    }
    const std::string text = eq::writeApoText(bands, c.title);
    juce::File target(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(outPath.c_str())));
    if (!target.replaceWithText(juce::String::fromUTF8(text.c_str()), false, false, "\n"))
        throw CommandError("cannot write " + outPath);
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "channel", JsonText(c.name));
        JsonSet(doc, "file", JsonText(outPath));
        JsonSet(doc, "bands", int(bands.size()));
        ctx.out.emit(doc);
        return;
    }
    ctx.out.note(std::to_string(bands.size()) + " bands of " + c.title + " written to " + outPath);
}

} // namespace

void AddEqCommands(XList<CommandSpec>& t)
{
    t.push_back({"import-eq", "FILE.txt --channel CH", "equaliser filters from Room EQ Wizard or Equalizer APO into a channel",
                 "Reads a Room EQ Wizard \"Filter Settings\" export or an Equalizer APO configuration and fits\n"
                 "each filter to one band of the channel (InputA, InputB: the high-pass band and bands 1 ... 9;\n"
                 "Output1 ... Output6: bands 1 ... 5), on the unit's own steps; the channel's other bands are\n"
                 "bypassed. Lists each band with its largest deviation over 20 Hz ... 20 kHz, and every filter\n"
                 "that did not fit with the reason. Without --file the unit's channel changes (needs --yes).\n"
                 "With --json: {\"channel\", \"target\", \"bands\": [...], \"notImported\": [...]}.",
                 1, 1,
                 {{"--channel", "CH", "InputA, InputB, Output1 ... Output6"},
                  {"--file", "PRESET.qx1", "change a preset file instead of the unit"},
                  {"--output", "OUT.qx1", "with --file: write the result here instead"}},
                 importEq});
    t.push_back({"export-eq", "OUT.txt --channel CH", "a channel's equaliser bands as an Equalizer APO configuration",
                 "Writes one \"Filter N:\" line per band (bypassed bands as OFF), from the unit or with --file\n"
                 "from a preset file. Room EQ Wizard reads the same lines.",
                 1, 1,
                 {{"--channel", "CH", "InputA, InputB, Output1 ... Output6"},
                  {"--file", "PRESET.qx1", "read a preset file instead of the unit"}},
                 exportEq});
}

} // namespace qx::ctl
