#pragma once
// The "Presets" window: the unit's preset memories.

#include "windows/base/SubWindow.h"

class PresetsWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Presets";
    PresetsWindow();
};
