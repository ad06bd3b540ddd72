#pragma once
// A user action reachable by menu, toolbar or key, registered by name with the command manager.
// Commands run on the GUI thread, always through an X_RUN_COMMAND message to the application.

#include "runtime/XTypes.h"

class XMessage;

class XCommand
{
public:
    explicit XCommand(const XString& commandName) : name(commandName) {}
    virtual ~XCommand() = default;
    XCommand(const XCommand&) = delete;
    XCommand& operator=(const XCommand&) = delete;

    virtual void Execute(XMessage* message) = 0;
    /** Text shown in menus; the name by default. */
    virtual XString Label() const { return name; }
    virtual XString Context() const { return context; }
    /** The application's menu path under "MainMenu" for Label. */
    virtual XString MenuPath() const { return "MainMenu\\" + Label(); }
    virtual bool IsUndoRelated() const { return false; }
    virtual bool IsEnabled(XMessage* message)
    {
        (void)message;
        return true;
    }
    virtual bool IsChecked() const { return false; }
    virtual void Hook(void* argument) { (void)argument; }
    /** The shortcut with every word capitalised ("Ctrl + Shift + S"); empty without one. */
    virtual XString ShortcutText() const;
    virtual XString Description() const { return XString(); }

    XString name;
    XString shortcut; // the formatted key text, empty without a shortcut
    XString context;
    XString shortcutDisplay;
};
