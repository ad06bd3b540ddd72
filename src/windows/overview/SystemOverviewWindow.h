#pragma once
// The "System Overview" window: the whole signal chain as a grid of blocks.

#include "windows/base/SubWindow.h"

class SystemOverviewWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "System Overview";
    SystemOverviewWindow();
};
