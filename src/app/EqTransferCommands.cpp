/*
 * Moves equaliser settings between text files and the parameters of one channel. Import chooses
 * and parses its file first and then opens the dialog, while export opens the dialog first and
 * asks for a file only when its button is pressed. Both give the dialog two lambdas: one builds
 * the report for the selected channel, the other does the work and returns true to close the
 * dialog. The dialog stays open after the command has returned, so the lambdas own what they need
 * (a copy of the context, a share of the parsed file) and hold no reference to the command.
 */
#include "app/EqTransferCommands.h"

#include "app/EqTransferDialog.h"
#include "app/FileChoosers.h"
#include "documents/SafeFileWriter.h"
#include "eqimport/ChannelEq.h"
#include "eqimport/EqApoWriter.h"
#include "eqimport/EqTextReader.h"
#include "params/XParam.h"
#include "params/history/EditRecorder.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"

#include <juce_core/juce_core.h>

namespace qx::app {
namespace {

constexpr const char* kPattern = "*.txt;*.cfg";

juce::File fileOf(const XString& path) { return juce::File(juce::String::fromUTF8(path.c_str())); }

// Reads at most one byte more than kMaxEqFileBytes: an oversized file comes back longer than the
// limit instead of looking like one that just fits, and is not loaded whole. The result is empty
// when the file cannot be opened.
std::string readLimited(const juce::File& file)
{
    std::unique_ptr<juce::FileInputStream> in = file.createInputStream();
    if (in == nullptr)
        return {};
    juce::MemoryBlock block;
    in->readIntoMemoryBlock(block, static_cast<ssize_t>(eq::kMaxEqFileBytes + 1));
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

/** Why the channels cannot be changed now, or empty. */
XString lockedReason()
{
    // Both parameters are switches split at 0.5 but in opposite senses: this one blocks at 0.5 and
    // above, the next one below 0.5.
    if (GetAppParam(qx::AppId::currentPresetLockMode)->GetValue() >= 0.5)
        return "The current preset is locked.";
    // Reads 0 while the unit's compare memory is shown ("Compare Mode").
    if (GetAppParam(qx::AppId::lockUIForEditCompare)->GetValue() < 0.5)
        return "Editing is locked while the compare settings are shown.";
    return {};
}

} // namespace

ImportEqCmd::ImportEqCmd(EqTransferContext c) : XCommand("ImportEqCmd"), context(std::move(c)) {}

void ImportEqCmd::Execute(XMessage*)
{
    ChooserRequest request;
    request.kind = ChooserKind::Open;
    request.title = "Import EQ";
    request.startFolder = folder;
    request.pattern = kPattern;
    XString chosen;
    if (!FileChoosers::Choose(request, chosen))
        return;
    // Stored before the import runs, so the next chooser starts in this folder even if the file
    // proves unusable.
    folder = fileOf(chosen).getParentDirectory().getFullPathName().toStdString();
    ImportFrom(chosen);
}

void ImportEqCmd::ImportFrom(const XString& path)
{
    const juce::File file = fileOf(path);
    const XString name = file.getFileName().toStdString();
    if (!file.existsAsFile())
    {
        context.error("Import EQ", name + ": the file cannot be opened.");
        return;
    }
    // Parsed once for both lambdas; the shared pointer keeps the result alive after this function
    // returns.
    auto read = std::make_shared<eq::EqReadResult>(eq::readEqText(readLimited(file)));
    if (!read->ok)
    {
        context.error("Import EQ", name + ": " + read->error);
        return;
    }
    auto describe = [read](const eq::EqChannel& c) {
        const eq::FitReport fit = eq::fitToChannel(read->file.filters, c.kind);
        std::vector<std::string> lines = eq::describeFit(fit, read->file);
        if (fit.bands.empty())
            lines.insert(lines.begin(), std::string("Nothing in the file fits ") + c.title + ".");
        else
            lines.push_back(std::string("The other bands of ") + c.title + " are bypassed.");
        return lines;
    };
    auto act = [read, name, ctx = context](const eq::EqChannel& c) {
        // Fitted anew for the channel passed in, so the import does not depend on which report was
        // built last.
        const eq::FitReport fit = eq::fitToChannel(read->file.filters, c.kind);
        if (fit.bands.empty())
        {
            ctx.status("Nothing in " + name + " fits " + c.title);
            return false;
        }
        // Tested on the click because the lock can change while the dialog is open.
        // beforeBulkWrite is asked later still, so only for an import that has bands to write and
        // is not locked.
        if (const XString why = lockedReason(); !why.empty())
        {
            ctx.error("Import EQ", why);
            return false;
        }
        XParamGroup* group = eq::channelGroup(c);
        if (group == nullptr)
            return true;
        if (ctx.beforeBulkWrite && !ctx.beforeBulkWrite("EQ import"))
            return false;
        {
            // The inner braces end the step once the fit is applied, before the status is
            // reported.
            qx::ScopedEditStep step(std::string("EQ Import ") + c.title); // one step of the edit history
            eq::applyFit(*group, c.kind, fit);
        }
        ctx.status("Imported " + std::to_string(fit.bands.size()) + (fit.bands.size() == 1 ? " band" : " bands") +
                   " of " + c.title + " from " + name);
        return true;
    };
    EqTransferDialog::Show(context.parent ? context.parent() : nullptr, "Import EQ",
                           std::make_unique<EqTransferDialog>("Import the filters of " + juce::String(name) + " into",
                                                              "Import", describe, act));
}

ExportEqCmd::ExportEqCmd(EqTransferContext c) : XCommand("ExportEqCmd"), context(std::move(c)) {}

void ExportEqCmd::Execute(XMessage*)
{
    auto describe = [](const eq::EqChannel& c) {
        std::vector<std::string> lines;
        if (XParamGroup* group = eq::channelGroup(c))
            for (const eq::UnitBand& b : eq::readChannelBands(*group, c.kind))
                lines.push_back(eq::describeBand(b));
        return lines;
    };
    auto act = [ctx = context](const eq::EqChannel& c) {
        XParamGroup* group = eq::channelGroup(c);
        if (group == nullptr)
            return true;
        ChooserRequest request;
        request.kind = ChooserKind::Save;
        request.title = "Export EQ";
        request.pattern = kPattern;
        XString chosen;
        // A cancelled chooser returns false, which keeps the dialog open for another try.
        if (!FileChoosers::Choose(request, chosen))
            return false;
        juce::File target = fileOf(chosen);
        // A name ending in neither extension gets .txt in place of its own: "room" and "room.dat"
        // both become "room.txt", while "room.cfg" stays.
        if (!target.hasFileExtension("txt;cfg"))
            target = target.withFileExtension("txt");
        // The bands are read again after the chooser returns, so the file gets the channel's
        // values of this moment and not those of the report.
        const std::string text = eq::writeApoText(eq::readChannelBands(*group, c.kind), c.title);
        // Written beside the target and renamed over it once complete: a full disk leaves the old
        // file, never a cut-short one under its name.
        if (qx::WriteFileReplacing(target.getFullPathName().toStdString(), text) != X_OK)
        {
            ctx.error("Export EQ", target.getFileName().toStdString() + ": the file cannot be written.");
            return false;
        }
        ctx.status(std::string("Exported the equaliser of ") + c.title + " to " + target.getFileName().toStdString());
        return true;
    };
    EqTransferDialog::Show(
        context.parent ? context.parent() : nullptr, "Export EQ",
        std::make_unique<EqTransferDialog>("Export the equaliser bands of", "Export...", describe, act));
}

} // namespace qx::app
