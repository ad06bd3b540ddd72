#include "windows/delay/ChannelDelayWindow.h"

ChannelDelayWindow::ChannelDelayWindow() : SubWindow(kTitle, "OutputDelay\\OutputDelayBg.png") {}
