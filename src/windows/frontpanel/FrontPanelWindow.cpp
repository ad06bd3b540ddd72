#include "windows/frontpanel/FrontPanelWindow.h"

FrontPanelWindow::FrontPanelWindow() : SubWindow(kTitle, "FrontPanelAccess\\frontPanelAccessBg.png") {}
