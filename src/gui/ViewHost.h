#pragma once
// Where views meet the application: the looper views join when attached to a window
// and the handler they hand unhandled messages to. The application sets both at
// start-up; until then views stay detached (messages are delivered at once).

class XLooper;
class XHandler;

namespace qx::gui
{
void SetApplication(XLooper* looper, XHandler* application);
XLooper* ApplicationLooper();
XHandler* ApplicationHandler();
} // namespace qx::gui
