#include "windows/delay/InputDelayWindow.h"

InputDelayWindow::InputDelayWindow() : SubWindow(kTitle, "InputDelay\\InputDelayBg.png") {}
