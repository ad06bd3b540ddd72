#pragma once
// The input graphic EQ block of the system overview: the 31 graphic bands as a small graph in
// the input's colour and a lamp lit while the graphic EQ is on. Opens the input graphic EQ
// window on this input.

#include "windows/overview/OverviewBlock.h"

class OverviewParams;
class XButton;
class XEQView;

class SysOvvMstrGEQPanel : public OverviewBlock
{
public:
    SysOvvMstrGEQPanel(int input, OverviewParams& params);
    XEQView* Graph() const { return graph; }
    XButton* OnLamp() const { return lamp; }

private:
    XEQView* graph = nullptr;
    XButton* lamp = nullptr;
};
