#pragma once
// The output response block of the system overview: the whole chain that feeds the output as
// one small graph in the output's colour: the parametric and graphic bands of the input (or
// inputs) it is routed from, its crossover and its own EQ, shifted by its gain and off while it
// is muted. A change of the routing, or of the bypass of a whole section (an input's parametric
// or graphic EQ, the output's EQ), binds the graph again. Opens the frequency response window.

#include "windows/overview/OverviewBlock.h"

class OverviewParams;
class XEQView;

class SysOvvOutputPanel : public OverviewBlock
{
public:
    /** Bands: per input its 10 parametric and 31 graphic bands, then 2 crossover and 5 EQ bands. */
    static constexpr int kInputBands = 41;
    static constexpr int kBands = 2 * kInputBands + 2 + 5;

    SysOvvOutputPanel(int output, OverviewParams& params);
    XEQView* Graph() const { return graph; }
    void ApplyColour() override;

protected:
    void Refresh() override;

private:
    /** Binds the bands of input c (0..1), or leaves them unbound (flat). */
    void BindInput(int input, bool routed);
    /** A band's on switch, or the constant "off" while its section is bypassed. */
    XParam* OnSwitch(XParam* bandBypass, XParam* sectionBypass) const;

    OverviewParams& params;
    XParam* source = nullptr;
    XParam* eqBypass = nullptr;
    XEQView* graph = nullptr;
};
