#pragma once
// The "Output Delay" window: the output delays.

#include "windows/base/SubWindow.h"

class ChannelDelayWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Output Delay";
    ChannelDelayWindow();
};
