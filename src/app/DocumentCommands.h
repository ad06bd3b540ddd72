#pragma once
// The four document commands of the "File" menu (New, Open, Save, Save As) on the current
// preset document: native file choosers, the save-changes question, the factory-folder
// rule and the error dialogs.

#include "runtime/XTypes.h"
#include "runtime/commands/XCommand.h"

#include <functional>

class XDocument;
namespace juce {
class Component;
}

namespace qx::app {
/** What the document commands need from the application. */
struct DocumentContext
{
    std::function<XDocument*()> document;
    std::function<juce::Component*()> parent;
    /** The current preset's name (empty when it has none); Save As proposes it. */
    std::function<XString()> presetName;
    XString appName = "Qorvex Editor";
    XString executableFolder;
    /** Asked before a file replaces the settings (and with them the unit's while connected);
        false: the file is not opened. Unset: always true. */
    std::function<bool(const XString& cause)> beforeBulkWrite;
};

/** Texts of the document commands' dialogs. */
extern const char* const kNewFailedText;  // "An error occurred while creating a new document."
extern const char* const kLoadFailedText; // "An error occurred while loading the document."
extern const char* const kSaveFailedText; // "An error occurred while saving the document."
extern const char* const kWrongTypeText;  // "Incorrect file type."

class DocumentCommand : public XCommand
{
public:
    DocumentCommand(const XString& commandName, const XString& label, const XString& docType,
                    const DocumentContext& context);

    XString Label() const override { return label; }
    void Execute(XMessage*) override { Run(); }
    /** Runs the command; true when it changed or saved the document. */
    virtual bool Run() = 0;

    /** The folder the next chooser starts in: first PresetStartFolder (the executable's
        folder + "Presets", or the user's preset folder of an installed program), then the
        folder of the last file chosen. */
    XString Folder() const;
    void SetFolder(const XString& f) { folder = f; }
    const XString& DocumentType() const { return docType; }

    /** The save-changes question when the document is modified (New, Open, quitting): true
        when the work may go on, false when the user cancelled (or saving failed). */
    bool AskToSaveChanges();

protected:
    XDocument* Document() const { return context.document ? context.document() : nullptr; }
    juce::Component* Parent() const { return context.parent ? context.parent() : nullptr; }
    /** A native chooser titled with the label, filtered to the document type; a save
        chooser offers proposedName when one is given. */
    bool ChooseFile(bool save, const XString& startFolder, XString& chosen, const XString& proposedName = {});
    void ShowError(const char* text);
    /** "SaveDocumentAsCmd" of the command table, run now. */
    bool RunSaveAs();

    XString label;
    XString docType;
    DocumentContext context;
    XString folder; // empty until a file was chosen
};

class NewDocumentCmd : public DocumentCommand
{
public:
    explicit NewDocumentCmd(const DocumentContext& context);
    bool Run() override;
};

class OpenDocumentCmd : public DocumentCommand
{
public:
    explicit OpenDocumentCmd(const DocumentContext& context);
    /** With a string item "path" (a file named on a command line): the save-changes question,
        then that file, without a chooser. Otherwise Run. */
    void Execute(XMessage* message) override;
    bool Run() override;
    /** Opens a path already chosen (the extension test, load and error dialogs). */
    bool OpenPath(const XString& path);
    /** Opens a path named on a command line: a file that does not exist, or is no preset,
        leaves the current settings as they are, and the dialog says why. */
    bool OpenNamedPath(const XString& path);
};

class SaveDocumentCmd : public DocumentCommand
{
public:
    explicit SaveDocumentCmd(const DocumentContext& context);
    bool Run() override;
};

class SaveDocumentAsCmd : public DocumentCommand
{
public:
    explicit SaveDocumentAsCmd(const DocumentContext& context);
    bool Run() override;
    /** The file name offered: the preset's name made fit for a file name, else "Untitled",
        with the document type's extension. */
    XString ProposedName() const;
};
} // namespace qx::app
