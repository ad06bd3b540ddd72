#include "windows/inputpeq/InputPEQWindow.h"

InputPEQWindow::InputPEQWindow() : SubWindow(kTitle, "InputParametricEq\\InputParametricEqBg.png") {}
