#pragma once
// The "Output Parametric Eq" window: the outputs' five-band equalisers.

#include "windows/base/SubWindow.h"

class ChannelEqWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Output Parametric Eq";
    ChannelEqWindow();
};
