#include "windows/overview/SystemOverviewWindow.h"

SystemOverviewWindow::SystemOverviewWindow() : SubWindow(kTitle, "systemOverviewBg.png") {}
