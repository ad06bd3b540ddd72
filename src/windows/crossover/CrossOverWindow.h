#pragma once
// The "Crossover" window: the outputs' crossovers.

#include "windows/base/SubWindow.h"

class CrossOverWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Crossover";
    CrossOverWindow();
};
