#pragma once
// Where views meet the application: the looper views join when attached to a window
// and the handler they hand unhandled messages to. The application sets both at
// start-up; until then views stay detached (messages are delivered at once). Views tell
// the user short notes (a typed text that could not be entered) through the status line
// the application names.

#include "runtime/XTypes.h"

#include <functional>

class XLooper;
class XHandler;

namespace qx::gui {
void SetApplication(XLooper* looper, XHandler* application);
XLooper* ApplicationLooper();
XHandler* ApplicationHandler();

/** Where ShowStatus sends its text (null: nowhere). GUI thread. */
void SetStatusLine(std::function<void(const XString&)> show);
void ShowStatus(const XString& text);
} // namespace qx::gui
