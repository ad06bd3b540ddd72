#pragma once
// The "Front Panel Access" window: what the unit's own front panel may show and change.

#include "windows/base/SubWindow.h"

class FrontPanelWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Front Panel Access";
    FrontPanelWindow();
};
