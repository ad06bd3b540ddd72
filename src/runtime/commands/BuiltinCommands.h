#pragma once
// The commands every application of the framework registers: quit, undo, redo, clear history
// and the top-level undo marker. Without an installed undo history the last four stay disabled.

#include "runtime/commands/XCommand.h"
#include "runtime/commands/XUndoHistory.h"

#include <memory>

class XCommandManager;

/** Posts X_QUIT_APPLICATION to the application (which asks for confirmation). */
class QuitCommand : public XCommand
{
public:
    QuitCommand() : XCommand("quit") {}
    void Execute(XMessage* message) override;
    XString Label() const override { return "Quit"; }
};

class UndoLastCommand : public XCommand
{
public:
    UndoLastCommand() : XCommand("undo") {}
    void Execute(XMessage* message) override;
    XString Label() const override;
    bool IsUndoRelated() const override { return true; }
    bool IsEnabled(XMessage* message) override;
};

class RedoLastCommand : public XCommand
{
public:
    RedoLastCommand() : XCommand("redo") {}
    void Execute(XMessage* message) override;
    XString Label() const override;
    bool IsUndoRelated() const override { return true; }
    bool IsEnabled(XMessage* message) override;
};

class ClearHistoryCommand : public XCommand
{
public:
    ClearHistoryCommand() : XCommand("clearhistory") {}
    void Execute(XMessage* message) override;
    XString Label() const override { return "Clear History"; }
    bool IsEnabled(XMessage* message) override;
};

/** A command whose every run is recorded as an operation of its own class in the undo history. */
class UndoableCommand : public XCommand, public XOperation
{
public:
    explicit UndoableCommand(const XString& commandName);
    /** With a history installed: a fresh operation of the same class gets the message and runs;
        it is recorded unless it reports that nothing is to be recorded. */
    void Execute(XMessage* message) override;
    bool IsEnabled(XMessage* message) override;

protected:
    /** A fresh operation of the concrete class. */
    virtual std::unique_ptr<UndoableCommand> CreateOperation() const = 0;
    /** Runs once with the triggering message; false when nothing is to be recorded. */
    virtual bool Run(XMessage* message) = 0;
};

/** Marks a point in the undo history; doing, undoing and redoing it change nothing. */
class TopUndoCommand : public UndoableCommand
{
public:
    TopUndoCommand() : UndoableCommand("topundo") {}
    XString Label() const override { return "Top Level"; }

protected:
    std::unique_ptr<UndoableCommand> CreateOperation() const override;
    bool Run(XMessage*) override { return true; }
};

/** Creates and registers the built-in commands in the context "Global" ("Ctrl+Q" quit,
    "Ctrl+Z" undo, "Ctrl+Shift+Z" redo, no key for clear history and top level). The caller
    owns them and must keep them while the manager lives. */
XList<std::unique_ptr<XCommand>> RegisterBuiltinCommands(XCommandManager& manager);
