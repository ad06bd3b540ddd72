// The document commands: the save-changes question, the choosers, the factory-folder rule,
// the extension test and the error dialogs, on a document that records what it was asked.
#include "app/DocumentCommands.h"
#include "app/FileChoosers.h"
#include "documents/XDocument.h"
#include "gui/dialogs/XDialog.h"
#include "runtime/commands/XCommandManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace {
// Stands in for a real preset document: each call is logged as a verb and a path, and the result
// fields let a test make one kind of call fail. No file is read or written, so a test checks the
// commands' decisions by the log alone.
class FakeDocument : public XDocument
{
public:
    XStatus New(const XString& path) override
    {
        calls.push_back("new " + path);
        SetPath(path);
        return newResult;
    }
    // The path changes on success alone, so after a failed load the document still carries its old
    // path.
    XStatus Open(const XString& path) override
    {
        calls.push_back("open " + path);
        if (openResult == X_OK)
            SetPath(path);
        return openResult;
    }
    // Also clears the modified flag on success, as a save must, or the next command would ask
    // about saving again.
    XStatus SaveAs(const XString& path) override
    {
        calls.push_back("saveas " + path);
        if (saveResult == X_OK)
        {
            SetPath(path);
            SetModified(false);
        }
        return saveResult;
    }
    XList<XString> calls;
    XStatus newResult = X_OK, openResult = X_OK, saveResult = X_OK;
};

struct Shown
{
    XString title;
    XString text;
};

// Builds a folder tree like that of an editor run from its own folder (bin beside the preset
// folders), the four commands on one shared context, and hooks that answer dialogs and choosers
// from the members answer and chosen. A test sets those two, runs a command and reads shown,
// choosers and doc.calls.
class DocumentCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = juce::File::createTempFile("qx-doc-commands");
        dir.getChildFile("bin/Presets").createDirectory();
        factory = dir.getChildFile("Qorvex Presets/Factory Presets");
        factory.createDirectory();
        user = dir.getChildFile("Qorvex Presets/User Presets");
        user.createDirectory();

        qx::app::DocumentContext context;
        context.document = [this] { return static_cast<XDocument*>(&doc); };
        context.parent = [] { return static_cast<juce::Component*>(nullptr); };
        context.executableFolder = dir.getChildFile("bin").getFullPathName().toStdString();
        newCmd = std::make_unique<qx::app::NewDocumentCmd>(context);
        openCmd = std::make_unique<qx::app::OpenDocumentCmd>(context);
        saveCmd = std::make_unique<qx::app::SaveDocumentCmd>(context);
        saveAsCmd = std::make_unique<qx::app::SaveDocumentAsCmd>(context);
        // The manager member was constructed before SetUp and must be the current one. Save As is
        // the one command registered with it, so a lookup through the manager finds this object.
        ASSERT_EQ(XCommandManager::Get(), &manager);
        manager.Register(saveAsCmd.get(), "File", "Ctrl+Shift+S");

        // The text is taken from dialogs of the XOKDialog kind; another kind is recorded with its
        // title and an empty text.
        XDialog::SetAnswerHook([this](XDialog& d) {
            const auto* ok = dynamic_cast<XOKDialog*>(&d);
            shown.push_back({d.Title(), ok != nullptr ? ok->Text() : XString()});
            return answer;
        });
        // The request is recorded before the answer, so a cancelled chooser counts as well. An
        // empty chosen plays the user's Cancel.
        qx::app::FileChoosers::SetHook([this](const qx::app::ChooserRequest& r, XString& out) {
            choosers.push_back(r);
            if (chosen.empty())
                return false;
            out = chosen;
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks capture this fixture, so they have to go before it does; the command is
        // unregistered while the manager and the command still exist.
        XDialog::SetAnswerHook(nullptr);
        qx::app::FileChoosers::SetHook(nullptr);
        manager.Unregister(saveAsCmd.get());
        dir.deleteRecursively();
    }

    // Declared before the commands and therefore destroyed after them.
    XCommandManager manager;
    juce::File dir, factory, user;
    FakeDocument doc;
    std::unique_ptr<qx::app::DocumentCommand> newCmd, openCmd, saveCmd, saveAsCmd;
    XList<Shown> shown;
    XList<qx::app::ChooserRequest> choosers;
    XDialogResult answer = X_DIALOG_OK;
    XString chosen;
};

TEST_F(DocumentCommandsTest, NewWithoutChangesAsksNothingAndAddsTheExtension)
{
    // The two trailing blanks test the trimming: the name "Show  " has to reach the document as
    // "Show.qx1".
    chosen = dir.getChildFile("Show  ").getFullPathName().toStdString();
    EXPECT_TRUE(newCmd->Run());
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].title, "New...");
    EXPECT_EQ(choosers[0].pattern, "*.qx1");
    EXPECT_EQ(choosers[0].startFolder, dir.getChildFile("bin/Presets").getFullPathName().toStdString());
    ASSERT_EQ(doc.calls.size(), 1u);
    EXPECT_EQ(doc.calls[0], "new " + dir.getChildFile("Show.qx1").getFullPathName().toStdString());
    EXPECT_EQ(newCmd->Folder(), dir.getFullPathName().toStdString()) << "the next chooser starts where this one ended";
}

TEST_F(DocumentCommandsTest, SaveChangesQuestionCancelEndsTheCommand)
{
    doc.SetPath(dir.getChildFile("Live.qx1").getFullPathName().toStdString());
    doc.SetModified(true);
    // Cancel differs from No: the whole command ends here, before a chooser opens, although a file
    // is ready to be chosen.
    answer = X_DIALOG_CANCEL;
    chosen = dir.getChildFile("Other.qx1").getFullPathName().toStdString();
    EXPECT_FALSE(openCmd->Run());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Save?");
    EXPECT_EQ(shown[0].text, "Save changes to \"Live.qx1\"?");
    EXPECT_TRUE(choosers.empty());
    EXPECT_TRUE(doc.calls.empty());
}

TEST_F(DocumentCommandsTest, SaveChangesYesWithoutAPathRunsSaveAs)
{
    // The document has no path, so the question speaks of the current project and Yes leads to the
    // Save As chooser. New then goes on with a chooser of its own, which is why the counts below
    // are lower bounds and the first entries are the ones checked.
    doc.SetModified(true);
    answer = X_DIALOG_OK;
    chosen = dir.getChildFile("Saved.qx1").getFullPathName().toStdString();
    newCmd->Run();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, "Save changes to the current project?");
    ASSERT_GE(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].title, "Save As...");
    EXPECT_EQ(choosers[0].startFolder, user.getFullPathName().toStdString());
    ASSERT_GE(doc.calls.size(), 1u);
    EXPECT_EQ(doc.calls[0], "saveas " + chosen);
}

TEST_F(DocumentCommandsTest, SavingAFactoryPresetAsksForANewName)
{
    doc.SetPath(factory.getChildFile("F01.qx1").getFullPathName().toStdString());
    chosen = user.getChildFile("Mine.qx1").getFullPathName().toStdString();
    EXPECT_TRUE(saveCmd->Run());
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].title, "Save As...");
    ASSERT_EQ(doc.calls.size(), 1u);
    EXPECT_EQ(doc.calls[0], "saveas " + chosen) << "the factory file is never overwritten";
}

TEST_F(DocumentCommandsTest, SaveWritesInPlaceAndReportsFailure)
{
    // A plain save is a SaveAs on the document's own path, hence "saveas" in the log without a
    // chooser.
    const XString path = user.getChildFile("Mine.qx1").getFullPathName().toStdString();
    doc.SetPath(path);
    EXPECT_TRUE(saveCmd->Run());
    EXPECT_TRUE(choosers.empty());
    ASSERT_EQ(doc.calls.size(), 1u);
    EXPECT_EQ(doc.calls[0], "saveas " + path);

    doc.saveResult = X_FAILURE;
    EXPECT_FALSE(saveCmd->Run());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, qx::app::kSaveFailedText);
}

TEST_F(DocumentCommandsTest, OpenChecksTheExtensionAndReportsLoadFailures)
{
    chosen = dir.getChildFile("notes.txt").getFullPathName().toStdString();
    EXPECT_FALSE(openCmd->Run());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Incorrect file type.");
    EXPECT_TRUE(doc.calls.empty());

    shown.clear();
    // The upper-case extension has to pass the type test: the error shown is the one of a failed
    // load, not that of a wrong file type.
    chosen = dir.getChildFile("broken.QX1").getFullPathName().toStdString();
    doc.openResult = X_FAILURE;
    EXPECT_FALSE(openCmd->Run());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "An error occurred while loading the document.");
}

TEST_F(DocumentCommandsTest, CancelledChooserChangesNothing)
{
    chosen.clear();
    for (auto* cmd : {newCmd.get(), openCmd.get(), saveAsCmd.get()})
        EXPECT_FALSE(cmd->Run());
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_TRUE(shown.empty());
}

// An installed editor's own folder is the system's: its choosers start in the user's documents,
// in folders made on first use, and it never looks for presets above /usr/bin.
TEST_F(DocumentCommandsTest, AnInstalledEditorKeepsPresetFilesInTheUsersDocuments)
{
    const juce::File bin = dir.getChildFile("usr/bin");
    ASSERT_TRUE(bin.createDirectory());
    ASSERT_TRUE(dir.getChildFile("usr/share/qorvex-editor/System").createDirectory());
    const juce::File home = dir.getChildFile("home");
    ASSERT_TRUE(home.createDirectory());
    // The text is copied at once, because the pointer getenv returns may not outlive the setenv
    // that follows.
    const char* realHome = std::getenv("HOME");
    const std::string savedHome = realHome != nullptr ? realHome : "";
    ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);

    qx::app::DocumentContext context;
    context.document = [this] { return static_cast<XDocument*>(&doc); };
    context.executableFolder = bin.getFullPathName().toStdString();
    qx::app::OpenDocumentCmd open(context);
    qx::app::SaveDocumentCmd save(context);
    auto saveAs = std::make_unique<qx::app::SaveDocumentAsCmd>(context);
    // The fixture's Save As works on the fixture's own bin folder. It is swapped for the one with
    // this context, so that a lookup through the manager finds the latter, and swapped back before
    // the local command is destroyed.
    manager.Unregister(saveAsCmd.get());
    manager.Register(saveAs.get(), "File", "Ctrl+Shift+S");

    const juce::File presets = home.getChildFile("Documents/Qorvex Presets");
    EXPECT_FALSE(presets.exists()) << "nothing is made before it is used";
    chosen.clear();
    // Both commands end with a cancelled chooser, but the chooser requests are recorded, and the
    // start folder has to exist by then.
    EXPECT_FALSE(open.Run());
    EXPECT_FALSE(saveAs->Run());
    // Saving a file of the user's factory folder asks for a new name there too.
    doc.SetPath(presets.getChildFile("Factory Presets/F01.qx1").getFullPathName().toStdString());
    EXPECT_FALSE(save.Run());
    manager.Unregister(saveAs.get());
    manager.Register(saveAsCmd.get(), "File", "Ctrl+Shift+S");
    ::setenv("HOME", savedHome.c_str(), 1);

    // The requests stand in the order of the three runs above: Open, Save As, then the Save that
    // turned into a Save As.
    ASSERT_EQ(choosers.size(), 3u);
    EXPECT_EQ(choosers[0].title, "Open...");
    EXPECT_EQ(choosers[0].startFolder, presets.getFullPathName().toStdString());
    EXPECT_EQ(choosers[1].title, "Save As...");
    EXPECT_EQ(choosers[1].startFolder, presets.getChildFile("User Presets").getFullPathName().toStdString());
    EXPECT_EQ(choosers[2].title, "Save As...") << "the factory file is never overwritten";
    EXPECT_TRUE(presets.getChildFile("User Presets").isDirectory()) << "made on first use";
    EXPECT_FALSE(bin.getChildFile("Presets").exists());
    EXPECT_TRUE(doc.calls.empty());
}

TEST_F(DocumentCommandsTest, NewFailureShowsItsError)
{
    chosen = dir.getChildFile("x.qx1").getFullPathName().toStdString();
    doc.newResult = X_FAILURE;
    EXPECT_FALSE(newCmd->Run());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "An error occurred while creating a new document.");
}
} // namespace
