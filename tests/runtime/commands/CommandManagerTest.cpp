#include "runtime/XHandler.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/commands/BuiltinCommands.h"
#include "runtime/commands/XCommandManager.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the application: a detached handler gets posted messages at once.
struct Application : XHandler
{
    // Holds the code of each message in order of arrival, so a test can also see that nothing
    // further was posted.
    XList<uint32_t> codes;
    // Grows only for X_RUN_COMMAND, so back() stays the last command asked for even after other
    // messages.
    XList<XString> commandNames;
    void MessageReceived(XMessage* message) override
    {
        codes.push_back(message->what);
        if (message->what == X_RUN_COMMAND)
            commandNames.push_back(message->FindString("commandname"));
    }
};

// Records its runs instead of doing work. Instances live on the test's stack and are registered by
// address, so the manager must not delete them.
struct CountingCommand : XCommand
{
    explicit CountingCommand(const char* name, bool enabled = true) : XCommand(name), enabled(enabled) {}
    void Execute(XMessage* message) override
    {
        ++runs;
        lastView = message->FindPointer("pView");
    }
    bool IsEnabled(XMessage*) override { return enabled; }
    bool enabled;
    int runs = 0;
    // The view found in the message of the last run, which shows whether RunCommand kept the
    // message's own view or supplied its caller's.
    void* lastView = nullptr;
};

class Commands : public ::testing::Test
{
protected:
    void SetUp() override { manager.SetApplication(&app); }

    // Declared before manager, so it is built first and destroyed last, and the manager's pointer
    // to it stays valid for the manager's whole life.
    Application app;
    XCommandManager manager;
};

// The first manager to claim the slot keeps it: building second while the fixture's manager exists
// does not displace that one.
TEST_F(Commands, FirstManagerIsTheProcessWideOne)
{
    EXPECT_EQ(XCommandManager::Get(), &manager);
    XCommandManager second;
    EXPECT_EQ(XCommandManager::Get(), &manager);
}

// One shortcut gives two texts: the stored lower-case form with spaces around each plus, and the
// capitalised form that ShortcutText returns. Commands and contexts are both looked up without
// case, so "file" finds the context registered as "File".
TEST_F(Commands, RegisterSetsContextShortcutAndFindsWithoutCase)
{
    CountingCommand save("SaveDocumentAsCmd");
    ASSERT_EQ(manager.Register(&save, "File", "Ctrl+Shift+S"), X_OK);
    EXPECT_EQ(save.context, "File");
    EXPECT_EQ(save.shortcut, "ctrl + shift + s");
    EXPECT_EQ(save.shortcutDisplay, "ctrl + shift + s");
    EXPECT_EQ(save.ShortcutText(), "Ctrl + Shift + S");
    EXPECT_EQ(manager.FindCommand("savedocumentascmd"), &save);
    EXPECT_EQ(manager.FindCommand("SAVEDOCUMENTASCMD"), &save);
    ASSERT_NE(manager.FindContext("file"), nullptr);
    EXPECT_EQ(manager.FindContext("file")->keys.Mappings().size(), 1u);
}

// A refused registration must not change any state. "A" collides with "a" because names ignore
// case, and its Ctrl+M must not stay mapped; the unreadable "Ctrl+Banana" must neither create the
// "Other" context nor set the command's own context.
TEST_F(Commands, RefusedRegistrationsLeaveNothingBehind)
{
    CountingCommand a("a");
    CountingCommand dup("A");
    CountingCommand bad("bad");
    EXPECT_EQ(manager.Register(nullptr, "File", "Ctrl+N"), X_FAILURE);
    ASSERT_EQ(manager.Register(&a, "File", "Ctrl+N"), X_OK);
    EXPECT_EQ(manager.Register(&dup, "File", "Ctrl+M"), X_FAILURE);
    EXPECT_EQ(manager.Register(&bad, "Other", "Ctrl+Banana"), X_FAILURE);
    EXPECT_EQ(manager.FindCommand("bad"), nullptr);
    EXPECT_EQ(manager.FindContext("Other"), nullptr);
    EXPECT_EQ(manager.Commands().size(), 1u);
    EXPECT_TRUE(bad.context.empty());
    EXPECT_FALSE(manager.HandleKey('m', X_KEY_CONTROL));
}

// Two contexts may hold the same shortcut. Global was registered first and wins Ctrl+K until it is
// made inactive; then the search goes on to Windows.
TEST_F(Commands, KeysPostRunCommandThroughTheFirstMatchingActiveContext)
{
    CountingCommand first("first");
    CountingCommand second("second");
    CountingCommand menuOnly("menuOnly");
    ASSERT_EQ(manager.Register(&first, "Global", "Ctrl+K"), X_OK);
    ASSERT_EQ(manager.Register(&second, "Windows", "ctrl+k"), X_OK);
    ASSERT_EQ(manager.Register(&menuOnly, "Windows", ""), X_OK);
    EXPECT_TRUE(menuOnly.shortcut.empty());
    EXPECT_TRUE(menuOnly.ShortcutText().empty());

    EXPECT_TRUE(manager.HandleKey('K', 0x08)); // right control bit, upper-case key code
    EXPECT_FALSE(manager.HandleKey('k', X_KEY_CONTROL | X_KEY_RELEASE));
    EXPECT_FALSE(manager.HandleKey('k', 0));
    // menuOnly was registered without a shortcut, and that must not turn into a mapping that key
    // code 0 matches.
    EXPECT_FALSE(manager.HandleKey(0, 0));
    EXPECT_EQ(app.commandNames, (XList<XString>{"first"}));
    EXPECT_EQ(first.runs, 0); // keys only post; the application runs

    manager.FindContext("Global")->active = false;
    EXPECT_TRUE(manager.HandleKey('k', X_KEY_CONTROL));
    EXPECT_EQ(app.commandNames.back(), "second");
}

// The view passed to RunCommand is a fallback, used only when the message has no "pView": the "ON"
// case sees mainView, while the "on" case brings otherView and keeps it. Disabled, unknown and
// empty names return false.
TEST_F(Commands, RunCommandRunsOnlyKnownEnabledCommandsAndAddsTheView)
{
    CountingCommand on("on");
    CountingCommand off("off", false);
    manager.Register(&on, "Global", "");
    manager.Register(&off, "Global", "");
    int mainView = 0;
    int otherView = 0;

    struct Case
    {
        const char* name;
        void* view; // given in the message, or null
        bool ran;
        void* seen;
    } cases[] = {
        {"ON", nullptr, true, &mainView},     {"on", &otherView, true, &otherView}, {"off", nullptr, false, nullptr},
        {"missing", nullptr, false, nullptr}, {"", nullptr, false, nullptr},
    };
    for (const Case& c : cases)
    {
        // Cleared each round, so that a pointer left by an earlier case cannot satisfy this one.
        on.lastView = nullptr;
        XMessage message(X_RUN_COMMAND);
        message.AddString("commandname", c.name);
        if (c.view)
            message.AddPointer("pView", c.view);
        EXPECT_EQ(manager.RunCommand(&message, &mainView), c.ran) << c.name;
        if (c.ran)
        {
            EXPECT_EQ(on.lastView, c.seen) << c.name;
        }
    }
    EXPECT_EQ(on.runs, 2);
    EXPECT_EQ(off.runs, 0);
}

TEST_F(Commands, BuiltinsAreRegisteredAndUndoStaysDisabledWithoutHistory)
{
    // The returned vector owns the commands while the manager works with plain pointers to them.
    // It must therefore outlive the registrations, and the test unregisters each command before
    // the vector frees it.
    auto builtins = RegisterBuiltinCommands(manager);
    ASSERT_EQ(builtins.size(), 5u);
    struct Expect
    {
        const char* name;
        const char* label;
        const char* shortcut;
        bool enabled;
    } expected[] = {
        {"quit", "Quit", "Ctrl + Q", true},          {"undo", "Undo", "Ctrl + Z", false},
        {"redo", "Redo", "Ctrl + Shift + Z", false}, {"clearhistory", "Clear History", "", false},
        {"topundo", "Top Level", "", false},
    };
    for (const Expect& e : expected)
    {
        XCommand* command = manager.FindCommand(e.name);
        ASSERT_NE(command, nullptr) << e.name;
        EXPECT_EQ(command->Label(), e.label);
        EXPECT_EQ(command->ShortcutText(), e.shortcut);
        EXPECT_EQ(command->Context(), "Global");
        XMessage message(X_RUN_COMMAND);
        EXPECT_EQ(command->IsEnabled(&message), e.enabled) << e.name;
    }
    EXPECT_TRUE(manager.FindCommand("undo")->IsUndoRelated());
    EXPECT_FALSE(manager.FindCommand("quit")->IsUndoRelated());

    // Ctrl+Z posts the command, and the application's run finds it disabled: nothing happens.
    EXPECT_TRUE(manager.HandleKey('z', X_KEY_CONTROL));
    XMessage run(X_RUN_COMMAND);
    run.AddString("commandname", app.commandNames.back());
    EXPECT_FALSE(manager.RunCommand(&run, nullptr));
    // Still just the message posted by the key: the refused run sent nothing to the application.
    EXPECT_EQ(app.codes.size(), 1u);

    // Ctrl+Q: the quit command asks the application to quit.
    EXPECT_TRUE(manager.HandleKey('q', X_KEY_CONTROL));
    XMessage quit(X_RUN_COMMAND);
    quit.AddString("commandname", app.commandNames.back());
    EXPECT_TRUE(manager.RunCommand(&quit, nullptr));
    EXPECT_EQ(app.codes.back(), X_QUIT_APPLICATION);

    for (auto& command : builtins)
        manager.Unregister(command.get());
    EXPECT_EQ(manager.FindCommand("quit"), nullptr);
    EXPECT_FALSE(manager.HandleKey('q', X_KEY_CONTROL));
}

// Do adds one and Undo takes one away, so the value is the number of operations now in effect,
// including those the history has dropped and can no longer undo.
struct Counter : XOperation
{
    explicit Counter(const char* name, int* value) : XOperation(name), value(value) {}
    void Do() override { ++*value; }
    void Undo() override { --*value; }
    int* value;
};

TEST(UndoHistory, InstalledHistoryEnablesTheUndoCommands)
{
    XUndoHistory history(2);
    XUndoHistory::Install(&history);
    UndoLastCommand undo;
    RedoLastCommand redo;
    ClearHistoryCommand clear;
    TopUndoCommand top;
    XMessage message;
    int value = 0;

    EXPECT_FALSE(undo.IsEnabled(&message));
    history.Perform(std::make_unique<Counter>("one", &value));
    history.Perform(std::make_unique<Counter>("two", &value));
    history.Perform(std::make_unique<Counter>("three", &value));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(history.CurrentIndex(), 1); // depth 2: "one" was dropped
    EXPECT_EQ(undo.Label(), "Undo three");
    EXPECT_TRUE(undo.IsEnabled(&message));

    // The value goes from 3 to 2 to 1 and then stays, because "one" has left the history and its
    // effect is permanent.
    undo.Execute(&message);
    undo.Execute(&message);
    undo.Execute(&message); // nothing left
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(undo.IsEnabled(&message));
    EXPECT_EQ(redo.Label(), "Redo two");
    // -1 redoes everything that was undone: "two" and then "three" take the value from 1 back to
    // 3.
    history.Redo(-1);
    EXPECT_EQ(value, 3);

    ASSERT_TRUE(top.IsEnabled(&message));
    top.Execute(&message); // a marker: recorded, changes nothing
    EXPECT_EQ(value, 3);
    EXPECT_EQ(undo.Label(), "Undo topundo");
    history.Undo(1);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(clear.IsEnabled(&message));
    clear.Execute(&message);
    // The index is that of the last applied operation: 1 with two entries, -1 when there is none.
    EXPECT_EQ(history.CurrentIndex(), -1);
    EXPECT_FALSE(clear.IsEnabled(&message));
    // The history is a local, so the process-wide pointer must be reset before it is destroyed.
    // The test of the built-in commands also relies on no history being installed.
    XUndoHistory::Install(nullptr);
}

// Refuses while the string behind why is not empty. It points at the test's own string, so the
// test can switch the refusal on and off after the history has taken ownership of the operation.
struct Refusing : Counter
{
    Refusing(const char* name, int* value, const XString* why) : Counter(name, value), why(why) {}
    XString RefusalReason() const override { return *why; }
    const XString* why;
};

// A state id belongs to a place in the history, not to a moment: coming back to the place after
// "one" gives the same id again.
TEST(UndoHistory, RefusalKeepsBothStacksAndStateIdsNameThePlaceInTheHistory)
{
    XUndoHistory history(2);
    std::vector<XUndoHistory::Event> heard;
    history.SetListener([&](const XUndoHistory::Event& e) { heard.push_back(e); });
    int value = 0;
    XString why;
    const uint64_t empty = history.StateId();
    history.Perform(std::make_unique<Refusing>("one", &value, &why));
    const uint64_t afterOne = history.StateId();
    EXPECT_NE(afterOne, empty);
    history.Perform(std::make_unique<Counter>("two", &value));

    why = "locked";
    history.Undo(2); // "two" goes, "one" refuses and stays
    // Steps taken before the refusal are kept and not rolled back, so the value went from 2 to 1
    // and each stack holds one entry.
    EXPECT_EQ(value, 1);
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.RedoCount(), 1u);
    EXPECT_EQ(history.StateId(), afterOne);
    ASSERT_EQ(heard.back().kind, XUndoHistory::Event::Kind::Refused);
    EXPECT_EQ(heard.back().name, "one");
    EXPECT_EQ(heard.back().reason, "locked");

    // The preparation may refuse any undo or redo.
    history.SetPreparation([] { return XString("busy"); });
    // The preparation returns a non-empty text, which stops the redo before Do is called. The redo
    // flag of the event tells the direction that was refused.
    history.Redo(1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(heard.back().reason, "busy");
    EXPECT_TRUE(heard.back().redo);
    history.SetPreparation(nullptr);
    history.Redo(1);
    EXPECT_EQ(value, 2);

    // Beyond the depth the oldest goes: undoing all that is left no longer reaches the start.
    history.Perform(std::make_unique<Counter>("three", &value));
    why.clear();
    // Asking for five steps undoes the two that are left, "three" and "two". The earliest place
    // still reachable is the one after "one", so the id is afterOne and not empty.
    history.Undo(5);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_NE(history.StateId(), empty);
    EXPECT_EQ(history.StateId(), afterOne);
    history.Clear();
    // Clearing gives a new id although no operation was undone or redone, so an id saved earlier
    // no longer matches.
    EXPECT_NE(history.StateId(), afterOne);
    EXPECT_EQ(heard.back().kind, XUndoHistory::Event::Kind::Cleared);
}

} // namespace
