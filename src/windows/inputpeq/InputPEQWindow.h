#pragma once
// The "Input Parametric Eq" window: both inputs' parametric equalisers.

#include "windows/base/SubWindow.h"

class InputPEQWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Input Parametric Eq";
    InputPEQWindow();
};
