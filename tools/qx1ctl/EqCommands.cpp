// import-eq and export-eq: equaliser settings from and to room-measurement programs.

#include "Commands.h"
#include "ParamModel.h"
#include "Snapshots.h"
#include "UnitSession.h"

#include "documents/SafeFileWriter.h"
#include "eqimport/ChannelEq.h"
#include "eqimport/EqChannels.h"
#include "eqimport/EqApoWriter.h"
#include "eqimport/EqTextReader.h"
#include "params/XParamGroup.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace qx::ctl {
namespace {

// A missing and an unknown name both end in a UsageError, so callers can use the result without a
// check.
const eq::EqChannel& channelOf(const Context& ctx)
{
    const XString wanted = ctx.inv.value("--channel");
    if (wanted.empty())
        throw UsageError("--channel is required (InputA, InputB, Output1 ... Output6)");
    if (const eq::EqChannel* c = eq::findEqChannel(wanted))
        return *c;
    throw UsageError("no channel \"" + wanted + "\" (InputA, InputB, Output1 ... Output6)");
}

// Turns a null group into a CommandError, so the callers can work on a reference.
XParamGroup& groupOf(const eq::EqChannel& c)
{
    XParamGroup* group = eq::channelGroup(c);
    if (group == nullptr)
        throw CommandError(XString("the channel ") + c.title + " is missing");
    return *group;
}

eq::EqFile readEqFile(const XString& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CommandError("cannot open " + path);
    // One byte more than the limit is read: memory stays bounded for a huge file, yet the text
    // handed to readEqText is then longer than kMaxEqFileBytes, which tells it apart from a file
    // of exactly that size.
    std::string text(eq::kMaxEqFileBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer ends the read early, which is the normal case. Cutting to the
    // count really read removes the NUL filling behind the text.
    text.resize(size_t(in.gcount()));
    const eq::EqReadResult r = eq::readEqText(text);
    if (!r.ok)
        throw CommandError(path + ": " + r.error);
    return r.file;
}

// Shared end of both import ways; target is the preset's path or "the unit". With --json
// everything goes into one document and the function returns before the text lines.
void report(Context& ctx, const eq::EqChannel& c, const eq::EqFile& file, const eq::FitReport& fit,
            const XString& target)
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
            // Rounded to hundredths for the reader: 0.1267 becomes 0.13.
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
        // The key is left out when the file names no preamp, so a script can tell that from a
        // preamp of 0 dB.
        if (file.hasPreamp)
            JsonSet(doc, "preampDb", file.preampDb);
        ctx.out.emit(doc);
        return;
    }
    for (const std::string& line : eq::describeFit(fit, file))
        ctx.out.line(line);
    ctx.out.note(std::to_string(fit.bands.size()) + (fit.bands.size() == 1 ? " band" : " bands") + " of " + c.title +
                 " set in " + target + "; the channel's other bands are bypassed");
}

// The file is read and fitted before a preset is loaded or a session opened, so a bad file or
// channel changes nothing. Both ways then apply the same fit to the parameter tree; they differ in
// where the tree's values come from and where they go.
void importEq(Context& ctx)
{
    const XString& eqPath = ctx.inv.args[0];
    const eq::EqChannel& c = channelOf(ctx);
    const eq::EqFile file = readEqFile(eqPath);
    const eq::FitReport fit = eq::fitToChannel(file.filters, c.kind);
    // A fit without bands would only bypass the channel's equaliser, so it counts as a failure.
    // The first filter that did not fit supplies the reason, with its line number.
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
        // Without --output the result replaces the preset that was loaded.
        const XString out = ctx.inv.value("--output", preset);
        ctx.model.save(out);
        report(ctx, c, file, fit, out);
        return;
    }
    if (!ctx.inv.global.yes)
        throw CommandError(XString("importing replaces the equaliser bands of ") + c.title +
                           " on the unit: needs --yes");
    // Opening the session brings the unit's settings into the parameter tree, which the snapshot
    // and the edits below build on.
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read);
    unit.requireChangesAccepted();
    // Has to come before applyFit: afterwards the tree holds the imported bands and no longer what
    // the unit had.
    KeepUnitSnapshot(ctx, unit, "import-eq");
    XParamGroup& group = groupOf(c);
    eq::applyFit(group, c.kind, fit);
    // Taken from the parameters after the fit rather than from the fit itself, so it holds the
    // values as the parameters store them and also covers the bands the fit did not use. It must
    // be read before readBack, which refills the same parameters; later there would be nothing
    // left to compare with.
    const std::vector<eq::UnitBand> wanted = eq::readChannelBands(group, c.kind);
    // The edits have to be on their way to the unit before its settings are read again, or the
    // check could see the old values.
    unit.drain();
    unit.readBack("checking the unit's equaliser");
    const std::vector<eq::UnitBand> got = eq::readChannelBands(group, c.kind);
    // The first band that differs ends the command with both descriptions, the wanted one and the
    // reported one. The report of success is reached only when the compared bands agree.
    for (size_t i = 0; i < wanted.size() && i < got.size(); ++i)
        if (!eq::sameBand(wanted[i], got[i]))
            throw CommandError(XString("the unit did not take ") + c.title + " band " + std::to_string(wanted[i].band) +
                               " (" + eq::describeBand(wanted[i]) + "; it reports " + eq::describeBand(got[i]) + ")");
    report(ctx, c, file, fit, "the unit");
}

// Collects the channel's bands from a preset or from the unit, then writes them the same way for
// both. The parameter tree is only read here, so neither --yes nor a snapshot is asked for.
void exportEq(Context& ctx)
{
    const XString& outPath = ctx.inv.args[0];
    const eq::EqChannel& c = channelOf(ctx);
    std::vector<eq::UnitBand> bands;
    if (ctx.inv.has("--file"))
    {
        ctx.model.load(ctx.inv.value("--file"));
        bands = eq::readChannelBands(groupOf(c), c.kind);
    }
    else
    {
        // The session lives only inside this block. bands is a list of its own, so the file is
        // written after the session has ended.
        UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read);
        bands = eq::readChannelBands(groupOf(c), c.kind);
    }
    const std::string text = eq::writeApoText(bands, c.title);
    // A relative path is resolved against the working directory, because juce::File needs an
    // absolute one; an absolute outPath is taken as it stands.
    juce::File target(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(outPath.c_str())));
    // Written beside the target and renamed over it once complete: a full disk leaves the old
    // file, never a cut-short one under its name.
    if (qx::WriteFileReplacing(target.getFullPathName().toStdString(), text) != X_OK)
        throw CommandError("cannot write " + outPath);
    if (ctx.out.json())
    {
        juce::var doc = JsonObject();
        JsonSet(doc, "channel", JsonText(c.name));
        JsonSet(doc, "file", JsonText(outPath));
        // Counts the bands read from the channel, bypassed ones included, not only those in use.
        JsonSet(doc, "bands", int(bands.size()));
        ctx.out.emit(doc);
        return;
    }
    ctx.out.note(std::to_string(bands.size()) + " bands of " + c.title + " written to " + outPath);
}

} // namespace

// The handlers read args[0] without checking, so they depend on the argument counts of 1 given in
// both entries.
void AddEqCommands(XList<CommandSpec>& t)
{
    t.push_back({"import-eq",
                 "FILE.txt --channel CH",
                 "equaliser filters from Room EQ Wizard or Equalizer APO into a channel",
                 "Reads a Room EQ Wizard \"Filter Settings\" export or an Equalizer APO configuration and fits\n"
                 "each filter to one band of the channel (InputA, InputB: the high-pass band and bands 1 ... 9;\n"
                 "Output1 ... Output6: bands 1 ... 5), on the unit's own steps; the channel's other bands are\n"
                 "bypassed. Lists each band with its largest deviation over 20 Hz ... 20 kHz, and every filter\n"
                 "that did not fit with the reason. Without --file the unit's channel changes (needs --yes).\n"
                 "With --json: {\"channel\", \"target\", \"bands\": [...], \"notImported\": [...]}.",
                 1,
                 1,
                 {{"--channel", "CH", "InputA, InputB, Output1 ... Output6"},
                  {"--file", "PRESET.qx1", "change a preset file instead of the unit"},
                  {"--output", "OUT.qx1", "with --file: write the result here instead"}},
                 importEq});
    t.push_back({"export-eq",
                 "OUT.txt --channel CH",
                 "a channel's equaliser bands as an Equalizer APO configuration",
                 "Writes one \"Filter N:\" line per band (bypassed bands as OFF), from the unit or with --file\n"
                 "from a preset file. Room EQ Wizard reads the same lines.",
                 1,
                 1,
                 {{"--channel", "CH", "InputA, InputB, Output1 ... Output6"},
                  {"--file", "PRESET.qx1", "read a preset file instead of the unit"}},
                 exportEq});
}

} // namespace qx::ctl
