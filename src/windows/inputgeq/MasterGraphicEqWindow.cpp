#include "windows/inputgeq/MasterGraphicEqWindow.h"

MasterGraphicEqWindow::MasterGraphicEqWindow() : SubWindow(kTitle, "InputGraphicEq\\InputGraphicEqBg.png") {}
