#pragma once
// The "Frequency Response" window: each output's whole response.

#include "windows/base/SubWindow.h"

class FreqResponseWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Frequency Response";
    FreqResponseWindow();
};
