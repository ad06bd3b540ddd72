/*
 * Builds the capitalised text from the current shortcut on each call.
 */
#include "runtime/commands/XCommand.h"

#include "runtime/commands/XKeyText.h"

XString XCommand::ShortcutText() const { return XCapitaliseShortcut(shortcut); }
