#pragma once
// The "Input Delay" window: the input delays.

#include "windows/base/SubWindow.h"

class InputDelayWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Input Delay";
    InputDelayWindow();
};
