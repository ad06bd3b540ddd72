#include "windows/crossover/CrossOverWindow.h"

CrossOverWindow::CrossOverWindow() : SubWindow(kTitle, "xover\\CrossoverBg.png") {}
