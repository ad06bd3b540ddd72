#pragma once
// The "Limiters and Levels" window: gains, meters and limiters of the outputs.

#include "windows/base/SubWindow.h"

class OutputLevelsWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Limiters and Levels";
    OutputLevelsWindow();
};
