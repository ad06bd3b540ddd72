#include "windows/presets/PresetsWindow.h"

PresetsWindow::PresetsWindow() : SubWindow(kTitle, "PresetsWindow\\PresetsWindowBg.png") {}
