#include "windows/contact/ContactClosureWindow.h"

ContactClosureWindow::ContactClosureWindow() : SubWindow(kTitle, "RS232Configuration\\RS232ConfiguarionBg.png") {}
