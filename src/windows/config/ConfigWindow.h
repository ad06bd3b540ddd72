#pragma once
// The "Configuration" window: routing, configuration and programme details.

#include "windows/base/SubWindow.h"

class ConfigWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Configuration";
    ConfigWindow();
};
