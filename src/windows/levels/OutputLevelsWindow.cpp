#include "windows/levels/OutputLevelsWindow.h"

OutputLevelsWindow::OutputLevelsWindow() : SubWindow(kTitle, "outputLevelsbg.png") {}
