/*
 * Carries out New, Open, Save and Save As on whatever document the context supplies at that
 * moment. New and Open first settle unsaved changes, then take a path from a chooser; a result
 * other than X_OK from the document becomes an error dialog and a false return. Save and the
 * save-changes question reach Save As by its name in the command table, so that command must be
 * registered there for documents without a path to be saved. Each command object remembers its own
 * last folder.
 */
#include "app/DocumentCommands.h"

#include "app/FileChoosers.h"
#include "app/PresetFolders.h"
#include "documents/XDocument.h"
#include "gui/dialogs/MessageDialogs.h"
#include "runtime/PrintableText.h"
#include "runtime/XLog.h"
#include "runtime/XMessage.h"
#include "runtime/commands/XCommandManager.h"

#include <juce_core/juce_core.h>

namespace qx::app {
const char* const kNewFailedText = "An error occurred while creating a new document.";
const char* const kLoadFailedText = "An error occurred while loading the document.";
const char* const kSaveFailedText = "An error occurred while saving the document.";
const char* const kWrongTypeText = "Incorrect file type.";

namespace {
juce::File AsFile(const XString& path) { return juce::File(juce::String(path)); }

// The comparison is case-sensitive and ignores folder and extension: "/p/Untitled.qx1" counts as
// untitled, "/p/untitled.qx1" does not.
bool IsUntitled(const XString& path)
{
    return path.empty() || AsFile(path).getFileNameWithoutExtension() == "Untitled";
}
} // namespace

// The context is copied, so callbacks assigned to the caller's own context later are not seen
// here.
DocumentCommand::DocumentCommand(const XString& commandName, const XString& text, const XString& type,
                                 const DocumentContext& ctx)
    : XCommand(commandName), label(text), docType(type), context(ctx)
{
}

XString DocumentCommand::Folder() const
{
    // Asked for when a chooser opens, not at start-up: an installed editor's folder is made
    // on its first use.
    return folder.empty() ? PresetStartFolder(context.executableFolder, context.appName) : folder;
}

// Without a document, or with an unmodified one, the answer is true and no dialog appears. "No"
// also returns true and leaves the modified mark set, since nothing was saved.
bool DocumentCommand::AskToSaveChanges()
{
    XDocument* doc = Document();
    if (doc == nullptr || !doc->IsModified())
        return true;
    const XString& path = doc->GetPath();
    XString name = "the current project";
    if (!path.empty())
        name = (juce::String("\"") + AsFile(path).getFileName() + "\"").toStdString();
    XMessageDialogOptions options;
    options.okLabel = "Yes";
    options.noLabel = "No";
    options.cancelLabel = "Cancel";
    options.parent = Parent();
    const int answer = ShowMessageDialog(XMessageKind::YesNoCancel, "Save?", "Save changes to " + name + "?", options);
    if (answer == X_DIALOG_NO)
        return true;
    // Any answer other than yes or no counts as a cancel and stops the calling command.
    if (answer != X_DIALOG_OK)
        return false;
    // With no path there is nowhere to save to. Cancelling the Save As chooser then returns false,
    // so the caller stops and the changes are kept.
    if (path.empty())
        return RunSaveAs();
    if (doc->SaveAs(path) != X_OK)
    {
        ShowError(kSaveFailedText);
        return false;
    }
    return true;
}

// Returns true only with a non-empty path in chosen. The folder is remembered at that point alone,
// so a cancelled chooser leaves the next start folder as it was.
bool DocumentCommand::ChooseFile(bool save, const XString& startFolder, XString& chosen, const XString& proposedName)
{
    ChooserRequest request;
    request.kind = save ? ChooserKind::Save : ChooserKind::Open;
    request.title = label;
    request.startFolder = startFolder;
    // A preset folder that does not exist (yet) would open the chooser somewhere unrelated.
    if (!AsFile(startFolder).isDirectory())
        request.startFolder =
            juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName().toStdString();
    request.pattern = "*." + docType;
    if (save)
        request.proposedName = proposedName;
    request.warnAboutOverwriting = true;
    if (!FileChoosers::Choose(request, chosen) || chosen.empty())
        return false;
    folder = AsFile(chosen).getParentDirectory().getFullPathName().toStdString();
    return true;
}

void DocumentCommand::ShowError(const char* text)
{
    XMessageDialogOptions options;
    options.parent = Parent();
    ShowMessageDialog(XMessageKind::Error, XString(), text, options);
}

// A missing manager, a missing command or one of another class gives false, which callers treat as
// not saved.
bool DocumentCommand::RunSaveAs()
{
    XCommandManager* manager = XCommandManager::Get();
    auto* saveAs = manager ? dynamic_cast<DocumentCommand*>(manager->FindCommand("SaveDocumentAsCmd")) : nullptr;
    return saveAs != nullptr && saveAs->Run();
}

// ---- New

NewDocumentCmd::NewDocumentCmd(const DocumentContext& ctx) : DocumentCommand("NewDocumentCmd", "New...", "qx1", ctx) {}

// The save-changes question comes before the chooser, and the document is touched only after a
// file name was chosen. Cancelling either one leaves the current settings in place.
bool NewDocumentCmd::Run()
{
    XDocument* doc = Document();
    if (doc == nullptr || !AskToSaveChanges())
        return false;
    XString chosen;
    if (!ChooseFile(true, Folder(), chosen))
        return false;
    // Trailing spaces go first so that they don't end up before the extension: "Lead " becomes
    // "Lead.qx1", while "Lead.QX1" is kept as it is.
    juce::String path = juce::String(chosen).trimEnd();
    const juce::String extension = "." + juce::String(docType);
    if (!path.endsWithIgnoreCase(extension))
        path += extension;
    if (doc->New(path.toStdString()) != X_OK)
    {
        LogError("New document \"%s\" could not be created", qx::PrintableText(path.toStdString()).c_str());
        ShowError(kNewFailedText);
        return false;
    }
    return true;
}

// ---- Open

OpenDocumentCmd::OpenDocumentCmd(const DocumentContext& ctx) : DocumentCommand("OpenDocumentCmd", "Open...", "qx1", ctx)
{
}

bool OpenDocumentCmd::Run()
{
    if (Document() == nullptr || !AskToSaveChanges())
        return false;
    XString chosen;
    if (!ChooseFile(false, Folder(), chosen))
        return false;
    return OpenPath(chosen);
}

// A missing message or an empty path falls back to the chooser. Run asks about unsaved changes
// itself, so the question is put here only for a named path.
void OpenDocumentCmd::Execute(XMessage* message)
{
    const XString path = message != nullptr ? message->FindString("path") : XString();
    if (path.empty())
    {
        Run();
        return;
    }
    if (Document() != nullptr && AskToSaveChanges())
        OpenNamedPath(path);
}

bool OpenDocumentCmd::OpenPath(const XString& path)
{
    XDocument* doc = Document();
    if (doc == nullptr)
        return false;
    if (!AsFile(path).getFileExtension().equalsIgnoreCase("." + juce::String(docType)))
    {
        ShowError(kWrongTypeText);
        return false;
    }
    // Asked after the extension test, so a file of the wrong type never raises this question. A
    // refusal here returns without an error dialog of its own.
    if (context.beforeBulkWrite && !context.beforeBulkWrite("opening " + AsFile(path).getFileName().toStdString()))
        return false;
    if (doc->Open(path) != X_OK)
    {
        LogError("Preset file \"%s\" could not be loaded", qx::PrintableText(path).c_str());
        ShowError(kLoadFailedText);
        return false;
    }
    return true;
}

bool OpenDocumentCmd::OpenNamedPath(const XString& path)
{
    XDocument* doc = Document();
    if (doc == nullptr)
        return false;
    // A chooser offers only preset files that exist; a name typed on a command line may be
    // anything, and the dialog then says what is wrong with it.
    const juce::File file = AsFile(path);
    const juce::String quoted = "\"" + file.getFullPathName() + "\"";
    auto refuse = [this](const char* text, const juce::String& why) {
        // The joined text is a temporary that lives until ShowError returns; the raw pointer must
        // not be kept beyond that call.
        ShowError((juce::String(text) + "\n" + why).toRawUTF8());
        return false;
    };
    // Folders are tested first because existsAsFile is false for them too, and the dialog would
    // claim that the path does not exist.
    if (file.isDirectory())
        return refuse(kLoadFailedText, quoted + " is a folder, not a preset file.");
    if (!file.existsAsFile())
        return refuse(kLoadFailedText, "The file " + quoted + " does not exist.");
    if (!file.getFileExtension().equalsIgnoreCase("." + juce::String(docType)))
        return refuse(kWrongTypeText, quoted + " is not a preset file (." + juce::String(docType) + ").");
    if (!file.hasReadAccess())
        return refuse(kLoadFailedText, "The file " + quoted + " cannot be read.");
    if (doc->Open(path) != X_OK)
        return refuse(kLoadFailedText, quoted + " is not a preset file, or it is damaged.");
    // No chooser ran, so the folder is remembered here for the next one, and only after a
    // successful load.
    folder = file.getParentDirectory().getFullPathName().toStdString();
    return true;
}

// ---- Save

SaveDocumentCmd::SaveDocumentCmd(const DocumentContext& ctx) : DocumentCommand("SaveDocumentCmd", "Save", "qx1", ctx) {}

bool SaveDocumentCmd::Run()
{
    XDocument* doc = Document();
    if (doc == nullptr)
        return false;
    const XString path = doc->GetPath();
    // An untitled document goes to Save As even when it has a path, so the user gets to name it.
    if (IsUntitled(path))
        return RunSaveAs();
    // Factory presets are never overwritten: saving one asks for a new name.
    const XString factory = PresetFolderFor(context.executableFolder, context.appName, "Factory Presets");
    if (IsInFolder(path, factory))
        return RunSaveAs();
    if (doc->Save() != X_OK)
    {
        LogError("Preset file \"%s\" could not be saved", qx::PrintableText(path).c_str());
        ShowError(kSaveFailedText);
        return false;
    }
    return true;
}

// ---- Save As

SaveDocumentAsCmd::SaveDocumentAsCmd(const DocumentContext& ctx)
    : DocumentCommand("SaveDocumentAsCmd", "Save As...", "qx1", ctx)
{
}

bool SaveDocumentAsCmd::Run()
{
    XDocument* doc = Document();
    if (doc == nullptr)
        return false;
    // The user preset folder takes precedence over the last folder used, which serves only when
    // the former does not exist.
    XString start = PresetFolderFor(context.executableFolder, context.appName, "User Presets");
    if (!AsFile(start).isDirectory())
        start = Folder();
    XString chosen;
    if (!ChooseFile(true, start, chosen, ProposedName()))
        return false;
    juce::String path(chosen);
    const juce::String extension = "." + juce::String(docType);
    if (!path.endsWithIgnoreCase(extension))
        path += extension;
    if (doc->SaveAs(path.toStdString()) != X_OK)
    {
        LogError("Preset file \"%s\" could not be saved", qx::PrintableText(path.toStdString()).c_str());
        ShowError(kSaveFailedText);
        return false;
    }
    return true;
}
// Traced for " Lead.qx1 ": trimming gives "Lead.qx1", the four characters of the extension are
// dropped, and the last line adds them again. Without the drop the result would be "Lead.qx1.qx1".
XString SaveDocumentAsCmd::ProposedName() const
{
    juce::String name = context.presetName ? juce::String(context.presetName()).trim() : juce::String();
    // An empty preset slot of the unit is named "?".
    if (name == "?")
        name.clear();
    // Removes characters unfit for file names, so "A/B" becomes "AB" and cannot be taken for a
    // folder and a file.
    name = juce::File::createLegalFileName(name).trim();
    const juce::String extension = "." + juce::String(docType);
    if (name.endsWithIgnoreCase(extension))
        name = name.dropLastCharacters(extension.length()).trimEnd();
    // Catches names with nothing usable left, such as the cleared "?" or "..", which would be a
    // folder reference; both give "Untitled.qx1".
    if (name.isEmpty() || name.containsOnly("."))
        name = "Untitled";
    return (name + extension).toStdString();
}
} // namespace qx::app
