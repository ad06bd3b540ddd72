#pragma once
// The input parametric EQ block of the system overview: the input's ten bands as a small
// graph in the input's colour. Opens the input parametric EQ window on this input.

#include "windows/overview/OverviewBlock.h"

class OverviewParams;
class XEQView;

class SysOvvMstrPEQPanel : public OverviewBlock
{
public:
    SysOvvMstrPEQPanel(int input, OverviewParams& params);
    XEQView* Graph() const { return graph; }

private:
    XEQView* graph = nullptr;
};
