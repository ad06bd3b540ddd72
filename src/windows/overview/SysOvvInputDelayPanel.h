#pragma once
// The input delay block of the system overview: the delay time and a lamp lit while the delay
// is on. Opens the input delay window.

#include "windows/overview/OverviewBlock.h"

class XButton;
class XText;

class SysOvvInputDelayPanel : public OverviewBlock
{
public:
    explicit SysOvvInputDelayPanel(int input);
    XText* DelayText() const { return text; }

private:
    XText* text = nullptr;
    XButton* lamp = nullptr;
};
