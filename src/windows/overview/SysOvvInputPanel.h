#pragma once
// The input level block of the system overview: the input's name and its level as a meter
// stick. Opens the configuration window.

#include "windows/overview/OverviewBlock.h"

class SysOvvInputPanel : public OverviewBlock
{
public:
    explicit SysOvvInputPanel(int input);
};
