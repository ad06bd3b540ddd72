#pragma once
// The "Input Graphic Eq" window: both inputs' graphic equalisers.

#include "windows/base/SubWindow.h"

class MasterGraphicEqWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Input Graphic Eq";
    MasterGraphicEqWindow();
};
