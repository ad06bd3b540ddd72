#pragma once
// The output EQ block of the system overview: the output's five bands as a small graph in the
// output's colour. Opens the output EQ window on this output.

#include "windows/overview/OverviewBlock.h"

class OverviewParams;
class XEQView;

class SysOvvChEqPanel : public OverviewBlock
{
public:
    SysOvvChEqPanel(int output, OverviewParams& params);
    XEQView* Graph() const { return graph; }
    void ApplyColour() override;

private:
    XEQView* graph = nullptr;
};
