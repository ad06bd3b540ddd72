#include "windows/config/ConfigWindow.h"

ConfigWindow::ConfigWindow() : SubWindow(kTitle, "Configuration\\configbg.png") {}
