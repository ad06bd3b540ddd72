#pragma once
// The crossover block of the system overview: the output's high-pass and low-pass filters as a
// small graph in the output's colour, drawn from the crossover draw parameters. Opens the
// crossover window.

#include "windows/overview/OverviewBlock.h"

class XEQView;

class SysOvvXoverPanel : public OverviewBlock
{
public:
    explicit SysOvvXoverPanel(int output);
    XEQView* Graph() const { return graph; }
    void ApplyColour() override;

private:
    XEQView* graph = nullptr;
};
