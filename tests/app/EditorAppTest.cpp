// The editor started as a whole, once, on a private device folder: the start-up without a
// unit, the main window and its window set, the toolbar toggles and F2, the quit question,
// preset files through the menu commands, and a simulated unit plugged in later; values
// typed into the front panel's gain fields reaching the simulated unit; every editor window
// opening wholly inside the main window; the name Save As proposes.
#include "app/EqTransferDialog.h"
#include "app/FileChoosers.h"
#include "app/MainContent.h"
#include "app/MainMenuBar.h"
#include "app/QX1App.h"
#include "app/RootFolder.h"
#include "app/SnapshotsDialog.h"
#include "app/UnitSnapshots.h"
#include "app/WindowSet.h"
#include "app/XMainWindow.h"
#include "device/LinkTiming.h"
#include "device/sync/DeviceLink.h"
#include "documents/SnapshotStore.h"
#include "documents/XParamDoc.h"
#include "gui/AppState.h"
#include "gui/DesktopTestSupport.h"
#include "gui/QX1Style.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XSlider.h"
#include "gui/controls/XText.h"
#include "gui/dialogs/XDialog.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"
#include "platform/SettingsRegistry.h"
#include "runtime/Version.h"
#include "runtime/XLog.h"
#include "runtime/XMessage.h"
#include "runtime/XTypes.h"
#include "runtime/commands/XCommandManager.h"
#include "runtime/commands/XUndoHistory.h"
#include "windows/base/EqWindow.h"
#include "windows/base/SpinBox.h"
#include "windows/base/SubWindow.h"
#include "windows/base/UnitSpinBoxes.h"
#include "windows/crossover/CrossOverWindow.h"
#include "windows/delay/ChannelDelayWindow.h"
#include "windows/delay/DelayPanel.h"
#include "windows/delay/InputDelayWindow.h"
#include "windows/front/QX1Panel.h"
#include "windows/freqresp/FreqResponseWindow.h"
#include "windows/frontpanel/InputParameterLinkWindow.h"
#include "windows/frontpanel/ListBoxButtonComponent.h"
#include "windows/levels/OutputLevelsWindow.h"
#include "windows/levels/OutputPanel.h"
#include "windows/presets/PresetsWindow.h"
#include "windows/graph/QX1EQView.h"
#include "windows/graph/XEQView.h"
#include "windows/inputpeq/InputPEQWindow.h"
#include "gui/DesktopTestSupport.h"
#include "params/tables/ParamIds.h"
#include "params/tables/ChannelInput.h"

#include "SimServer.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

namespace {
struct Shown
{
    XString title;
    XString text;
    XString yesButton; // the label "OKButton" shows ("<none>" without the button)
    XString noButton;  // the label "NoButton" shows
};

// Filled by the answer hook and emptied by SetUp before each test. Some tests also empty it
// half-way, so that a wait for a title cannot be met by a dialog from an earlier step.
XList<Shown> gShown;
// A copy made right after the start-up, because SetUp clears gShown before the first test gets to
// look at it.
XList<Shown> gStartupShown;
XList<XString> gBuiltAtStartup; // titles of the windows whose content was built at start-up
// Asked for the answer at the moment a dialog appears; while it is empty the answer is OK. SetUp
// resets it, so an answer set by one test does not reach the next.
std::function<XDialogResult(const XString& title)> gAnswer;
// Not emptied between tests: it collects titles over the whole suite.
XList<XString> gWithExtraButton; // titles of the dialogs shown with a button of their own ("Details…")

// A wrong path is reported with its name, but the null pointer is still returned, since a function
// with a result cannot use ASSERT. Callers go on to use the result directly and so need a path
// that exists.
XParam* P(const char* path)
{
    XParam* p = ::FindParam("%s", path);
    EXPECT_NE(p, nullptr) << path;
    return p;
}

/** Runs the GUI's event loop (which pumps the application) until done or the time is up. */
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    // The condition is tested before the clock, so one that already holds returns at once without
    // handling a single event, and one that comes true in the last slice still counts. In between
    // the loop runs in slices of 10 ms. The clock is the steady one, which a change of the system
    // time does not move.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

// The condition is never met, so this runs the event loop for the whole time. It serves to let
// posted messages arrive, and to give something unwanted the time to happen before a test checks
// that it did not.
void Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

/** A left click on a component of the main window, as the window system delivers it. */
void ClickOn(juce::Component& window, juce::Component& target)
{
    // A window has a peer once it is on the desktop. The ASSERT leaves this helper and not the
    // test that called it.
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto pos = window.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    // Two events at the same place make the click: the first carries the left button, the second
    // carries no button, which is how the release is told.
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, pos,
                           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, pos, {},
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
}

/** One notch of the mouse wheel over a component of the main window. */
void WheelOn(juce::Component& window, juce::Component& target, float deltaY)
{
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto pos = window.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    // The braces zero the other fields, so the horizontal movement and the flags are off.
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = deltaY;
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, pos, juce::Time::currentTimeMillis(), wheel);
}

// One editor serves the whole suite: it starts before the first test and ends after the last.
// Parameter values, the open document and the windows already built therefore carry over from test
// to test, and several tests rely on their place in the file, for example those that need a window
// no one has shown yet. A test that changes something lasting should put it back, and one that
// starts a simulated unit should wait until the editor has noticed that it is gone.
class EditorAppTest : public ::testing::Test
{
protected:
    // The waits, the dialog hook and the immediate link start must be in place before initialise
    // runs, because the start-up already looks for a unit and shows a dialog about it.
    static void SetUpTestSuite()
    {
        // linkTiming returns a reference to the shared settings, so these short waits hold for all
        // tests that follow. The simulated unit does not need the pauses of real hardware.
        auto& t = qx::linkTiming();
        t.openSettleMs = 10;
        t.closeSettleMs = 5;
        t.scanSettleMs = 20;
        t.connectPauseMs = 10;
        t.identityPollMs = 10;
        t.registerPauseMs = 0;
        t.afterCompareRequestMs = 10;
        t.reconnectIntervalMs = 100;
        t.reconnectPauseMs = 10;
        t.shutdownPauseMs = 0;
        t.stopTimeoutMs = 300;
        t.presetPauseMs = 0;
        XApplication::ShutdownPauseMs = 0;
        // Answers each dialog in place of a user and records it first, so a dialog can be checked
        // after it has closed. Without the hook a dialog would wait for a click that does not
        // come.
        XDialog::SetAnswerHook([](XDialog& d) {
            const auto* ok = dynamic_cast<XOKDialog*>(&d);
            auto shownLabel = [&d](const char* button) {
                XView* v = d.Content() != nullptr ? d.Content()->FindView(button) : nullptr;
                return v != nullptr ? v->Label() : XString("<none>");
            };
            gShown.push_back(
                {d.Title(), ok != nullptr ? ok->Text() : XString(), shownLabel("OKButton"), shownLabel("NoButton")});
            if (d.ExtraButton() != nullptr)
                gWithExtraButton.push_back(d.Title());
            return gAnswer ? gAnswer(d.Title()) : X_DIALOG_OK;
        });
        QX1App::StartLinkImmediately = true;
        app = new QX1App();
        app->initialise("");
        // From here on the start-up's dialogs and built windows are kept apart, since later tests
        // clear the first and add to the second.
        gStartupShown = gShown;
        for (int i = 0; i < app->Windows().Count(); ++i)
            if (app->Windows().At(i)->IsBuilt())
                gBuiltAtStartup.push_back(app->Windows().At(i)->Title());
        // The three input linking windows are reached by their mode, 0 to 2, and not by the index
        // used above, so they are asked separately.
        for (int mode = 0; mode < 3; ++mode)
            if (SubWindow* link = app->Windows().LinkWindow(mode); link != nullptr && link->IsBuilt())
                gBuiltAtStartup.push_back(link->Title());
    }
    // The editor shuts down while the dialog hook is still set, so that a dialog raised on the way
    // out would be answered. The hooks go last.
    static void TearDownTestSuite()
    {
        if (app != nullptr)
        {
            app->shutdown();
            delete app;
            app = nullptr;
        }
        XDialog::SetAnswerHook(nullptr);
        qx::app::FileChoosers::SetHook(nullptr);
    }
    // Resets the dialog record and the answer and nothing else. A chooser hook set by a test stays
    // until that test removes it, and it has to, because those hooks capture the test's local
    // variables by reference.
    void SetUp() override
    {
        ASSERT_NE(app, nullptr);
        gShown.clear();
        gAnswer = nullptr;
    }
    static bool Shows(const XString& title)
    {
        for (const auto& s : gShown)
            if (s.title == title)
                return true;
        return false;
    }
    static SubWindow* ConfigWindow() { return app->Windows().FindByCommand("configWndCmd"); }
    // Hands the key straight to the command table, without a window or a focus. Tests that care
    // about the route through the window send the key with qx::test::SendKey instead.
    static bool Key(int code, juce::ModifierKeys mods = {})
    {
        return XDispatchKeyToCommands(juce::KeyPress(code, mods, 0));
    }

    // Starts the simulated unit with meters and display every 50 ms and waits until the editor has
    // connected and read the unit's settings (the connect question answered "unit to editor").
    static void StartUnitAndUpload(std::unique_ptr<qx::sim::SimServer>& sim)
    {
        // The unit is handed out through the parameter and not returned, because the ASSERT macros
        // need a function without a result. The caller owns it and must keep it alive for as long
        // as the connection is needed.
        qx::sim::SimConfig config;
        config.deviceDir = std::getenv("QX1_DEVICE_DIR");
        config.meterIntervalMs = 50;
        config.displayIntervalMs = 50;
        sim = std::make_unique<qx::sim::SimServer>(config);
        // Counted before the unit appears: the read may finish before the link says it is
        // connected.
        const int32_t reads = app->Link() != nullptr ? app->Link()->readAllFinishedCount() : 0;
        XString error;
        ASSERT_TRUE(sim->start(error)) << error;
        gAnswer = [](const XString&) { return X_DIALOG_OK; }; // upload from the unit
        // Two waits, since being connected does not yet mean that the settings have arrived: the
        // second one waits for a complete read beyond those counted before the unit appeared.
        ASSERT_TRUE(PumpUntil([] { return app->Link() != nullptr && app->Link()->isConnected(); }, 8000));
        ASSERT_TRUE(PumpUntil([&] { return app->Link()->readAllFinishedCount() > reads; }, 15000));
    }

    static QX1App* app;
};

QX1App* EditorAppTest::app = nullptr;

TEST_F(EditorAppTest, StartsOfflineWithTheHardwareDialogAndNoConnectionStatus)
{
    // Reads the copy made at start-up, and its last entry, so other dialogs before it would not
    // matter.
    ASSERT_FALSE(gStartupShown.empty());
    EXPECT_EQ(gStartupShown.back().title, "USB Connection");
    EXPECT_EQ(gStartupShown.back().text, "The hardware was not found. Please check cabling.");
    EXPECT_TRUE(app->IsStarted());
    EXPECT_TRUE(app->IsLinkStarted());
    XParam* status = P("QX1\\Status");
    EXPECT_NE(juce::String(status->GetValueText()).indexOf("Status| no connection..."), -1) << status->GetValueText();
    EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 1.0);
    EXPECT_FALSE(app->PresetDocument()->IsModified());
    EXPECT_FALSE(app->Content()->CompareButton()->isVisible()) << "no unit: no compare button";
    EXPECT_EQ(app->Content()->UnitText()->Text(), "") << "no unit: none named";
}

TEST_F(EditorAppTest, TheFirstStartShowsTheFreeConfigurationsNamesColoursAndNoLinks)
{
    // The names are compared in the parameters at once, but in the front panel with a wait,
    // because the panel follows the parameters through the event loop. Colours count from 0 and
    // outputs from 1: output 1 has colour 0 and output 6 has colour 5.
    ASSERT_EQ(P("preset\\CurrentConfig")->GetValue(), 4.0);
    for (int n = 1; n <= 6; ++n)
    {
        SCOPED_TRACE("output " + std::to_string(n));
        const std::string name = "FR " + std::to_string(n);
        EXPECT_EQ(std::string(P(("Output" + std::to_string(n) + "\\label").c_str())->GetValueText()), name);
        EXPECT_TRUE(PumpUntil([&] { return app->Content()->Panel()->OutputStrip(n - 1)->NameText()->Text() == name; }))
            << "the front panel shows " << app->Content()->Panel()->OutputStrip(n - 1)->NameText()->Text();
        EXPECT_EQ(P(("preset\\ColorChan" + std::to_string(n)).c_str())->GetValue(), n - 1);
        EXPECT_EQ(P(("Output" + std::to_string(n) + "\\linkedChannel").c_str())->GetValue(), 0.0);
        EXPECT_EQ(P(("Output" + std::to_string(n) + "\\chFilterMode").c_str())->GetValue(), 7.0);
    }
    EXPECT_EQ(P("QX1_ZEBL\\globalEditMode")->GetValue(), 1.0) << "Full-Edit";
    EXPECT_FALSE(app->PresetDocument()->IsModified()) << "the start-up's configuration is no edit";
}

TEST_F(EditorAppTest, MainWindowHoldsMenusToolbarStatusBarAndHiddenWindows)
{
    XMainWindow* w = app->Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Content().getWidth(), 1024);
    EXPECT_EQ(w->Content().getHeight(), 768);
    EXPECT_EQ(w->getName(), juce::String("Qorvex Editor"));
    auto& menus = app->Content()->Menus();
    EXPECT_EQ(menus.getMenuBarNames(), juce::StringArray({"File", "Edit", "Window", "Hardware"}));
    // Each entry is joined as text and shortcut with a bar between them, and separators are left
    // out, so index 3 is the fourth command of the menu and not its fourth line.
    const juce::PopupMenu file = menus.getMenuForIndex(0, "File");
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(file); it.next();)
        if (!it.getItem().isSeparator)
            texts.add(it.getItem().text + "|" + it.getItem().shortcutKeyDescription);
    EXPECT_EQ(texts[0], "New...|Ctrl + N");
    EXPECT_EQ(texts[3], "Save As...|Ctrl + Shift + S");
    EXPECT_EQ(texts[texts.size() - 1], "Exit|");

    for (const char* tip : {"New File", "Open File", "Save File", "Store Preset", "Recall Preset", "Configuration",
                            "System Overview", "Input PEQ", "Input GEQ", "Input Delay", "Crossover", "Output PEQ",
                            "Output Delay", "Output Levels", "Frequency Response"})
        EXPECT_NE(app->Content()->ToolbarButton(tip), nullptr) << tip;

    // Windows and the entries table share one index: window i is opened by the command named in
    // entry i, and the command's label has to be the window's title.
    ASSERT_EQ(app->Windows().Count(), 13);
    for (int i = 0; i < 13; ++i)
    {
        EXPECT_FALSE(app->Windows().At(i)->isVisible());
        XCommand* cmd = app->Commands().FindCommand(qx::app::WindowSet::kEntries[i].commandName);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->Label(), app->Windows().At(i)->Title());
    }
    // The bar closes the content at the bottom: 746 + 22 = 768.
    EXPECT_EQ(app->Content()->StatusBar()->getBounds(), juce::Rectangle<int>(0, 746, 1024, 22));
}

// No editor window builds its content at start-up; its shortcut, pressed as the window system
// delivers it, builds it on its first showing and opens it wholly inside the main window.
TEST_F(EditorAppTest, EditorWindowsBuildTheirContentOnTheirFirstShowing)
{
    // The list's first title is read when the check fails and at no other time, because the macro
    // evaluates the streamed message in its failure branch. With an empty list front() is
    // therefore not called.
    EXPECT_TRUE(gBuiltAtStartup.empty()) << "built at start-up: " << gBuiltAtStartup.front();
    auto& set = app->Windows();
    SubWindow* overview = set.FindByCommand("sysOvrWndCmd");
    ASSERT_NE(overview, nullptr);
    ASSERT_FALSE(overview->IsBuilt());
    EXPECT_EQ(overview->FindView("DocumentDirty"), nullptr) << "no content before the first showing";
    // The key goes through the window here, so the content needs the focus to pass it on to the
    // commands.
    app->Window()->Content().grabKeyboardFocus();
    ASSERT_TRUE(qx::test::SendKey(*app->Window(), juce::KeyPress(juce::KeyPress::F3Key)));
    ASSERT_TRUE(PumpUntil([&] { return overview->isVisible(); }));
    EXPECT_TRUE(overview->IsBuilt());
    EXPECT_NE(overview->FindView("DocumentDirty"), nullptr) << "its content, the document light among it";
    // The area starts at 60 and is 768 - 60 - 22 = 686 high, so it ends at 746, where the status
    // bar begins.
    const juce::Rectangle<int> client(0, 60, 1024, 768 - 60 - 22); // between toolbar and status bar
    EXPECT_TRUE(client.contains(overview->getBounds())) << overview->getBounds().toString();
    // Checks that showing one window built that one and no other. This holds because no test
    // before this one shows a window of the set.
    for (int i = 0; i < set.Count(); ++i)
        EXPECT_EQ(set.At(i)->IsBuilt(), set.At(i) == overview) << set.At(i)->Title();
    overview->ShowWindow(false);
    EXPECT_TRUE(PumpUntil([&] { return !overview->isVisible(); }));
}

// Values a window sets while it builds are not edits: a clean document stays clean, an edited
// one stays edited with its edit still to undo, and the undo leads back to the saved state.
TEST_F(EditorAppTest, AFirstBuildKeepsTheDocumentsStateAndTheUndoHistory)
{
    XUndoHistory* history = XUndoHistory::Get();
    ASSERT_NE(history, nullptr);
    XMainWindow* window = app->Window();
    XParamDoc* doc = app->PresetDocument();
    XParam* dirty = P("QX1\\documentDirty");
    XParam* gain = P("Output2\\outputGain");
    juce::File dir = juce::File::createTempFile("qx-app-build");
    dir.createDirectory();
    // Saving first gives a known clean state, which the undo in the edited cases has to lead back
    // to.
    ASSERT_EQ(doc->SaveAs(dir.getChildFile("Build.qx1").getFullPathName().toStdString()), X_OK);
    ASSERT_FALSE(doc->IsModified());
    const double savedGain = gain->GetValue();

    // Cases with and without an edit take turns. Each window has to be unbuilt when its turn
    // comes, so a window opened by an earlier test cannot be used here.
    const struct
    {
        const char* command;
        int key;
        const char* typedGain; // typed into output 2's gain field first (null: no edit)
    } cases[] = {
        {"inputDelayWndCmd", juce::KeyPress::F6Key, nullptr},
        {"chEqWndCmd", juce::KeyPress::F8Key, "-15"},
        {"mstrGEqWndCmd", juce::KeyPress::F5Key, nullptr},
        {"outputLvlsWndCmd", juce::KeyPress::F10Key, "-16"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        SubWindow* w = app->Windows().FindByCommand(c.command);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(w->IsBuilt());
        // The count before the edit; the typed gain has to add exactly one step to it.
        const size_t steps = history->UndoCount();
        if (c.typedGain != nullptr)
        {
            // Strips count from 0, so strip 1 belongs to output 2, whose gain is read through the
            // parameter above.
            XTextEditView* field = app->Content()->Panel()->OutputStrip(1)->GainField();
            ClickOn(*window, *field);
            qx::test::TypeKeys(*window, c.typedGain);
            qx::test::SendKey(*window, juce::KeyPress(juce::KeyPress::returnKey));
            ASSERT_TRUE(PumpUntil([&] { return history->UndoCount() == steps + 1; }));
            ASSERT_EQ(gain->GetValue(), std::atof(c.typedGain));
        }
        const bool edited = c.typedGain != nullptr;
        ASSERT_EQ(doc->IsModified(), edited);
        ASSERT_EQ(dirty->GetValue(), edited ? 1.0 : 0.0);
        // Taken after the edit and before the window is shown, so any step the build added or
        // dropped shows as a difference.
        const size_t before = history->UndoCount();

        window->Content().grabKeyboardFocus();
        ASSERT_TRUE(qx::test::SendKey(*window, juce::KeyPress(c.key)));
        ASSERT_TRUE(PumpUntil([&] { return w->isVisible(); }));
        Pump(100); // what the new window posted has arrived
        EXPECT_TRUE(w->IsBuilt());
        EXPECT_EQ(doc->IsModified(), edited);
        EXPECT_EQ(dirty->GetValue(), edited ? 1.0 : 0.0);
        EXPECT_EQ(history->UndoCount(), before) << "the build recorded no step and dropped none";
        if (edited)
        {
            // The newest step is still the typed gain, so the build has not put a step of its own
            // on top of it.
            EXPECT_EQ(history->NextUndoName(), "Output 2 Gain");
            window->Content().grabKeyboardFocus();
            // Undoing the edit is both a check and a clean-up: the next case starts from the saved
            // gain with an unmodified document.
            qx::test::SendKey(*window, juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0));
            EXPECT_TRUE(PumpUntil([&] { return gain->GetValue() == savedGain; }));
            EXPECT_FALSE(doc->IsModified()) << "back at the saved state";
            EXPECT_EQ(dirty->GetValue(), 0.0);
        }
        w->ShowWindow(false);
        ASSERT_TRUE(PumpUntil([&] { return !w->isVisible(); }));
    }
    dir.deleteRecursively();
}

TEST_F(EditorAppTest, F2AndTheToolbarToggleTheConfigurationWindow)
{
    SubWindow* config = ConfigWindow();
    XButton* button = app->Content()->ToolbarButton("Configuration");
    ASSERT_NE(config, nullptr);
    ASSERT_NE(button, nullptr);
    // The window goes through shown, hidden, shown and hidden, twice by key and twice by button,
    // and ends as it began. The light is waited for separately because it follows the window
    // through the event loop.
    ASSERT_TRUE(Key(juce::KeyPress::F2Key));
    ASSERT_TRUE(PumpUntil([&] { return config->isVisible(); }));
    EXPECT_TRUE(PumpUntil([&] { return button->IsLit(); })) << "the button lights with its window";
    EXPECT_TRUE(app->Commands().FindCommand("configWndCmd")->IsChecked());

    Key(juce::KeyPress::F2Key);
    ASSERT_TRUE(PumpUntil([&] { return !config->isVisible(); }));
    EXPECT_TRUE(PumpUntil([&] { return !button->IsLit(); }));

    button->Press();
    button->Release(true);
    EXPECT_TRUE(PumpUntil([&] { return config->isVisible(); })) << "a click on the button shows the window";
    button->Press();
    button->Release(true);
    EXPECT_TRUE(PumpUntil([&] { return !config->isVisible(); }));
}

TEST_F(EditorAppTest, ControlsAndTitlesLearnTheEditorsStateFromTheApplication)
{
    qx::gui::IAppState& state = qx::gui::GetAppState();
    XParam* lock = P("QX1\\currentPresetLockMode"); // derived from the unit's preset list
    // The preset is changed raw for the title check and put back at the end, so the tests that
    // follow see the value they would have had.
    XParam* preset = P("QX1_ZEBL\\CurrentPreset");
    const double presetBefore = preset->GetValue();
    EXPECT_EQ(state.AllControlsLocked(), lock->GetValue() != 0.0);

    preset->SetValueRaw(23, false);
    const XString title = QX1Style::ComposeTitle("Crossover", false);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a test for the beginning of the title. What follows is the preset's name, which is left
    // open.
    EXPECT_EQ(title.rfind("Crossover: F03 ", 0), 0u) << title;
    EXPECT_EQ(state.HeldModifierFlags(), 0);

    preset->SetValueRaw(presetBefore, false);
}

TEST_F(EditorAppTest, VersionIsTheBuildsEverywhere)
{
    EXPECT_EQ(app->Version(), qx::versionString());
    // The value text is a plain character pointer, so the characters are compared and not the
    // addresses.
    EXPECT_STREQ(P("global\\VersionStr")->GetValueText(), qx::versionString());
    EXPECT_NE(
        juce::String(P("QX1\\Status")->GetValueText()).indexOf(juce::String("Software Rev| ") + qx::versionString()),
        -1);
}

TEST_F(EditorAppTest, CtrlQAndExitAskAndNoLeavesEverythingRunning)
{
    // The answer stands for all three ways out: the key, the menu's Exit and the close box. The
    // plain quit question comes up because the document has no unsaved changes; with changes the
    // editor would ask about saving instead.
    gAnswer = [](const XString&) { return X_DIALOG_CANCEL; };
    ASSERT_TRUE(Key('Q', juce::ModifierKeys::ctrlModifier));
    ASSERT_TRUE(PumpUntil([] { return Shows("Quit Qorvex Editor?"); }));
    EXPECT_EQ(gShown.back().text, "Are you sure you want to quit Qorvex Editor?");
    // A quit that went on in spite of the answer would need the event loop, so it gets some time
    // before the window is checked.
    Pump(30);
    EXPECT_TRUE(app->Window()->isVisible());

    // Emptied between the ways out, or the question from the one before would already satisfy the
    // wait.
    gShown.clear();
    app->Content()->Menus().Select(0, qx::app::MainMenuBar::kExitItem);
    ASSERT_TRUE(PumpUntil([] { return Shows("Quit Qorvex Editor?"); })) << "Exit behaves like Ctrl+Q";

    gShown.clear();
    app->Window()->closeButtonPressed();
    ASSERT_TRUE(PumpUntil([] { return Shows("Quit Qorvex Editor?"); })) << "so does the close box";
    Pump(30);
    EXPECT_TRUE(app->Window()->isVisible());
    EXPECT_EQ(juce::String(P("QX1\\Status")->GetValueText()).indexOf("quitting"), -1);
}

TEST_F(EditorAppTest, SaveAsThenOpenRestoresThePreset)
{
    juce::File dir = juce::File::createTempFile("qx-app-presets");
    dir.createDirectory();
    const XString path = dir.getChildFile("Stage.qx1").getFullPathName().toStdString();
    qx::app::FileChoosers::SetHook([&](const qx::app::ChooserRequest&, XString& out) {
        out = path;
        return true;
    });
    XParam* gain = P("Output2\\outputGain");
    gain->SetValue(-7.0, true);
    // Read back from the parameter rather than assumed, so the comparison after loading uses the
    // value the parameter really took.
    const double saved = gain->GetValue();
    // The command is posted and runs later in the event loop, so the file's appearance is what
    // tells that it has run.
    app->Commands().PostRunCommand("SaveDocumentAsCmd");
    ASSERT_TRUE(PumpUntil([&] { return juce::File(path).existsAsFile(); }));
    EXPECT_TRUE(app->Window()->getName().contains("Stage"));

    // Makes the document differ from the file again. Without this change Open would have nothing
    // to ask about, and the return to the saved gain would prove nothing.
    gain->SetValue(-3.0, true);
    gAnswer = [](const XString&) { return X_DIALOG_NO; }; // do not save the change
    app->Commands().PostRunCommand("OpenDocumentCmd");
    ASSERT_TRUE(PumpUntil([&] { return gain->GetValue() == saved; }));
    EXPECT_TRUE(Shows("Save?"));
    qx::app::FileChoosers::SetHook(nullptr);
    dir.deleteRecursively();
}

TEST_F(EditorAppTest, ADamagedPresetFileIsRefusedAndTheFailureIsLogged)
{
    juce::File dir = juce::File::createTempFile("qx-app-damaged");
    dir.createDirectory();
    const juce::File damaged = dir.getChildFile("Damaged.qx1");
    // The text breaks off inside a tag, so it begins like a preset but is not complete XML.
    ASSERT_TRUE(damaged.replaceWithText("<?xml version=\"1.0\"?>\n<QX1Preset><group name=\"Output1\"><par"));
    qx::app::FileChoosers::SetHook([&](const qx::app::ChooserRequest&, XString& out) {
        out = damaged.getFullPathName().toStdString();
        return true;
    });
    gAnswer = [](const XString&) { return X_DIALOG_NO; }; // do not save the current preset first
    app->Commands().PostRunCommand("OpenDocumentCmd");
    // Waits for the message text and not for a title, since the question about saving may come
    // first.
    ASSERT_TRUE(PumpUntil([] {
        for (const auto& s : gShown)
            if (s.text == "An error occurred while loading the document.")
                return true;
        return false;
    }));
    qx::app::FileChoosers::SetHook(nullptr);

    // The cast gives access to the log's file name; the check below reads the file itself, so the
    // lines must already have been written out.
    const auto* log = dynamic_cast<const XFileLog*>(DefaultLog());
    ASSERT_NE(log, nullptr) << "the editor keeps a log";
    const juce::String text = juce::File(juce::String(log->FileName())).loadFileAsString();
    // The log covers the whole session. The temporary file's name makes the first line
    // unmistakably this test's; the second is the text the user saw. Log lines end with CR and LF.
    EXPECT_TRUE(text.contains(" - ERROR : Preset file \"" + damaged.getFullPathName() + "\" could not be loaded\r\n"))
        << text;
    EXPECT_TRUE(text.contains(" - ERROR : An error occurred while loading the document.\r\n")) << text;
    dir.deleteRecursively();
}

TEST_F(EditorAppTest, ASimulatedUnitPluggedInLaterConnects)
{
    // The editor has been running for some time when this unit appears, so it must be found by the
    // repeated search and not at the start. The unit keeps its default name, which the status bar
    // shows further down.
    qx::sim::SimConfig config;
    config.deviceDir = std::getenv("QX1_DEVICE_DIR");
    config.meterIntervalMs = 50;
    config.displayIntervalMs = 50;
    qx::sim::SimServer sim(config);
    XString error;
    ASSERT_TRUE(sim.start(error)) << error;
    gAnswer = [](const XString&) { return X_DIALOG_OK; };
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 1.0; }, 8000));
    EXPECT_TRUE(PumpUntil([] { return app->Link() != nullptr && app->Link()->isConnected(); }, 8000));
    // The button stays hidden without a unit, as the first test checks, so its appearing is a
    // visible sign of the connection.
    EXPECT_TRUE(PumpUntil([] { return app->Content()->CompareButton()->isVisible(); }));
    // The status bar names the unit by its device folder.
    XText* unitText = app->Content()->UnitText();
    ASSERT_NE(unitText, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return unitText->Text() == "Unit: qx1-sim"; })) << unitText->Text();
    EXPECT_EQ(unitText->getParentComponent(), app->Content()->StatusBar());
    EXPECT_TRUE(unitText->isShowing());
    // Stopping the unit is also the clean-up: the test goes on until the editor has seen it go, so
    // the next test starts without a unit.
    sim.stop();
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
    EXPECT_TRUE(PumpUntil([&] { return unitText->Text().empty(); })) << unitText->Text();
}

// The flag windows in the running editor: F12, the presets command and the input linking
// window's switch open them; the presets window lists the unit's presets, a click hides one on
// the unit, and the list empties when the unit goes away.
TEST_F(EditorAppTest, FlagWindowsFollowTheUnitsPresetList)
{
    qx::sim::SimConfig config;
    config.deviceDir = std::getenv("QX1_DEVICE_DIR");
    config.meterIntervalMs = 0;
    config.displayIntervalMs = 0;
    qx::sim::SimServer sim(config);
    XString error;
    ASSERT_TRUE(sim.start(error)) << error;
    gAnswer = [](const XString&) { return X_DIALOG_OK; };
    ASSERT_TRUE(PumpUntil([] { return app->Link() != nullptr && app->Link()->linkUp(); }, 8000));
    auto* presets = dynamic_cast<PresetsWindow*>(app->Windows().FindByCommand("presetsWndCmd"));
    ASSERT_NE(presets, nullptr);
    // Cuts the name out of line n of the unit's own listing: what stands between the first blank
    // and the first " | ". Lines count from 0, hence n - 1.
    auto unitName = [&](int n) {
        const juce::StringArray lines = juce::StringArray::fromLines(juce::String(sim.execute("presets")));
        return lines[n - 1].fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" | ", false, false);
    };
    // The list arrives some time after the link is up. Row 0 shows the unit's preset 1, so the
    // first name is enough to tell that it is there.
    ASSERT_TRUE(PumpUntil([&] { return presets->Model().CellText(0, PWModel::kNameColumn) == unitName(1); }, 10000));

    ASSERT_TRUE(Key(juce::KeyPress::F12Key));
    SubWindow* access = app->Windows().FindByCommand("frontPanelWndCmd");
    EXPECT_TRUE(PumpUntil([&] { return access->isVisible(); }));
    access->ShowWindow(false);
    app->Commands().PostRunCommand("presetsWndCmd");
    ASSERT_TRUE(PumpUntil([&] { return presets->isVisible(); }));

    auto& table = presets->Table();
    // The cell is asked for by column and then row. Row 2 is the third preset, which the unit
    // lists as U03 below.
    auto* visible = dynamic_cast<ListBoxButtonComponent*>(table.getCellComponent(PWModel::kVisibleColumn, 2));
    ASSERT_NE(visible, nullptr);
    ASSERT_TRUE(visible->State());
    juce::Component* top = visible->getTopLevelComponent();
    const auto pos = top->getLocalPoint(visible, visible->getLocalBounds().getCentre()).toFloat();
    // Press and release at the cell's centre, sent to the window that really holds the table, so
    // the click finds the cell as a user's would.
    for (auto mods : {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
        top->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    // The result is read from the unit and not from the table: its line for U03 has to end with
    // the changed flags.
    auto unitLine = [&](int n) { return juce::StringArray::fromLines(juce::String(sim.execute("presets")))[n - 1]; };
    EXPECT_TRUE(PumpUntil([&] { return unitLine(3).startsWith("U03 ") && unitLine(3).endsWith("flags 8"); }))
        << unitLine(3);
    presets->ShowWindow(false);

    // The linking window is opened and closed by a parameter and not by a command, so the switch
    // is set both ways and the window has to follow.
    P("QX1\\WndLinkInputPEQ")->SetValueRaw(1.0, true);
    ASSERT_NE(app->Windows().LinkWindow(0), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return app->Windows().LinkWindow(0)->isVisible(); }));
    P("QX1\\WndLinkInputPEQ")->SetValueRaw(0.0, true);
    EXPECT_TRUE(PumpUntil([&] { return !app->Windows().LinkWindow(0)->isVisible(); }));

    sim.stop();
    EXPECT_TRUE(PumpUntil([&] { return presets->Model().CellText(0, PWModel::kNameColumn) == "---"; }, 8000));
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
}

// The unit's value of a parameter, as the simulated unit reports it on its control channel.
std::optional<double> SimValue(qx::sim::SimServer& sim, const XString& path)
{
    // Takes the number after " = " in an answer that begins with "ok": one holding " = -7.5" gives
    // -7.5. A refusal or an answer without a value gives no value instead of 0. An empty result
    // equals no number, so a wait such as SimValue(...) == -6.0 simply goes on.
    const XString answer = sim.execute("get " + path);
    const size_t eq = answer.find(" = ");
    if (answer.rfind("ok", 0) != 0 || eq == XString::npos)
        return std::nullopt;
    return std::strtod(answer.c_str() + eq + 3, nullptr);
}

// The unit's value of a wire id (0 when it has none).
double WireValue(qx::sim::SimServer& sim, int wire)
{
    // Asks by number instead of by path. The value is what follows the last equals sign.
    const juce::String answer(sim.execute("get " + std::to_string(wire)));
    return answer.fromLastOccurrenceOf("=", false, false).trim().getDoubleValue();
}

qx::app::EqTransferDialog* OpenEqDialog(juce::DialogWindow*& window)
{
    // Looks through the desktop's top-level windows for one whose content is the transfer dialog,
    // and repeats this in the event loop, because the command that opens it has just been posted.
    // A dialog that exists but is not showing does not count. The result is null when none appears
    // within the default 3 seconds, and window is then left as it was.
    qx::app::EqTransferDialog* found = nullptr;
    PumpUntil([&] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* w = dynamic_cast<juce::DialogWindow*>(juce::Desktop::getInstance().getComponent(i)))
                if (auto* d = dynamic_cast<qx::app::EqTransferDialog*>(w->getContentComponent());
                    d != nullptr && w->isShowing())
                {
                    window = w;
                    found = d;
                }
        return found != nullptr;
    });
    return found;
}

void ClickButton(juce::DialogWindow& window, juce::Button& button)
{
    // The click goes in at the dialog window, so the button is found by its place and must not be
    // covered.
    const auto centre = window.getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat();
    qx::test::Click(window, centre);
}

TEST_F(EditorAppTest, ImportEqFromTheFileMenuReachesTheUnitAndExportWritesItBack)
{
    qx::sim::SimConfig config;
    config.deviceDir = std::getenv("QX1_DEVICE_DIR");
    qx::sim::SimServer sim(config);
    XString error;
    ASSERT_TRUE(sim.start(error)) << error;
    gAnswer = [](const XString&) { return X_DIALOG_OK; };
    ASSERT_TRUE(PumpUntil([] { return app->Link() != nullptr && app->Link()->isConnected(); }, 8000));
    // The first synchronisation over: edits made while the unit's values are read wait for it.
    ASSERT_TRUE(PumpUntil([] { return !app->Link()->isSending() && !app->Link()->isConnecting(); }, 8000));
    // Leaves time for the last messages of the synchronisation, so that they cannot overwrite the
    // import.
    Pump(300);

    juce::File dir = juce::File::createTempFile("qx-app-eq");
    dir.createDirectory();
    const juce::File rew = dir.getChildFile("rew.txt");
    // Written with decimal commas: "-6,0" and "2,00" have to be read as -6.0 and 2.0. The second
    // filter is a notch, which the report must name as something the unit does not have.
    rew.replaceWithText("Filter Settings file\r\nRoom EQ V5.20\r\n"
                        "Filter  1: ON  PK       Fc  1000   Hz  Gain  -6,0 dB  Q  2,00\r\n"
                        "Filter  2: ON  NO       Fc    60   Hz  Q 30\r\n");
    // The chooser hook reads this variable when it is called, so giving it a new path later
    // redirects the export without a new hook.
    XString chosen = rew.getFullPathName().toStdString();
    qx::app::FileChoosers::SetHook([&](const qx::app::ChooserRequest&, XString& out) {
        out = chosen;
        return true;
    });

    app->Commands().PostRunCommand("ImportEqCmd");
    juce::DialogWindow* window = nullptr;
    qx::app::EqTransferDialog* dialog = OpenEqDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->ReportText().contains("band 1  PEQ  1.00 kHz  -6.0 dB  Q 2.0")) << dialog->ReportText();
    EXPECT_TRUE(dialog->ReportText().contains("the unit has no notch filter"));
    // Output 2 is three steps down the channel list.
    for (int i = 0; i < 3; ++i)
        dialog->Channel().keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(dialog->Channel().getText(), "Output 2");
    // Turns null when the dialog is deleted, which allows a check after dialog itself has become a
    // dangling pointer.
    juce::Component::SafePointer<juce::Component> importDialog(dialog);
    ClickButton(*window, dialog->Action());
    // First the editor's own parameter, then the unit's value: a failure shows which half of the
    // way was lost.
    EXPECT_TRUE(PumpUntil([] { return P("Output2\\band1Gain")->GetValue() == -6.0; }));
    EXPECT_TRUE(PumpUntil([&] { return SimValue(sim, "Output2\\band1Gain") == -6.0; }, 5000))
        << sim.execute("get Output2\\band1Gain");
    // A band the file has no filter for is bypassed, here band 5, and the bypass has to reach the
    // unit too.
    EXPECT_TRUE(PumpUntil([&] { return SimValue(sim, "Output2\\Band5Bypass") == 1.0; }, 5000));
    // Output 1 was not the chosen channel and stays flat.
    EXPECT_EQ(P("Output1\\band1Gain")->GetValue(), 0.0);

    // Export the same channel and read what was written.
    const juce::File out = dir.getChildFile("out.txt");
    chosen = out.getFullPathName().toStdString();
    app->Commands().PostRunCommand("ExportEqCmd");
    // The import dialog closed after its action and is deleted by now or soon.
    ASSERT_TRUE(PumpUntil([&] { return importDialog == nullptr; }));
    window = nullptr;
    dialog = OpenEqDialog(window);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 3; ++i)
        dialog->Channel().keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    ClickButton(*window, dialog->Action());
    ASSERT_TRUE(PumpUntil([&] { return out.existsAsFile(); }));
    const juce::String text = out.loadFileAsString();
    // The export writes a decimal point and fixed places: the imported "-6,0" comes back as
    // "-6.00" and "2,00" as "2.0000". The frequency's exact digits are left open.
    EXPECT_TRUE(text.contains("Filter 1: ON PK Fc ") && text.contains(" Hz Gain -6.00 dB Q 2.0000")) << text;
    EXPECT_TRUE(text.contains("Filter 5: OFF ")) << text;

    qx::app::FileChoosers::SetHook(nullptr);
    sim.stop();
    // Waits for the editor to notice, so that the next test does not begin with a half-closed
    // link.
    PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000);
    dir.deleteRecursively();
}

// A file-size limit on the editor's process makes a write fail part-way, as a full disk does.
struct FullDisk
{
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, and that is what the editor has to handle, so
    // the signal is set before the limit. Only the soft limit is lowered, because a process may
    // raise that again up to its hard limit without special rights.
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Undone in the opposite order: the limit is lifted while the signal is still ignored. The
    // limit holds for every file the process writes, so an object of this type should live no
    // longer than the one action under test.
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
};

TEST_F(EditorAppTest, ExportEqAndSaveAsOnAFullDiskKeepThePreviousFileAndSaySo)
{
    juce::File dir = juce::File::createTempFile("qx-app-full");
    dir.createDirectory();
    const juce::File eqFile = dir.getChildFile("out.txt");
    const juce::File preset = dir.getChildFile("Stage.qx1");
    const juce::String previous = "the previous file\n";
    // Set anew for the export and for the save; the hook reads it at the time of the call.
    XString chosen;
    qx::app::FileChoosers::SetHook([&](const qx::app::ChooserRequest&, XString& out) {
        out = chosen;
        return true;
    });
    auto shown = [](const XString& text) {
        for (const auto& s : gShown)
            if (s.text == text)
                return true;
        return false;
    };
    // A write that goes through a temporary file must not leave it behind when it fails, so
    // nothing with "tmp" in its name may remain in the folder.
    auto noTemporaryLeft = [&] { return dir.findChildFiles(juce::File::findFiles, false, "*tmp*").isEmpty(); };

    // The line ending is given because the default would turn the line feed into CR and LF, and
    // the file would then not compare equal to previous.
    ASSERT_TRUE(eqFile.replaceWithText(previous, false, false, "\n"));
    chosen = eqFile.getFullPathName().toStdString();
    app->Commands().PostRunCommand("ExportEqCmd");
    juce::DialogWindow* window = nullptr;
    qx::app::EqTransferDialog* dialog = OpenEqDialog(window);
    ASSERT_NE(dialog, nullptr);
    {
        // 64 bytes are fewer than the exported filters take, so the write breaks off part-way. The
        // block ends the limit before the files are checked.
        FullDisk full(64);
        ClickButton(*window, dialog->Action());
        EXPECT_TRUE(PumpUntil([&] { return shown("out.txt: the file cannot be written."); }));
    }
    EXPECT_EQ(eqFile.loadFileAsString(), previous);
    EXPECT_TRUE(noTemporaryLeft());
    EXPECT_EQ(juce::String(P("QX1\\Status")->GetValueText()).indexOf("Exported"), -1);
    // The dialog stays open for another try; closed here.
    juce::Component::SafePointer<juce::Component> exportDialog(dialog);
    // Closes the dialog the way its close box does. The wait accepts a dialog that is deleted or
    // merely hidden.
    window->userTriedToCloseWindow();
    ASSERT_TRUE(PumpUntil([&] { return exportDialog == nullptr || !exportDialog->isShowing(); }));

    ASSERT_TRUE(preset.replaceWithText(previous, false, false, "\n"));
    chosen = preset.getFullPathName().toStdString();
    const juce::String title = app->Window()->getName();
    {
        // The larger limit is still below the size of a preset file, so here too the failure comes
        // after the first bytes were accepted.
        FullDisk full(4096);
        app->Commands().PostRunCommand("SaveDocumentAsCmd");
        EXPECT_TRUE(PumpUntil([&] { return shown("An error occurred while saving the document."); }));
    }
    EXPECT_EQ(preset.loadFileAsString(), previous);
    EXPECT_TRUE(noTemporaryLeft());
    EXPECT_EQ(app->Window()->getName(), title) << "the document did not become the file that failed";

    qx::app::FileChoosers::SetHook(nullptr);
    dir.deleteRecursively();
}

TEST_F(EditorAppTest, ReturnInTheImportEqDialogIsItsImportButton)
{
    juce::File dir = juce::File::createTempFile("qx-app-eq-return");
    dir.createDirectory();
    const juce::File rew = dir.getChildFile("rew.txt");
    rew.replaceWithText("Filter Settings file\r\nRoom EQ V5.20\r\n"
                        "Filter  1: ON  PK       Fc  2000   Hz  Gain  -4,5 dB  Q  1,50\r\n");
    qx::app::FileChoosers::SetHook([&](const qx::app::ChooserRequest&, XString& out) {
        out = rew.getFullPathName().toStdString();
        return true;
    });
    // Starts from 0, so that -4.5 can have come from the import alone.
    P("Output3\\band1Gain")->SetValue(0.0, true);
    app->Commands().PostRunCommand("ImportEqCmd");
    juce::DialogWindow* window = nullptr;
    qx::app::EqTransferDialog* dialog = OpenEqDialog(window);
    ASSERT_NE(dialog, nullptr);
    juce::Component::SafePointer<juce::Component> open(dialog);
    for (int i = 0; i < 4; ++i) // Output 3, four steps down the channel list
        dialog->Channel().keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    ASSERT_EQ(dialog->Channel().getText(), "Output 3");
    // Return wherever the focus is: on the dialog as it opens, and on the channel list.
    for (juce::Component* focus :
         {static_cast<juce::Component*>(nullptr), static_cast<juce::Component*>(&dialog->Channel())})
    {
        // The first pass uses the dialog opened above with the focus as it is; the second sets the
        // gain back, opens a new dialog and focuses its channel list. Here focus serves just as
        // the mark of the second pass: it points into the first dialog, which is gone by then, so
        // it must not be used as a component.
        if (focus != nullptr)
        {
            P("Output3\\band1Gain")->SetValue(0.0, true);
            app->Commands().PostRunCommand("ImportEqCmd");
            dialog = OpenEqDialog(window);
            ASSERT_NE(dialog, nullptr);
            // Follows the new dialog, as the safe pointer went null with the first one.
            open = dialog;
            for (int i = 0; i < 4; ++i)
                dialog->Channel().keyPressed(juce::KeyPress(juce::KeyPress::downKey));
            dialog->Channel().grabKeyboardFocus();
            ASSERT_TRUE(dialog->Channel().hasKeyboardFocus(false));
        }
        qx::test::SendKey(*window, juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_TRUE(PumpUntil([] { return P("Output3\\band1Gain")->GetValue() == -4.5; }))
            << (focus != nullptr ? "focus on the channel list" : "focus as the dialog opens");
        EXPECT_TRUE(PumpUntil([&] { return open == nullptr; })) << "the dialog closes after its import";
        // The call returns true when it had a menu to close, so false proves that Return did not
        // open the list.
        EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "Return opened the channel list's menu";
        // If the import did not close the dialog it is closed here, so that the next pass does not
        // find the old one.
        if (open != nullptr)
            open->findParentComponentOfClass<juce::DialogWindow>()->exitModalState(0);
        PumpUntil([&] { return open == nullptr; });
    }
    qx::app::FileChoosers::SetHook(nullptr);
    dir.deleteRecursively();
}

// The delay and crossover windows against a simulated unit: a crossover type changed on the
// unit is drawn right while the crossover window is closed, and a distance typed in
// metres in the output delay window reaches the unit as a delay in ms.
TEST_F(EditorAppTest, DelaysTypedAsDistancesAndCrossoversChangedOnTheUnit)
{
    std::unique_ptr<qx::sim::SimServer> unit;
    // An ASSERT that fails inside the helper leaves the helper and no more; this wrapper makes it
    // end the test as well.
    ASSERT_NO_FATAL_FAILURE(StartUnitAndUpload(unit));
    qx::sim::SimServer& sim = *unit;
    auto unitValue = [&](int wire) { return WireValue(sim, wire); };
    // The outputs' values lie 52 apart on the wire, starting at 261 for output 1. Output 1's type
    // is thus 266, and output 3's delay is 261 + 104 + 43 = 408.
    constexpr int kOutput1LopassType = 261 + 5;      // output 1's lopassTypeQ on the wire
    constexpr int kOutput3Delay = 261 + 2 * 52 + 43; // output 3's delayTime

    auto* crossover = dynamic_cast<CrossOverWindow*>(app->Windows().FindByCommand("xOvrWndCmd"));
    ASSERT_NE(crossover, nullptr);
    ASSERT_FALSE(crossover->isVisible());
    // The change is made on the unit's side, so the editor has to hear of it over the link, with
    // no window involved.
    EXPECT_NE(sim.execute("set " + std::to_string(kOutput1LopassType) + " 11").find("ok"), XString::npos);
    EXPECT_TRUE(PumpUntil([] { return P("Output1\\lopassTypeQ")->GetValue() == 11.0; }, 4000));
    // The window's drawing parameters hear of the change through a posted notification.
    EXPECT_TRUE(PumpUntil([] { return P("crossover\\LPFTypeCh1")->GetValue() == 13.0; }, 2000))
        << "Butterworth 12 dB low-pass, drawn as " << P("crossover\\LPFTypeCh1")->GetValue();

    // The delay linking window keeps the input delay window's link flag.
    auto* inputDelays = dynamic_cast<InputDelayWindow*>(app->Windows().FindByCommand("inputDelayWndCmd"));
    ASSERT_NE(inputDelays, nullptr);
    ASSERT_NE(app->Windows().LinkWindow(InputParameterLinkWindow::kDelay), nullptr);
    EXPECT_EQ(app->Windows().LinkWindow(InputParameterLinkWindow::kDelay)->OwnerLinkFlag(), inputDelays->LinkFlag());

    auto* delays = dynamic_cast<ChannelDelayWindow*>(app->Windows().FindByCommand("outputDelayWndCmd"));
    ASSERT_NE(delays, nullptr);
    EXPECT_TRUE(Key(juce::KeyPress::F9Key));
    ASSERT_TRUE(PumpUntil([&] { return delays->isVisible(); }));
    // Fixes the speed of sound for the sum below: at 20 degrees it is 343.2 m/s here, so 3.432 m
    // take 0.01 s, which is the expected 10 ms. Unit 4 is the one whose box takes metres.
    P("global\\Temp")->SetValue(20, true);
    P("global\\OutDelayUnits")->SetValue(4, true);
    Pump(150);
    SpinBox* metres = delays->Panel(2)->SpinBoxes()->ForUnit(4);
    ASSERT_TRUE(metres->isShowing());
    // Types straight into the field's editor. The old text is selected first, so the new one
    // replaces it and is not added to it, and Return commits it.
    metres->Field()->BeginEditing();
    ASSERT_NE(metres->Field()->ActiveEditor(), nullptr);
    metres->Field()->ActiveEditor()->selectAll();
    metres->Field()->ActiveEditor()->insertTextAtCaret("3.432");
    metres->Field()->ActiveEditor()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(PumpUntil([] { return std::abs(P("Output3\\delayTime")->GetValue() - 10.0) < 1e-6; }, 2000))
        << P("Output3\\delayTime")->GetValue();
    // The unit's answer is compared more loosely than the editor's own value, as it has been
    // through the wire and back into text.
    EXPECT_TRUE(PumpUntil([&] { return std::abs(unitValue(kOutput3Delay) - 10.0) < 0.01; }, 4000))
        << unitValue(kOutput3Delay);
    EXPECT_TRUE(Key(juce::KeyPress::F9Key));
    EXPECT_TRUE(PumpUntil([&] { return !delays->isVisible(); }));
    // Back to unit 0, so that later tests find the delay fields as they were.
    P("global\\OutDelayUnits")->SetValue(0, true);

    sim.stop();
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
}

TEST_F(EditorAppTest, GainsTypedIntoTheFrontPanelReachTheSimulatedUnit)
{
    qx::sim::SimConfig config;
    config.deviceDir = std::getenv("QX1_DEVICE_DIR");
    qx::sim::SimServer sim(config);
    XString error;
    ASSERT_TRUE(sim.start(error)) << error;
    gAnswer = [](const XString&) { return X_DIALOG_OK; };
    ASSERT_TRUE(PumpUntil([] { return app->Link() != nullptr && app->Link()->isConnected(); }, 8000));
    // The unit too has to regard the editor as connected; the link's own flag shows one side only.
    ASSERT_TRUE(PumpUntil([&] { return sim.execute("status").find("editor=connected") != XString::npos; }, 8000));
    Pump(300); // the first exchange of values settles
    // -999 lies far outside the gains used here, so a failed query cannot pass for a value.
    const auto unitGain = [&](int output) {
        const XString answer = sim.execute("get Output" + std::to_string(output) + "\\outputGain");
        const size_t eq = answer.find(" = ");
        return eq == XString::npos ? -999.0 : std::atof(answer.c_str() + eq + 3);
    };

    XMainWindow* window = app->Window();
    // The first seven are spellings that must be accepted: with or without the unit, with a sign,
    // and "OFF" and "-oo" for the bottom of the range, -100. The last two are no numbers and must
    // change nothing. Their value field is not used.
    const struct
    {
        int output;
        const char* typed;
        double value; // reaching the unit
        bool refused; // the unit keeps what it has
    } cases[] = {
        {1, "-12", -12.0, false}, {2, "-12 dB", -12.0, false}, {3, "+3", 3.0, false},
        {4, "-7.5", -7.5, false}, {5, "OFF", -100.0, false},   {6, "-oo", -100.0, false},
        {1, "-3dB", -3.0, false}, {2, "abc", 0.0, true},       {3, "1-2", 0.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.output) + " <- " + c.typed);
        XTextEditView* field = app->Content()->Panel()->OutputStrip(c.output - 1)->GainField();
        Pump(150); // what the last case set has reached the unit, also in a linked output
        // For a refused text the target is what the unit holds now, read before typing, because
        // earlier cases have already changed these outputs.
        const double expected = c.refused ? unitGain(c.output) : c.value;
        ClickOn(*window, *field);
        ASSERT_TRUE(field->IsEditing());
        qx::test::TypeKeys(*window, c.typed);
        // Until Return is pressed the field holds the text exactly as typed.
        EXPECT_EQ(field->Text(), c.typed);
        qx::test::SendKey(*window, juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_TRUE(PumpUntil([&] { return std::abs(unitGain(c.output) - expected) < 1e-4; }, 3000))
            << "the unit holds " << unitGain(c.output);
        // With a refused text the wait above is met at once, since nothing is supposed to change.
        // The pause gives a wrongly accepted value the time to reach the unit before the next
        // check.
        if (c.refused)
            Pump(250);
        EXPECT_NEAR(unitGain(c.output), expected, 1e-4);
        // After Return the field shows the parameter's own wording of the value and not what was
        // typed, for accepted and refused texts alike.
        EXPECT_EQ(field->Text(), P(("Output" + std::to_string(c.output) + "\\outputGain").c_str())->GetValueText());
        // The message quotes the typed text, and its presence must agree with the case: there when
        // refused, absent when accepted.
        const XString status = P("QX1\\Status")->GetValueText();
        EXPECT_EQ(status.find(XString("\"") + c.typed + "\" is not a value") != XString::npos, c.refused) << status;
    }
    // Takes the focus out of the last gain field, so later keys are not typed into it.
    app->Window()->Content().grabKeyboardFocus();
    Pump(50);
    sim.stop();
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
}

TEST_F(EditorAppTest, EveryWindowOpensWhollyInsideTheMainWindow)
{
    const juce::Rectangle<int> client(0, 60, 1024, 768 - 60 - 22); // between toolbar and status bar
    const juce::Rectangle<int> overStatus(0, 60, 1024, 768 - 60);  // a taller window covers the status bar
    // Picks the area by the window's height: up to 686 pixels it has to stay clear of the status
    // bar, and a taller one may use the 708 pixels down to the bottom edge.
    const auto inside = [&](SubWindow* w) {
        return (w->getHeight() <= client.getHeight() ? client : overStatus).contains(w->getBounds());
    };
    auto& set = app->Windows();
    // Uses the window's F-key when its entry has one and its command otherwise. "F10" becomes
    // F1Key + 10 - 1, which relies on the key codes of the F-keys following one another.
    const auto show = [&](int i) {
        const char* key = qx::app::WindowSet::kEntries[i].shortcut;
        if (*key == 'F')
            Key(juce::KeyPress::F1Key + std::atoi(key + 1) - 1);
        else
            app->Commands().PostRunCommand(qx::app::WindowSet::kEntries[i].commandName);
        return PumpUntil([&] { return set.At(i)->isVisible(); });
    };
    const auto hide = [&](int i) {
        set.At(i)->ShowWindow(false);
        return PumpUntil([&] { return !set.At(i)->isVisible(); });
    };

    // A placement remembered from a larger screen, and a window grown by its content.
    // (A window no earlier case has shown: the remembered placement counts on the first showing.)
    SubWindow* presets = set.FindByCommand("contactClosureWndCmd");
    SubWindow* delays = set.FindByCommand("outputDelayWndCmd");
    ASSERT_FALSE(presets->isVisible());
    // The key under which the window's place is remembered ends with its title, so this must be
    // built the way the window builds it.
    const XString key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenvik\\Qorvex Editor\\windows\\" + presets->Title();
    // At 900 and 700 a window would reach past the right and the bottom edge. The values have to
    // be written before its first showing, which is when they are read.
    SettingsRegistry::instance().writeNumber(key, "left", 900);
    SettingsRegistry::instance().writeNumber(key, "top", 700);
    delays->setSize(820, 660);

    // One window at a time is shown, checked and hidden, so none of them depends on another being
    // open.
    for (int i = 0; i < set.Count(); ++i)
    {
        SubWindow* w = set.At(i);
        SCOPED_TRACE(w->Title());
        ASSERT_TRUE(show(i));
        EXPECT_TRUE(inside(w)) << w->getBounds().toString();
        ASSERT_TRUE(hide(i));
    }
    // Both edges touch the limits, right at 1024 and bottom at 746: the window was shifted just
    // far enough and not reset to some default place.
    EXPECT_EQ(presets->getBounds().getRight(), client.getRight()) << "moved the least that brings it inside";
    EXPECT_EQ(presets->getBounds().getBottom(), client.getBottom());

    // Moved partly out by the user, then shown again; grown while shown.
    delays->setTopLeftPosition(600, 500);
    // The number is the window's place in the set, so this step depends on the order of the set's
    // entries.
    ASSERT_TRUE(show(5));
    EXPECT_TRUE(client.contains(delays->getBounds())) << delays->getBounds().toString();
    // 700 is more than the 686 between toolbar and status bar, so the window may now cover the
    // bar. It must end exactly at 768, which puts its top at 68.
    delays->setSize(820, 700);
    EXPECT_TRUE(inside(delays)) << delays->getBounds().toString();
    EXPECT_EQ(delays->getBottom(), 768);
    ASSERT_TRUE(hide(5));
}

TEST_F(EditorAppTest, SaveAsProposesThePresetsNameInThePresetFolder)
{
    const juce::File userPresets(juce::String(qx::app::ExecutableFolder()) + "/Qorvex Presets/User Presets");
    // True when the folder was not there and this test created it; a folder that existed before is
    // left alone at the end.
    const bool made = !userPresets.isDirectory() && userPresets.createDirectory();
    XList<qx::app::ChooserRequest> requests;
    // Records the request and cancels, so nothing is saved and the document keeps its path.
    qx::app::FileChoosers::SetHook([&](const qx::app::ChooserRequest& r, XString&) {
        requests.push_back(r);
        return false; // cancelled
    });
    XParam* name = GetPresetParam(qx::PresetId::programName);
    // A copy, since the text behind the parameter is about to change.
    const XString before = name->GetValueText();
    // What a file name cannot hold is dropped: "AC/DC" becomes "ACDC", and "?" leaves nothing, so
    // it falls back to "Untitled" as the empty name does. Blanks at the ends are trimmed, and an
    // extension already there is not added twice.
    const struct
    {
        const char* programName;
        const char* proposed;
    } cases[] = {
        {"Stage Left", "Stage Left.qx1"}, {"", "Untitled.qx1"},  {"?", "Untitled.qx1"},
        {"  Sub  ", "Sub.qx1"},           {"AC/DC", "ACDC.qx1"}, {"Hall.qx1", "Hall.qx1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.programName);
        name->SetText(c.programName, true);
        requests.clear();
        app->Commands().PostRunCommand("SaveDocumentAsCmd");
        ASSERT_TRUE(PumpUntil([&] { return !requests.empty(); }));
        EXPECT_EQ(requests[0].proposedName, c.proposed);
        EXPECT_EQ(requests[0].title, "Save As...");
        EXPECT_EQ(juce::File(juce::String(requests[0].startFolder)).getFullPathName(), userPresets.getFullPathName());
    }
    // The name goes back to what it was, as the document outlives the test.
    name->SetText(before.c_str(), true);
    qx::app::FileChoosers::SetHook(nullptr);
    if (made)
        userPresets.getParentDirectory().deleteRecursively();
}

// A command that waits in a nested event loop (as a modal dialog does) must not stop the
// application's loop: messages posted meanwhile still arrive.
TEST_F(EditorAppTest, LooperKeepsRunningWhileACommandWaitsInANestedLoop)
{
    struct Receiver : XHandler
    {
        Receiver() : XHandler("nested-test") {}
        void MessageReceived(XMessage*) override { ++received; }
        int received = 0;
    } receiver;
    // The receiver has to belong to the application's loop before a message is posted to it, as it
    // is that loop whose running is tested.
    app->AddHandler(&receiver);
    struct WaitingCommand : XCommand
    {
        explicit WaitingCommand(Receiver& r) : XCommand("nestedWaitCmd"), target(r) {}
        void Execute(XMessage*) override
        {
            // Posts to the receiver and then waits for the arrival without returning, as a command
            // with a modal dialog would. If the loop could not be entered again, the wait would
            // run out after 2 seconds and arrived would stay false.
            XMessage m(XFourCC("nest"));
            target.PostMessage(&m);
            arrived = PumpUntil([this] { return target.received > 0; }, 2000);
        }
        Receiver& target;
        bool arrived = false;
    } command(receiver);
    app->Commands().Register(&command, "Global", "");
    app->Commands().PostRunCommand("nestedWaitCmd");
    // Longer than the command's own wait, so a failure shows up as a false arrived and not as a
    // command still at work.
    EXPECT_TRUE(PumpUntil([&] { return receiver.received > 0; }, 4000));
    // Gives the command time to leave its nested wait and store its result.
    Pump(50);
    EXPECT_TRUE(command.arrived) << "the message arrived while the command was still waiting";
    // Both objects live on this function's stack, so the editor must let go of them before it
    // returns.
    app->Commands().Unregister(&command);
    app->RemoveHandler(&receiver);
}

// F4 on a connected unit: a ball dragged in the input parametric EQ window changes the band on
// the unit while the drag goes on (the idle pass sends the latest value), Control-drag only Q.
TEST_F(EditorAppTest, InputPEQBallDragReachesTheSimulatedUnit)
{
    qx::sim::SimConfig config;
    config.deviceDir = std::getenv("QX1_DEVICE_DIR");
    // No meter or display traffic, so the time measured for a drag is that of the parameter
    // changes.
    config.meterIntervalMs = 0;
    config.displayIntervalMs = 0;
    qx::sim::SimServer sim(config);
    XString error;
    ASSERT_TRUE(sim.start(error)) << error;
    gAnswer = [](const XString&) { return X_DIALOG_OK; };
    ASSERT_TRUE(PumpUntil([] { return app->Link() != nullptr && app->Link()->isConnected(); }, 8000));
    ASSERT_TRUE(PumpUntil([] { return !app->Link()->isSending() && !app->Link()->isConnecting(); }, 8000));
    Pump(300);

    auto* window = dynamic_cast<InputPEQWindow*>(app->Windows().FindByCommand("mstrEqWndCmd"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Key(juce::KeyPress::F4Key));
    ASSERT_TRUE(PumpUntil([&] { return window->isShowing(); }));
    Pump(50);
    QX1EQView* graph = window->Graph(0);
    ASSERT_NE(graph, nullptr);

    // Wire ids of input A's band 3: 65 + id.
    auto unitValue = [&](int32_t id) {
        // An answer without a value gives a number far from any setting, so it cannot be taken for
        // a match.
        const XString answer = sim.execute("get " + std::to_string(65 + id));
        const size_t eq = answer.find(" = ");
        return eq == XString::npos ? -1e9 : std::strtod(answer.c_str() + eq + 3, nullptr);
    };
    XParamGroup* in = GetInputChannel(0);
    XParam* freq = in->FindParam(qx::InputBandId(qx::BandField::Freq, 3));
    XParam* gain = in->FindParam(qx::InputBandId(qx::BandField::Gain, 3));
    XParam* q = in->FindParam(qx::InputBandId(qx::BandField::Q, 3));
    // The unit counts as up to date when it is within 0.5 of the editor, for the frequency as well
    // as for the gain.
    auto onUnit = [&](XParam* p) { return std::abs(unitValue(p->GetId()) - p->GetValue()) < 0.5; };

    juce::Component& top = *graph->getTopLevelComponent();
    auto at = [&](juce::Point<int> p) { return top.getLocalPoint(graph, p).toFloat(); };
    const auto held = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    juce::Point<int> p = graph->BallCentre(3);
    // The press on the ball's centre takes hold of it. The button stays down over all the steps
    // below, so this is one long drag.
    qx::test::SendMouse(top, at(p), held);
    double worstMs = 0;
    for (int step = 0; step < 12; ++step)
    {
        // Right and up, which raises the frequency and the gain together; after 12 steps the ball
        // has moved 72 pixels right and 48 up.
        p += juce::Point<int>(6, -4);
        qx::test::SendMouse(top, at(p), held);
        const auto t0 = std::chrono::steady_clock::now();
        // Waits in the middle of the drag, with the button still down: the values must reach the
        // unit without the release.
        ASSERT_TRUE(PumpUntil([&] { return onUnit(freq) && onUnit(gain); }, 2000)) << "step " << step;
        worstMs =
            std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    qx::test::SendMouse(top, at(p));
    // Puts the slowest step into the test report; the time is recorded and not judged, apart from
    // the 2 seconds each step is allowed.
    RecordProperty("worst_drag_to_unit_ms", int(worstMs));
    std::cout << "drag step to the unit: worst " << worstMs << " ms\n";
    EXPECT_GT(gain->GetValue(), 0.0);
    EXPECT_EQ(window->Params()->Focus(0)->GetValue(), 3.0);

    // The values on the unit after the first drag, against which the second one is checked.
    const double f = unitValue(freq->GetId()), g = unitValue(gain->GetId()), q0 = q->GetValue();
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    p = graph->BallCentre(3);
    // The drag code may ask for the keys held now and not just those in the event, so the global
    // state has to agree with the events. It is emptied again below, or Control would seem held in
    // the tests that follow.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier); // Control held
    qx::test::SendMouse(top, at(p), ctrl);
    qx::test::SendMouse(top, at(p + juce::Point<int>(80, 10)), ctrl);
    // The button is released while Control is still down, as a user would do it.
    qx::test::SendMouse(top, at(p + juce::Point<int>(80, 10)), juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_GT(q->GetValue(), q0);
    EXPECT_TRUE(PumpUntil([&] { return onUnit(q); }, 2000));
    // Time for a stray change of frequency or gain to arrive; both are then compared exactly,
    // because they must not have moved at all.
    Pump(250);
    EXPECT_EQ(unitValue(freq->GetId()), f);
    EXPECT_EQ(unitValue(gain->GetId()), g);

    Key(juce::KeyPress::F4Key);
    EXPECT_TRUE(PumpUntil([&] { return !window->isVisible(); }));
    sim.stop();
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
}

// The levels window against a simulated unit: F10 opens it, the limiter's threshold stepped
// with the mouse in either unit and a mute click reach the unit.
TEST_F(EditorAppTest, LimiterSettingsFromTheLevelsWindowReachTheUnit)
{
    std::unique_ptr<qx::sim::SimServer> unit;
    ASSERT_NO_FATAL_FAILURE(StartUnitAndUpload(unit));
    qx::sim::SimServer& sim = *unit;
    auto unitValue = [&](int wire) { return WireValue(sim, wire); };
    // Wire numbers as in the other tests, 261 plus 52 for each output before it: output 2's
    // threshold is 261 + 52 + 47 = 360 and output 6's mute is 261 + 260 + 45 = 566.
    constexpr int kOutput2Threshold = 261 + 52 + 47;
    constexpr int kOutput6Mute = 261 + 5 * 52 + 45;

    auto* levels = dynamic_cast<OutputLevelsWindow*>(app->Windows().FindByCommand("outputLvlsWndCmd"));
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(Key(juce::KeyPress::F10Key));
    // The panels exist once the window has been built, so the wait covers both the showing and the
    // panel that is used below.
    ASSERT_TRUE(PumpUntil([&] { return levels->isVisible() && levels->Panel(1) != nullptr; }));
    ASSERT_NE(levels->WindowParam(), nullptr);
    // The parameter follows the window: 1 while it is open, and 0 again at the end of the test.
    EXPECT_EQ(levels->WindowParam()->GetValue(), 1.0);
    Pump(100);

    // Aims at the middle of the arrow column, 3 pixels above the lower edge, which lies in the
    // lower of the two arrows.
    auto clickDownArrow = [](SpinBox& box) {
        juce::Component* top = box.getTopLevelComponent();
        const auto pos =
            top->getLocalPoint(&box, juce::Point<int>(box.ArrowArea().getCentreX(), box.getHeight() - 3)).toFloat();
        for (auto mods : {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
            top->getPeer()->handleMouseEvent(
                juce::MouseInputSource::InputSourceType::mouse, pos, mods, juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    // The same step is made once in dBu and once in volts. The parameter compared with the unit is
    // the same in both cases; what changes is the text and the size of the step.
    for (int units : {0, 1})
    {
        levels->UnitsDropDown()->Choose(units);
        Pump(50);
        ASSERT_EQ(levels->UnitsDropDown()->Param()->GetValue(), units);
        const double before = P("Output2\\limitThreshold")->GetValue();
        SpinBox& threshold = *levels->Panel(1)->Threshold();
        ASSERT_TRUE(threshold.isShowing());
        // The field has to show the new unit before the click, or the step could still be made in
        // the old one.
        EXPECT_TRUE(PumpUntil(
            [&] { return juce::String(threshold.Field()->Text()).endsWith(units == 0 ? " dBu" : " V"); }, 1000))
            << threshold.Field()->Text();
        clickDownArrow(threshold);
        // Asks just that the threshold went down, as the size of the step depends on the unit
        // chosen.
        EXPECT_TRUE(PumpUntil([&] { return P("Output2\\limitThreshold")->GetValue() < before; }, 2000));
        const double now = P("Output2\\limitThreshold")->GetValue();
        EXPECT_TRUE(PumpUntil([&] { return std::abs(unitValue(kOutput2Threshold) - now) < 0.01; }, 4000))
            << unitValue(kOutput2Threshold) << " vs " << now;
    }
    // Back to dBu for the tests that follow.
    levels->UnitsDropDown()->Choose(0);

    // Panel 5 is output 6, as panels count from 0; the unit's mute number above belongs to the
    // same output.
    XButton& mute = *levels->Panel(5)->Mute();
    const auto pos = mute.getTopLevelComponent()->getLocalPoint(&mute, juce::Point<int>(5, 5)).toFloat();
    for (auto mods : {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
        mute.getTopLevelComponent()->getPeer()->handleMouseEvent(
            juce::MouseInputSource::InputSourceType::mouse, pos, mods, juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    EXPECT_TRUE(PumpUntil([&] { return unitValue(kOutput6Mute) == 1.0; }, 4000));

    EXPECT_TRUE(Key(juce::KeyPress::F10Key));
    EXPECT_TRUE(PumpUntil([&] { return !levels->isVisible(); }));
    EXPECT_EQ(levels->WindowParam()->GetValue(), 0.0);
    sim.stop();
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
}

TEST_F(EditorAppTest, FrequencyResponseRowsFollowTheUnitsRoutingAndMuteReachesIt)
{
    std::unique_ptr<qx::sim::SimServer> unit;
    ASSERT_NO_FATAL_FAILURE(StartUnitAndUpload(unit));
    qx::sim::SimServer& sim = *unit;
    // Sets a value on the unit by path and checks that the unit took it. The editor hears of it
    // over the link afterwards, so callers still have to wait for the parameter.
    auto unitSet = [&](const char* path, double v) {
        EXPECT_NE(sim.execute(XString("set ") + path + " " + std::to_string(v)).find("ok"), XString::npos) << path;
    };
    // The inputs edited one by one (not linked), band 3 of both at 1 kHz on the unit.
    XParam* editMode = qx::FindAppParam(qx::AppId::globalEditMode);
    ASSERT_NE(editMode, nullptr);
    // Kept to be restored at the end, because the mode belongs to the editor and not to this test.
    const double modeBefore = editMode->GetValue();
    editMode->SetValueRaw(1, true);
    // Makes band 3 the same on both inputs, active and at the same frequency, so that the gains
    // set later are the one difference between them.
    for (const char* in : {"InputA", "InputB"})
    {
        unitSet((XString(in) + "\\PEQAllBypass").c_str(), 0);
        unitSet((XString(in) + "\\Band3Bypass").c_str(), 0);
        unitSet((XString(in) + "\\Band3Freq").c_str(), 1000);
        unitSet((XString(in) + "\\Band3Type").c_str(), 2); // "PEQ"
    }

    auto* window = dynamic_cast<FreqResponseWindow*>(app->Windows().FindByCommand("freqRespWndCmd"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Key(juce::KeyPress::F11Key));
    ASSERT_TRUE(PumpUntil([&] { return window->isVisible() && window->Graph(2) != nullptr; }));
    EXPECT_EQ(P("QX1\\WndOutputFreqResp")->GetValue(), 1.0);
    XEQView& graph = *window->Graph(2);
    // Pixels above the 0 dB line at 1 kHz.
    auto height = [&graph] {
        // The curves are brought up to date first, since they may not have been drawn since the
        // last change. The column nearest 1 kHz is found by the distance of the logarithms, as the
        // axis is logarithmic.
        graph.UpdateCurves();
        const auto& grid = graph.Curves().grid();
        int best = 0;
        for (int i = 1; i < graph.Curves().columns(); ++i)
            if (std::abs(std::log(grid.frequency(i) / 1000.0)) < std::abs(std::log(grid.frequency(best) / 1000.0)))
                best = i;
        // The 0 dB line lies in the middle of the area inside a border of 2 pixels. Screen y grows
        // downwards, so the curve's y is subtracted: with a height of 104 the line is at 2 + 50 =
        // 52, and a curve at 40 is 12 above it.
        return 2 + (graph.getHeight() - 4) / 2 - graph.CurveY(best);
    };
    // The unit re-routes output 3 while its inputs' bands change: the row shows input B's cut,
    // then with both inputs nothing (lift and cut cancel), then input A's lift; each against
    // the same row with both bands flat.
    const float ppd = graph.Curves().pixelsPerDb();
    // Sets both gains on the unit and waits until both have arrived, so the row is not measured
    // with one old and one new value.
    auto unitGains = [&](double a, double b) {
        unitSet("InputA\\Band3Gain", a);
        unitSet("InputB\\Band3Gain", b);
        EXPECT_TRUE(PumpUntil(
            [&] { return P("InputA\\Band3Gain")->GetValue() == a && P("InputB\\Band3Gain")->GetValue() == b; }, 4000));
        Pump(100);
    };
    // Input A is lifted by 10 dB and input B cut by 10 dB, so the row's height tells the source: 1
    // shows B's -10, 2 shows both and thus 0, and 0 shows A's +10.
    const struct
    {
        double source, dB;
    } cases[] = {{1, -10}, {2, 0}, {0, 10}};
    for (const auto& c : cases)
    {
        unitSet("Output3\\source", c.source);
        EXPECT_TRUE(PumpUntil([&] { return P("Output3\\source")->GetValue() == c.source; }, 4000));
        unitGains(0, 0);
        // Measured anew for each source, so that whatever else shapes the row, such as its
        // crossover, drops out of the difference.
        const int flat = height();
        unitGains(10, -10);
        EXPECT_NEAR(height() - flat, c.dB * ppd, 2.0) << c.source;
    }

    // The row's mute button mutes output 3 on the unit, and no other output.
    XButton& mute = *window->Panel(2)->Mute();
    // The same click mutes and unmutes, so it is used twice and leaves output 3 as it was.
    auto clickMute = [&mute] {
        const auto pos = mute.getTopLevelComponent()->getLocalPoint(&mute, juce::Point<int>(5, 5)).toFloat();
        for (auto mods : {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
            mute.getTopLevelComponent()->getPeer()->handleMouseEvent(
                juce::MouseInputSource::InputSourceType::mouse, pos, mods, juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    clickMute();
    // Output 3's mute is number 261 + 104 + 45 = 410. Output 4's, one block of 52 further at 462,
    // must stay 0.
    EXPECT_TRUE(PumpUntil([&] { return WireValue(sim, 261 + 2 * 52 + 45) == 1.0; }, 4000));
    EXPECT_EQ(WireValue(sim, 261 + 3 * 52 + 45), 0.0);
    // A muted output has its curve switched off.
    EXPECT_FALSE(graph.IsGraphEnabled());
    clickMute();
    EXPECT_TRUE(PumpUntil([&] { return WireValue(sim, 261 + 2 * 52 + 45) == 0.0; }, 4000));

    EXPECT_TRUE(Key(juce::KeyPress::F11Key));
    EXPECT_TRUE(PumpUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(P("QX1\\WndOutputFreqResp")->GetValue(), 0.0);
    editMode->SetValueRaw(modeBefore, true);
    sim.stop();
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
}

// The Edit menu's items as the menu shows them: text and enabled state.
std::vector<std::pair<juce::String, bool>> EditMenu()
{
    // The menu is built anew for each call, so the result reflects the history at that moment. The
    // editor is reached through its global accessor, as this function stands outside the test
    // class.
    std::vector<std::pair<juce::String, bool>> items;
    const juce::PopupMenu menu = QX1App::Get()->Content()->Menus().getMenuForIndex(1, "Edit");
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            items.emplace_back(it.getItem().text, it.getItem().isEnabled);
    return items;
}

// The edit history as a user meets it, against a simulated unit: a typed value and a drag are
// one step each, Ctrl+Z and Ctrl+Shift+Z put them back on the unit, the Edit menu names them,
// a value the unit changed meanwhile stays, the document is unmodified back at its saved
// state, a locked step is refused, and a synchronisation, a recall and an opened file clear it.
TEST_F(EditorAppTest, EditHistoryUndoesGesturesOnTheUnitAndClearsWhenTheStateIsReplaced)
{
    XUndoHistory* history = XUndoHistory::Get();
    ASSERT_NE(history, nullptr);
    XMainWindow* window = app->Window();
    XParamDoc* doc = app->PresetDocument();
    XParam* gain = P("Output1\\outputGain");
    XParam* mute = P("Output1\\outputMute");
    // A gain typed as a user types it: click, keys, Return. The focus then goes back to the main
    // content, so that a following Ctrl+Z reaches the editor's undo and not the text field's own.
    auto typeGain = [&](const char* text) {
        XTextEditView* field = app->Content()->Panel()->OutputStrip(0)->GainField();
        ClickOn(*window, *field);
        qx::test::TypeKeys(*window, text);
        qx::test::SendKey(*window, juce::KeyPress(juce::KeyPress::returnKey));
        window->Content().grabKeyboardFocus();
    };
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    const auto ctrlShift = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    auto undoKey = [&] { qx::test::SendKey(*window, juce::KeyPress('z', ctrl, 0)); };
    auto redoKey = [&] { qx::test::SendKey(*window, juce::KeyPress('z', ctrlShift, 0)); };
    const auto status = [] { return juce::String(P("QX1\\Status")->GetValueText()); };

    // Offline an edit is a step; the synchronisation from the unit clears it.
    typeGain("-20");
    ASSERT_TRUE(PumpUntil([&] { return history->CanUndo(); }));
    qx::sim::SimConfig config;
    config.deviceDir = std::getenv("QX1_DEVICE_DIR");
    config.meterIntervalMs = 0;
    config.displayIntervalMs = 0;
    qx::sim::SimServer sim(config);
    XString error;
    ASSERT_TRUE(sim.start(error)) << error;
    gAnswer = [](const XString&) { return X_DIALOG_OK; }; // take the unit's settings
    ASSERT_TRUE(PumpUntil([] { return app->Link() != nullptr && app->Link()->isConnected(); }, 8000));
    ASSERT_TRUE(
        PumpUntil([] { return app->Link()->readAllFinishedCount() > 0 && !app->Link()->isConnecting(); }, 15000));
    // Undoing an edit from before the synchronisation would mix old editor values into the unit's
    // settings, so the step has to be gone.
    EXPECT_TRUE(PumpUntil([&] { return !history->CanUndo(); }, 3000)) << "cleared by the synchronisation";
    Pump(300);
    // The unit's gain is the value the undo has to restore further down, so the editor must
    // already agree with it.
    const double unitGain = SimValue(sim, "Output1\\outputGain").value_or(-999);
    ASSERT_EQ(gain->GetValue(), unitGain);

    // The saved state.
    juce::File dir = juce::File::createTempFile("qx-app-undo");
    dir.createDirectory();
    const XString path = dir.getChildFile("Undo.qx1").getFullPathName().toStdString();
    ASSERT_EQ(doc->SaveAs(path), X_OK);
    ASSERT_FALSE(doc->IsModified());

    // A typed value: one step, named in the Edit menu, on the unit.
    typeGain("-12");
    // Exactly one, because the synchronisation left the history empty.
    ASSERT_TRUE(PumpUntil([&] { return history->UndoCount() == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return SimValue(sim, "Output1\\outputGain") == -12.0; }));
    EXPECT_TRUE(doc->IsModified());
    using Items = std::vector<std::pair<juce::String, bool>>;
    // The menu names the step in its undo entry. Redo has no name and is disabled, as nothing has
    // been undone yet.
    EXPECT_EQ(EditMenu(), (Items{{"Undo Output 1 Gain", true}, {"Redo", false}, {"Clear History", true}}));

    // The unit's own change meanwhile stays; Ctrl+Z puts back the step's value only.
    ASSERT_NE(sim.execute("set Output1\\outputMute 1").find("ok"), XString::npos);
    ASSERT_TRUE(PumpUntil([&] { return mute->GetValue() == 1.0; }, 3000));
    undoKey();
    EXPECT_TRUE(PumpUntil([&] { return gain->GetValue() == unitGain; }));
    EXPECT_TRUE(PumpUntil([&] { return SimValue(sim, "Output1\\outputGain") == unitGain; }));
    EXPECT_EQ(mute->GetValue(), 1.0);
    EXPECT_EQ(SimValue(sim, "Output1\\outputMute"), 1.0);
    // The mute set by the unit is not counted as an unsaved edit, so undoing the gain is enough to
    // make the document clean.
    EXPECT_FALSE(doc->IsModified()) << "back at the saved state";
    EXPECT_EQ(EditMenu(), (Items{{"Undo", false}, {"Redo Output 1 Gain", true}, {"Clear History", true}}));
    EXPECT_TRUE(status().contains("Undo Output 1 Gain")) << status();

    redoKey();
    EXPECT_TRUE(PumpUntil([&] { return SimValue(sim, "Output1\\outputGain") == -12.0; }));
    EXPECT_EQ(gain->GetValue(), -12.0);
    EXPECT_TRUE(doc->IsModified());

    // A drag of an EQ ball, with the events spread over time, is one step.
    auto* peq = dynamic_cast<InputPEQWindow*>(app->Windows().FindByCommand("mstrEqWndCmd"));
    ASSERT_NE(peq, nullptr);
    ASSERT_TRUE(Key(juce::KeyPress::F4Key));
    ASSERT_TRUE(PumpUntil([&] { return peq->isShowing(); }));
    Pump(50);
    QX1EQView* graph = peq->Graph(0);
    XParam* freq = GetInputChannel(0)->FindParam(qx::InputBandId(qx::BandField::Freq, 3));
    XParam* band = GetInputChannel(0)->FindParam(qx::InputBandId(qx::BandField::Gain, 3));
    // The values before the drag; the drag moves both, and one undo has to bring both back.
    const double freq0 = freq->GetValue(), band0 = band->GetValue();
    const size_t steps = history->UndoCount();
    juce::Component& top = *graph->getTopLevelComponent();
    auto at = [&](juce::Point<int> p) { return top.getLocalPoint(graph, p).toFloat(); };
    const auto held = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    juce::Point<int> p = graph->BallCentre(3);
    qx::test::SendMouse(top, at(p), held);
    for (int i = 0; i < 6; ++i)
    {
        p += juce::Point<int>(8, -5);
        qx::test::SendMouse(top, at(p), held);
        // The pauses spread the drag over more than a third of a second, so a history that closed
        // its step after a short silence would be caught by the check below.
        Pump(60);
    }
    EXPECT_EQ(history->UndoCount(), steps) << "nothing recorded while the button is held";
    qx::test::SendMouse(top, at(p));
    ASSERT_TRUE(PumpUntil([&] { return history->UndoCount() == steps + 1; }));
    // A late second step would show up now.
    Pump(100);
    EXPECT_EQ(history->UndoCount(), steps + 1);
    EXPECT_TRUE(juce::String(history->NextUndoName()).startsWith("Input A Band 3")) << history->NextUndoName();
    ASSERT_NE(band->GetValue(), band0);
    window->Content().grabKeyboardFocus();
    undoKey();
    EXPECT_TRUE(PumpUntil([&] { return freq->GetValue() == freq0 && band->GetValue() == band0; }));
    EXPECT_TRUE(PumpUntil([&] { return std::abs(WireValue(sim, 65 + band->GetId()) - band0) < 0.01; }));
    // The step is put back, so that the history holds it again and the locked undo later on can be
    // seen to leave the band alone.
    redoKey();
    EXPECT_TRUE(PumpUntil([&] { return band->GetValue() != band0; }));
    Key(juce::KeyPress::F4Key);
    EXPECT_TRUE(PumpUntil([&] { return !peq->isVisible(); }));

    // Wheel notches on a fader, each soon after the one before, are one step.
    XSlider* fader = app->Content()->Panel()->OutputStrip(1)->Fader();
    XParam* gain2 = P("Output2\\outputGain");
    const double gain2Before = gain2->GetValue();
    const size_t wheelSteps = history->UndoCount();
    for (int i = 0; i < 5; ++i)
    {
        WheelOn(*window, *fader, 0.25f);
        Pump(80);
    }
    EXPECT_EQ(history->UndoCount(), wheelSteps) << "nothing recorded while the wheel turns";
    // Waits for the pause after the last notch that closes the step; the 600 ms that follow show
    // that no second step comes.
    ASSERT_TRUE(PumpUntil([&] { return history->UndoCount() == wheelSteps + 1; }, 3000));
    Pump(600);
    EXPECT_EQ(history->UndoCount(), wheelSteps + 1);
    ASSERT_NE(gain2->GetValue(), gain2Before);
    window->Content().grabKeyboardFocus();
    undoKey();
    EXPECT_TRUE(PumpUntil([&] { return gain2->GetValue() == gain2Before; }));
    redoKey();
    EXPECT_TRUE(PumpUntil([&] { return gain2->GetValue() != gain2Before; }));

    // While the compare settings are shown the step is refused and stays.
    XParam* listen = P("global\\ListenMode");
    // Tracking is off while the test switches the parameter, so that the switch itself does not
    // become a step. The same is done when it is switched back.
    listen->TrackChanges(false);
    listen->SetValueRaw(0, false);
    listen->TrackChanges(true);
    // The other lock is open, so the refusal below is due to the listen mode alone.
    ASSERT_EQ(P("QX1\\lockUIForEditCompare")->GetValue(), 0.0);
    const size_t before = history->UndoCount();
    gShown.clear();
    undoKey();
    EXPECT_TRUE(PumpUntil([&] { return Shows("Undo"); }));
    for (const auto& shown : gShown)
    {
        if (shown.title == "Undo")
        {
            EXPECT_NE(shown.text.find("Editing is locked"), XString::npos) << shown.text;
        }
    }
    // A refused step is kept: the count is the same and the values have not moved, so it can still
    // be undone once the lock is gone.
    EXPECT_EQ(history->UndoCount(), before);
    EXPECT_NE(band->GetValue(), band0);
    // The step named is the newest one, the wheel's change of output 2.
    EXPECT_TRUE(status().contains("Cannot undo Output 2 Gain")) << status();
    EXPECT_TRUE(status().contains("Editing is locked while the compare settings are shown.")) << status();
    listen->TrackChanges(false);
    listen->SetValueRaw(1, false);
    listen->TrackChanges(true);

    // A recall on the unit's front panel clears the history.
    ASSERT_TRUE(history->CanUndo());
    // Counted before the recall, so the wait ends with the read the recall causes and not with an
    // earlier one.
    const int32_t reads = app->Link()->readAllFinishedCount();
    ASSERT_NE(sim.execute("recall F01").find("ok"), XString::npos);
    ASSERT_TRUE(PumpUntil([&] { return app->Link()->readAllFinishedCount() > reads; }, 15000));
    EXPECT_TRUE(PumpUntil([&] { return !history->CanUndo() && !history->CanRedo(); }, 3000));

    // Opening a preset file clears it too, and says so.
    typeGain("-9");
    ASSERT_TRUE(PumpUntil([&] { return history->CanUndo(); }));
    // Opened directly on the document, so there is no chooser and no question about saving, and
    // the history can be checked right after the call.
    ASSERT_EQ(doc->Open(path), X_OK);
    EXPECT_FALSE(history->CanUndo());
    EXPECT_TRUE(status().contains("Undo history cleared (preset file opened)")) << status();
    // The loaded preset reaches the unit before it goes.
    PumpUntil([] { return app->Link()->isSending(); }, 2000);
    EXPECT_TRUE(PumpUntil([] { return !app->Link()->isSending(); }, 15000));

    // Clear History from the Edit menu.
    typeGain("-8");
    ASSERT_TRUE(PumpUntil([&] { return history->CanUndo(); }));
    // Picks the entry through the menu's own selection call, by its name in menu 1, the Edit menu.
    app->Content()->Menus().Select(1, "clearhistory");
    EXPECT_TRUE(PumpUntil([&] { return !history->CanUndo(); }));
    EXPECT_TRUE(status().contains("Undo history cleared")) << status();
    EXPECT_EQ(EditMenu(), (Items{{"Undo", false}, {"Redo", false}, {"Clear History", false}}));
    Pump(300); // the typed gain reaches the unit

    sim.stop();
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
    dir.deleteRecursively();
}

TEST_F(EditorAppTest, TheTitleMarksUnsavedChangesAndQuittingAsksToSaveThem)
{
    XParamDoc* doc = app->PresetDocument();
    const auto title = [] { return app->Window()->getName().toStdString(); };
    // Earlier tests may have left changes behind, so the test begins by declaring the document
    // saved.
    doc->MarkModified(false);
    // Compares the start of the title alone, since a file name may follow, depending on what was
    // opened before.
    ASSERT_TRUE(PumpUntil([&] { return title().rfind("Qorvex Editor", 0) == 0; })) << title();

    P("Output3\\outputGain")->SetValue(-9.0, true);
    ASSERT_TRUE(PumpUntil([&] { return title().rfind("*Qorvex Editor", 0) == 0; })) << title();

    // Quitting with unsaved changes asks what New and Open ask; Cancel keeps the editor.
    gAnswer = [](const XString&) { return X_DIALOG_CANCEL; };
    app->PostQuitRequest();
    // The question about saving takes the place of the plain quit question; asking both would be
    // one too many.
    ASSERT_TRUE(PumpUntil([] { return Shows("Save?"); }));
    EXPECT_FALSE(Shows("Quit Qorvex Editor?"));
    // The expected wording depends on whether an earlier test gave the document a path: the file's
    // name in quotation marks, or the words for a project without one.
    const XString path = doc->GetPath();
    const XString name = path.empty() ? XString("the current project")
                                      : "\"" + juce::File(juce::String(path)).getFileName().toStdString() + "\"";
    EXPECT_EQ(gShown.back().text, "Save changes to " + name + "?");
    Pump(50);
    EXPECT_TRUE(app->Window()->isVisible());
    EXPECT_TRUE(doc->IsModified());

    // Leaves a clean document, which also has to take the star away again.
    doc->MarkModified(false);
    ASSERT_TRUE(PumpUntil([&] { return title().rfind("Qorvex Editor", 0) == 0; })) << title();
}

TEST_F(EditorAppTest, AnotherStartBringsTheEditorForwardAndOpensItsFileOrSaysWhyNot)
{
    juce::File dir = juce::File::createTempFile("qx-app-another");
    dir.createDirectory();
    XParamDoc* doc = app->PresetDocument();
    XParam* gain = P("Output4\\outputGain");
    gain->SetValue(-13.0, true);
    const XString preset = dir.getChildFile("Hall.qx1").getFullPathName().toStdString();
    ASSERT_EQ(doc->WriteFile(preset), X_OK);
    // Moves the gain away from the value in the file, so that a refused file shows as -2 and the
    // loaded one as -13.
    gain->SetValue(-2.0, true);
    const XString pathBefore = doc->GetPath();
    // The change above makes the document modified, so the editor asks about saving first: No to
    // that, OK to whatever follows.
    gAnswer = [](const XString& title) { return title == "Save?" ? X_DIALOG_NO : X_DIALOG_OK; };

    struct Case
    {
        XString path;
        const char* reason;
    };
    const juce::File junk = dir.getChildFile("Notes.qx1");
    junk.replaceWithText("these are notes, not a preset");
    // Three ways in which a path can fail: there is no file, the file is not a preset, and the
    // path is a folder. Each has a reason of its own at the end of the message.
    const Case refused[] = {
        {dir.getChildFile("Missing.qx1").getFullPathName().toStdString(), "does not exist."},
        {junk.getFullPathName().toStdString(), "is not a preset file, or it is damaged."},
        {dir.getFullPathName().toStdString(), "is a folder, not a preset file."},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.path);
        gShown.clear();
        app->AnotherStart(c.path);
        // Waits until the last dialog is a different one than the question about saving, which
        // comes first.
        ASSERT_TRUE(PumpUntil([] { return !gShown.empty() && gShown.back().title != "Save?"; }));
        // The message has two parts: the first line is the general text and the end is the reason
        // for this path.
        EXPECT_EQ(juce::String(gShown.back().text).upToFirstOccurrenceOf("\n", false, false),
                  "An error occurred while loading the document.");
        EXPECT_TRUE(juce::String(gShown.back().text).endsWith(c.reason)) << gShown.back().text;
        EXPECT_EQ(gain->GetValue(), -2.0) << "the current settings stay";
        EXPECT_EQ(doc->GetPath(), pathBefore);
    }

    gShown.clear();
    app->AnotherStart(preset);
    ASSERT_TRUE(PumpUntil([&] { return doc->GetPath() == preset; }));
    EXPECT_EQ(gain->GetValue(), -13.0);
    // When the file loads, the question about saving is the one dialog allowed; any other would be
    // an error message.
    for (const auto& shown : gShown)
        EXPECT_EQ(shown.title, "Save?") << shown.text;
    EXPECT_TRUE(PumpUntil([] { return app->Window()->getName() == "Qorvex Editor - Hall.qx1"; }))
        << app->Window()->getName();
    dir.deleteRecursively();
}

TEST_F(EditorAppTest, AnOutOfDateUnitIsUpdatedWithTheImagesOfTheBuild)
{
    // The waits of the boot loader shortened as the simulated unit restarts at once.
    const qx::LinkTiming saved = qx::linkTiming();
    const qx::LinkTiming fast = qx::ShortLinkTiming();
    auto& t = qx::linkTiming();
    // Only the waits of the boot loader and the update are replaced; the link's other short waits,
    // set for the whole suite, stay as they are.
    t.bootCommandPauseMs = fast.bootCommandPauseMs;
    t.bootEnterReenumerateMs = fast.bootEnterReenumerateMs;
    t.bootExitReenumerateMs = fast.bootExitReenumerateMs;
    t.bootExitPauseMs = fast.bootExitPauseMs;
    t.bootShortPauseMs = fast.bootShortPauseMs;
    t.bootEraseAllPauseMs = fast.bootEraseAllPauseMs;
    t.bootVerifyPauseMs = fast.bootVerifyPauseMs;
    t.bootPartialVerifyPauseMs = fast.bootPartialVerifyPauseMs;
    t.firmwareTickMs = fast.firmwareTickMs;
    t.firmwareIdlePollMs = fast.firmwareIdlePollMs;
    t.firmwareSlowIdlePollMs = fast.firmwareSlowIdlePollMs;
    t.firmwareFinishStepMs = fast.firmwareFinishStepMs;
    P("QX1\\SaveUserPreset")->SetValue(0.0, true); // nothing is written beside the build's editor

    qx::sim::SimConfig config;
    config.deviceDir = std::getenv("QX1_DEVICE_DIR");
    config.meterIntervalMs = 0;
    config.displayIntervalMs = 0;
    // The simulated unit goes away and comes back when it changes between its normal program and
    // the boot loader; 30 ms keeps that short.
    config.reenumerateMs = 30;
    // Makes the unit report an older firmware, which is what leads to the offer of an update.
    config.firmwareCurrent = false;
    qx::sim::SimServer sim(config);
    XString error;
    ASSERT_TRUE(sim.start(error)) << error;
    gAnswer = [](const XString&) { return X_DIALOG_OK; }; // "Yes" to the update, then unit to editor
    // Ends on success or on the error dialog, whichever comes first, so a failed update does not
    // use up the whole minute. Success needs both: the unit names itself current, and the editor
    // is connected to it again after the restart.
    const bool updated = PumpUntil(
        [&] {
            return Shows("Error during Firmware Update:") ||
                   (sim.execute("status").find("identity=current") != XString::npos && app->Link()->isConnected());
        },
        60000);
    qx::linkTiming() = saved;
    // Shows that the update was offered, so a unit that was current from the beginning could not
    // pass this test.
    EXPECT_TRUE(Shows("New Firmware Available"));
    for (const auto& shown : gShown)
        EXPECT_NE(shown.title, "Error during Firmware Update:") << shown.text;
    EXPECT_TRUE(updated) << sim.execute("status");
    sim.stop();
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
}

TEST_F(EditorAppTest, EqFlatIsOneUndoStepNamedAfterTheWholeAction)
{
    XUndoHistory* history = XUndoHistory::Get();
    ASSERT_NE(history, nullptr);
    // The undo command's label carries the name of the next step, which is how the name is checked
    // here.
    XCommand* undo = app->Commands().FindCommand("undo");
    ASSERT_NE(undo, nullptr);
    struct Case
    {
        const char* command;
        int key;
        std::vector<const char*> gains;
        const char* stepName;
    };
    const Case cases[] = {
        {"mstrEqWndCmd", juce::KeyPress::F4Key, {"InputA\\Band3Gain", "InputA\\Band5Gain"}, "EQ Flat Input A"},
        {"chEqWndCmd", juce::KeyPress::F8Key, {"Output1\\band2Gain", "Output1\\band4Gain"}, "EQ Flat Output 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        auto* window = dynamic_cast<EqWindow*>(app->Windows().FindByCommand(c.command));
        ASSERT_NE(window, nullptr);
        // The key toggles, so it is pressed just when the window is closed; otherwise it would
        // hide it.
        if (!window->isShowing())
        {
            ASSERT_TRUE(Key(c.key));
        }
        ASSERT_TRUE(PumpUntil([&] { return window->isShowing() && window->FlatButton() != nullptr; }));
        // Two bands get a gain that is not flat, so an undo that restored the first of them alone
        // would be noticed.
        for (const char* gain : c.gains)
            P(gain)->SetValue(4.5, true);
        // Drops the steps of the preparation, so that the flat action is the single thing that can
        // be undone.
        history->Clear();
        gAnswer = [](const XString&) { return X_DIALOG_OK; }; // "Yes"
        ClickOn(*app->Window(), *window->FlatButton());
        ASSERT_TRUE(PumpUntil([&] { return P(c.gains[0])->GetValue() == 0.0 && history->CanUndo(); }));
        Pump(100); // the step closes after the click's gesture
        // The step is named after the action and its channel and not after one of the many values
        // it changed.
        EXPECT_EQ(undo->Label(), XString("Undo ") + c.stepName);
        app->Commands().PostRunCommand("undo");
        ASSERT_TRUE(PumpUntil([&] { return P(c.gains[0])->GetValue() == 4.5; }));
        for (const char* gain : c.gains)
            EXPECT_EQ(P(gain)->GetValue(), 4.5) << gain << ": one undo brings every band back";
        ASSERT_TRUE(Key(c.key)); // hidden again
    }
}

TEST_F(EditorAppTest, TheSynchronisationQuestionShowsItsPicturesAndWarnsOfUnsavedChanges)
{
    // Plugs a unit in, lets the editor connect, takes it away again and returns the connect
    // question as it was shown, or nothing if it did not appear. The checks inside are EXPECTs
    // because the function has a result.
    auto connectQuestion = [](qx::sim::SimServer& sim) -> std::optional<Shown> {
        gShown.clear();
        gAnswer = [](const XString&) { return X_DIALOG_OK; }; // unit to editor
        XString error;
        EXPECT_TRUE(sim.start(error)) << error;
        EXPECT_TRUE(PumpUntil([] { return app->Link() != nullptr && app->Link()->isConnected(); }, 8000));
        sim.stop();
        EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
        for (const auto& s : gShown)
            if (s.title == "Qorvex Connect...")
                return s;
        return std::nullopt;
    };
    qx::sim::SimConfig config;
    config.deviceDir = std::getenv("QX1_DEVICE_DIR");
    config.meterIntervalMs = 0;
    config.displayIntervalMs = 0;
    const XString plain = "A Unit has been connected.\r\n\r\nChoose which direction to synchronize data.";
    // The question ends with its review of the unit's settings against the editor's: as many
    // values named as "Details..." lists differences, and nothing after it.
    auto expectReviewAfter = [](const XString& text, const XString& before) {
        // Takes the text apart from the front: the expected beginning, the fixed sentence, then
        // the number of differences. That number must be the count of lines in the details: with
        // 12 lines the text has to go on with "12 values differ: ".
        ASSERT_EQ(text.substr(0, before.size()), before) << text;
        const XString review = text.substr(before.size());
        const XString head = "\r\n\r\nBetween the unit's settings and the editor's, ";
        ASSERT_EQ(review.substr(0, head.size()), head) << text;
        const XString& details = app->Snapshots().ReviewDetails();
        const auto count = std::count(details.begin(), details.end(), '\n');
        // More than one, since the text for a single difference is worded in the singular and
        // would not match.
        ASSERT_GT(count, 1) << details;
        const XString summary = std::to_string(count) + " values differ: ";
        EXPECT_EQ(review.substr(head.size(), summary.size()), summary) << text;
        // After the summary there is no further line, and so no second warning either.
        EXPECT_EQ(review.find("\r\n", head.size()), XString::npos) << text;
        EXPECT_EQ(review.find(DeviceLink::kUnsavedChangesWarning), XString::npos) << text;
    };

    // Saved (no changes): the question as it always was, then the review; its direction
    // buttons are pictures.
    app->PresetDocument()->MarkModified(false);
    {
        qx::sim::SimServer sim(config);
        const auto shown = connectQuestion(sim);
        ASSERT_TRUE(shown.has_value());
        expectReviewAfter(shown->text, plain);
        EXPECT_EQ(shown->yesButton, "") << "no label over the unit-to-editor picture";
        EXPECT_EQ(shown->noButton, "") << "no label over the editor-to-unit picture";
    }
    // Unsaved changes made offline: the question says what "Unit to editor" does to them.
    app->PresetDocument()->MarkModified(false);
    // This edit is made with no unit connected and not saved, which is what brings the warning;
    // the block above has already taken its unit away.
    P("Output2\\outputGain")->SetValue(-11.0, true);
    ASSERT_TRUE(app->PresetDocument()->IsModified());
    {
        qx::sim::SimServer sim(config);
        const auto shown = connectQuestion(sim);
        ASSERT_TRUE(shown.has_value());
        expectReviewAfter(shown->text, plain + "\r\n\r\n" + DeviceLink::kUnsavedChangesWarning);
    }
}

// Snapshots in the running editor: offline edits sent with "Editor to unit" keep what the unit
// held (read from the unit first, the editor's own settings kept), and a file opened while
// connected keeps the editor's copy of the unit's settings.
TEST_F(EditorAppTest, BulkWritesToTheUnitKeepWhatItHeldAsSnapshots)
{
    // Earlier tests have connected units and may have left snapshots. The counts further down are
    // exact, so the folder starts empty.
    juce::File(qx::SnapshotStore::DefaultFolder()).deleteRecursively();
    // The free configuration, no output linked to another (an earlier synchronisation may have
    // brought the unit's, which links Output 2 with Output 5): one gain edited is one difference.
    P("preset\\CurrentConfig")->SetValue(4.0, true);
    ASSERT_TRUE(PumpUntil([] {
        return P("Output2\\linkedChannel")->GetValue() == 0.0 && P("Output5\\linkedChannel")->GetValue() == 0.0;
    }));
    qx::sim::SimConfig config;
    config.deviceDir = std::getenv("QX1_DEVICE_DIR");
    config.name = "unit0";
    qx::sim::SimServer sim(config);
    XString error;
    ASSERT_TRUE(sim.start(error)) << error;
    // The unit holds -7.5 and the editor -2, so each value seen later tells which side it came
    // from.
    sim.execute("set Output2\\outputGain -7.5");
    XParam* gain = P("Output2\\outputGain");
    gain->SetValue(-2.0, true); // an offline edit
    // No to the connect question means sending the editor's settings to the unit; other dialogs
    // get OK.
    gAnswer = [](const XString& title) { return title == "Qorvex Connect..." ? X_DIALOG_NO : X_DIALOG_OK; };
    ASSERT_TRUE(PumpUntil([] { return app->Link() != nullptr && app->Link()->isConnected(); }, 8000));
    ASSERT_TRUE(PumpUntil([] { return !app->Link()->isSending() && !app->Link()->isConnecting(); }, 8000));
    EXPECT_TRUE(PumpUntil([&] { return SimValue(sim, "Output2\\outputGain") == -2.0; }, 5000));
    EXPECT_EQ(gain->GetValue(), -2.0);
    // The question said what "Editor to unit" would replace.
    const auto question =
        std::find_if(gShown.begin(), gShown.end(), [](const Shown& s) { return s.title == "Qorvex Connect..."; });
    // The iterator is checked before it is used, because the question may not have been shown.
    ASSERT_NE(question, gShown.end());
    EXPECT_TRUE(juce::String(question->text).contains("Between the unit's settings and the editor's, "))
        << question->text;
    EXPECT_TRUE(juce::String(question->text).contains(" values differ: Output ")) << question->text;
    // Its "Details…" lists every difference, unit -> editor.
    EXPECT_NE(std::find(gWithExtraButton.begin(), gWithExtraButton.end(), "Qorvex Connect..."), gWithExtraButton.end());
    EXPECT_NE(app->Snapshots().ReviewDetails().find("Output2\\outputGain  -7.5 -> -2"), XString::npos)
        << app->Snapshots().ReviewDetails();
    // The unit is read back once the send has ended.
    XParam* status = P("QX1\\Status");
    EXPECT_TRUE(
        PumpUntil([&] { return juce::String(status->GetValueText()).contains("Editor to unit - verified"); }, 8000))
        << status->GetValueText();
    // The send has made one snapshot. It must hold -7.5, what the unit had before and not what was
    // sent, so it has to have been read before the first value was written.
    std::vector<qx::SnapshotInfo> list = qx::SnapshotStore().List(true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].cause, "Editor to unit");
    EXPECT_EQ(list[0].unit, "unit0");
    ASSERT_NE(list[0].values, nullptr);
    const qx::PresetValue* held = list[0].values->Find("Output2", qx::OutputId::outputGain);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->value, -7.5);

    juce::File dir = juce::File::createTempFile("qx-app-snapshots");
    dir.createDirectory();
    const XString path = dir.getChildFile("Show.qx1").getFullPathName().toStdString();
    // Writes a file with -11 and then moves on to -5, so that opening it later changes exactly
    // this value.
    gain->SetValue(-11.0, true);
    ASSERT_EQ(app->PresetDocument()->WriteFile(path), X_OK);
    gain->SetValue(-5.0, true);
    // The unit must have the -5 before the file is opened, as this is the value the next snapshot
    // has to contain.
    ASSERT_TRUE(PumpUntil([&] { return SimValue(sim, "Output2\\outputGain") == -5.0; }, 5000));
    qx::app::FileChoosers::SetHook([&](const qx::app::ChooserRequest&, XString& out) {
        out = path;
        return true;
    });
    gAnswer = [](const XString&) { return X_DIALOG_NO; }; // do not save the change
    app->Commands().PostRunCommand("OpenDocumentCmd");
    EXPECT_TRUE(PumpUntil([&] { return SimValue(sim, "Output2\\outputGain") == -11.0; }, 5000));
    list = qx::SnapshotStore().List(true);
    ASSERT_EQ(list.size(), 2u);
    // The newest snapshot stands first, so the one from the connection is now at index 1.
    EXPECT_EQ(list[0].cause, "opening Show.qx1");
    ASSERT_NE(list[0].values, nullptr);
    held = list[0].values->Find("Output2", qx::OutputId::outputGain);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->value, -5.0);
    EXPECT_TRUE(PumpUntil([&] { return juce::String(status->GetValueText()).contains("Show.qx1 - verified"); }, 8000))
        << status->GetValueText();

    // Hardware > Snapshots...: the list names each with how far it differs from the settings
    // now, and Restore sends the chosen one back (keeping what the unit holds first).
    app->Commands().PostRunCommand("SnapshotsCmd");
    qx::app::SnapshotsDialog* dialog = nullptr;
    juce::DialogWindow* window = nullptr;
    // The command has been posted, so the dialog is looked for in the event loop until it is on
    // the screen; its window is kept for the clicks.
    ASSERT_TRUE(PumpUntil([&] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* w = dynamic_cast<juce::DialogWindow*>(juce::Desktop::getInstance().getComponent(i)))
                if (auto* d = dynamic_cast<qx::app::SnapshotsDialog*>(w->getContentComponent()); d != nullptr)
                {
                    dialog = d;
                    window = w;
                }
        return dialog != nullptr && window->isShowing();
    }));
    ASSERT_EQ(dialog->List().getModel()->getNumRows(), 2);
    EXPECT_TRUE(dialog->RowText(0).contains("before opening Show.qx1")) << dialog->RowText(0);
    // The snapshot before opening the file holds -5 and the settings now have -11: one difference,
    // hence the singular.
    EXPECT_TRUE(dialog->RowText(0).contains("1 value differs: Output 2 Gain")) << dialog->RowText(0);
    EXPECT_TRUE(dialog->RowText(1).contains("before Editor to unit")) << dialog->RowText(1);
    // Without a selected row there is nothing to restore, so the button is disabled.
    EXPECT_FALSE(dialog->RestoreButton().isEnabled());
    // Row 1 is the older snapshot, the one with the unit's original -7.5.
    dialog->List().selectRow(1);
    ASSERT_TRUE(dialog->RestoreButton().isEnabled());
    // Should the unit have held another configuration than the one sent, restoring it asks as
    // a recall does: "Yes".
    gAnswer = [](const XString&) { return X_DIALOG_OK; };
    ClickButton(*window, dialog->RestoreButton());
    EXPECT_TRUE(PumpUntil([&] { return SimValue(sim, "Output2\\outputGain") == -7.5; }, 8000));
    EXPECT_TRUE(PumpUntil(
        [&] { return juce::String(status->GetValueText()).contains("restoring the snapshot - verified"); }, 8000))
        << status->GetValueText();
    EXPECT_EQ(gain->GetValue(), -7.5);
    // Restoring is itself a bulk write, so it has kept what it replaced: a third snapshot, newest
    // again, with the -11 from the file.
    list = qx::SnapshotStore().List(true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].cause, "restoring a snapshot");
    held = list[0].values->Find("Output2", qx::OutputId::outputGain);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->value, -11.0);

    qx::app::FileChoosers::SetHook(nullptr);
    sim.stop();
    EXPECT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
    dir.deleteRecursively();
}

// Last: "Yes" ends the editor.
TEST_F(EditorAppTest, ZYesConfirmsTheQuit)
{
    // Saved: the plain quit question (unsaved changes ask to save them instead).
    app->PresetDocument()->MarkModified(false);
    gAnswer = [](const XString&) { return X_DIALOG_OK; };
    // Asks the editor directly and gets its consent to quit as the result. The editor object stays
    // alive, so the test can go on and ask a second time.
    EXPECT_TRUE(app->QuitRequested());
    EXPECT_NE(juce::String(P("QX1\\Status")->GetValueText()).indexOf("quitting Qorvex..."), -1);

    // With unsaved changes, Yes to "Save?" saves them under the document's name, then quits.
    XParamDoc* doc = app->PresetDocument();
    juce::File dir = juce::File::createTempFile("qx-app-quit");
    dir.createDirectory();
    const XString saveTo = dir.getChildFile("Before Quit.qx1").getFullPathName().toStdString();
    // Gives the document a path of its own, so that Yes to the question saves in place and needs
    // no chooser.
    ASSERT_EQ(doc->SaveAs(saveTo), X_OK);
    P("Output3\\outputGain")->SetValue(-8.0, true);
    ASSERT_TRUE(doc->IsModified());
    // The first question must not be taken for the second one, whose title and text are checked
    // next.
    gShown.clear();
    EXPECT_TRUE(app->QuitRequested());
    ASSERT_FALSE(gShown.empty());
    EXPECT_EQ(gShown.back().title, "Save?");
    EXPECT_EQ(gShown.back().text, "Save changes to \"Before Quit.qx1\"?");
    // Clean again and with the new gain in the file: the save took place before the consent to
    // quit was given.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(juce::File(juce::String(saveTo)).loadFileAsString().indexOf("-8"), -1);
    dir.deleteRecursively();
}
} // namespace
