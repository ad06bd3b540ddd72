#include "windows/freqresp/FreqResponseWindow.h"

FreqResponseWindow::FreqResponseWindow() : SubWindow(kTitle, "outputFreqRespBg.png") {}
