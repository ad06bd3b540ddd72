#include "windows/outputeq/ChannelEqWindow.h"

ChannelEqWindow::ChannelEqWindow() : SubWindow(kTitle, "ChannelEq\\ChannelEqBg.png") {}
