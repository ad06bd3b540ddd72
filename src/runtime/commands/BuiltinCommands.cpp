/*
 * Connects the standard commands to the application and the undo history, both looked up anew on
 * each call, so a missing one makes the command do nothing. Undoable commands work as templates:
 * the registered object creates a fresh operation, runs it with the message and hands it to the
 * history. Registration gives the manager plain pointers while the returned list keeps ownership.
 */
#include "runtime/commands/BuiltinCommands.h"

#include "runtime/XHandler.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/commands/XCommandManager.h"

void QuitCommand::Execute(XMessage*)
{
    if (XCommandManager* manager = XCommandManager::Get())
        if (XHandler* application = manager->Application())
            application->PostMessage(X_QUIT_APPLICATION);
}

void UndoLastCommand::Execute(XMessage*)
{
    if (XUndoHistory* history = XUndoHistory::Get())
        history->Undo(1);
}

XString UndoLastCommand::Label() const
{
    XUndoHistory* history = XUndoHistory::Get();
    const XString next = history != nullptr ? history->NextUndoName() : XString();
    // An empty name, also used when no history is installed, gives the bare word; a next name of
    // "Paste" gives "Undo Paste".
    return next.empty() ? XString("Undo") : "Undo " + next;
}

bool UndoLastCommand::IsEnabled(XMessage*)
{
    XUndoHistory* history = XUndoHistory::Get();
    return history != nullptr && history->CanUndo();
}

void RedoLastCommand::Execute(XMessage*)
{
    if (XUndoHistory* history = XUndoHistory::Get())
        history->Redo(1);
}

XString RedoLastCommand::Label() const
{
    XUndoHistory* history = XUndoHistory::Get();
    const XString next = history != nullptr ? history->NextRedoName() : XString();
    return next.empty() ? XString("Redo") : "Redo " + next;
}

bool RedoLastCommand::IsEnabled(XMessage*)
{
    XUndoHistory* history = XUndoHistory::Get();
    return history != nullptr && history->CanRedo();
}

void ClearHistoryCommand::Execute(XMessage*)
{
    if (XUndoHistory* history = XUndoHistory::Get())
        history->Clear();
}

bool ClearHistoryCommand::IsEnabled(XMessage*)
{
    XUndoHistory* history = XUndoHistory::Get();
    // Either direction is enough: after everything has been undone, the redo side can still hold
    // entries to clear.
    return history != nullptr && (history->CanUndo() || history->CanRedo());
}

UndoableCommand::UndoableCommand(const XString& commandName)
    : XCommand(commandName), XOperation(commandName, kUndoableCommandType)
{
}

bool UndoableCommand::IsEnabled(XMessage*) { return XUndoHistory::Get() != nullptr; }

void UndoableCommand::Execute(XMessage* message)
{
    XUndoHistory* history = XUndoHistory::Get();
    // IsEnabled is virtual, so a derived class can add its own conditions, and they hold even when
    // Execute is called directly.
    if (history == nullptr || !IsEnabled(message))
        return;
    // The history takes ownership of what it records, so it must get a separate object and not the
    // registered command, which belongs to the caller's list.
    std::unique_ptr<UndoableCommand> operation = CreateOperation();
    // Run comes before recording; when it returns false the operation is destroyed here and the
    // history stays as it was.
    if (!operation || !operation->Run(message))
        return;
    history->Perform(std::move(operation));
}

std::unique_ptr<UndoableCommand> TopUndoCommand::CreateOperation() const { return std::make_unique<TopUndoCommand>(); }

XList<std::unique_ptr<XCommand>> RegisterBuiltinCommands(XCommandManager& manager)
{
    XList<std::unique_ptr<XCommand>> commands;
    auto add = [&](std::unique_ptr<XCommand> command, const char* key) {
        // The manager keeps this raw pointer. It stays valid after the move below, since moving a
        // unique_ptr does not move the command itself.
        manager.Register(command.get(), "Global", key);
        commands.push_back(std::move(command));
    };
    add(std::make_unique<QuitCommand>(), "Ctrl+Q");
    add(std::make_unique<UndoLastCommand>(), "Ctrl+Z");
    add(std::make_unique<RedoLastCommand>(), "Ctrl+Shift+Z");
    add(std::make_unique<ClearHistoryCommand>(), "");
    add(std::make_unique<TopUndoCommand>(), "");
    return commands;
}
