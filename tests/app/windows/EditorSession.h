#pragma once
// The whole editor, started once for the program on a private settings and device folder with a
// simulated unit attached, and the means to use it as a person would: keys and mouse clicks
// delivered through the windows' peers, menus chosen with the keyboard, and the unit's own values
// read over its control channel. Dialogs are answered by a test-set rule and recorded.

#include "gui/dialogs/XDialog.h"
#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class QX1App;
class SubWindow;
class XComboBox;
class XTextEditView;

namespace qx::sim {
class SimServer;
}

namespace editortest {
/** The running editor and unit (set up by the program's environment). */
QX1App& App();
qx::sim::SimServer& Unit();

/** Titles of the dialogs shown since the last ClearDialogs, and the rule that answers them
    (default: OK / Yes). */
const XList<XString>& DialogsShown();
void ClearDialogs();
void AnswerDialogs(std::function<XDialogResult(const XString& title)> rule);
/** A rule that is handed the dialog itself, built (its content loaded) but not shown; it wins
    over the title rule while set (null removes it). */
void AnswerDialogsWith(std::function<XDialogResult(XDialog& dialog)> rule);
/** Dialogs shown on the screen and answered by the user (true), or answered by the rule
    without showing (false, the default). */
void ShowDialogs(bool shown);

/** Runs the editor's event loop until done or the time is up. */
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 4000);
void Pump(int ms);

/** A control command on the unit, and a value of the unit by path. */
XString UnitCommand(const XString& line);
std::optional<double> UnitValue(const XString& path);
/** Waits until the unit holds value at path. */
bool UnitHolds(const XString& path, double value, int timeoutMs = 4000);
/** The link sends edits (it is not reading the unit's values). */
bool UnitIsIdle();

/** A key pressed in the main window (to the component with the keyboard focus). */
void PressKey(const juce::KeyPress& key);
/** A left click in the middle of a component, through its window's peer. */
void ClickOn(juce::Component& c);
/** One notch of the mouse wheel (deltaY > 0: up) over the middle of a component. */
void WheelOn(juce::Component& c, float deltaY);
/** Clicks the field (its text is selected for replacement), types text and presses Return. */
void TypeInto(XTextEditView& field, const juce::String& text);
/** Opens the drop-down's menu with a click and chooses item index with the arrow keys and
    Return (for menus short enough to open below the drop-down); false when no menu opened. */
bool ChooseFromMenu(XComboBox& box, int index);

/** The editor window opened by a command, shown (and built) through its shortcut or command. */
SubWindow* OpenWindow(const char* commandName, const juce::KeyPress& shortcut = {});
/** Writes a picture of the window to the folder named by QX_WINDOW_PICTURES, when set. */
void SavePicture(juce::Component& window, const char* name);
} // namespace editortest
