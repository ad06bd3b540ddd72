/*
 * Builds one output's row of band panels, which share one parameter group and the window's own
 * parameters.
 */
#include "windows/outputeq/ChannelPanel.h"

#include "windows/outputeq/FilterPanel.h"

ChannelPanel::ChannelPanel(int outputIndex, XParamGroup& group, OutputEqParams& local)
    : XView("ChannelPanel" + std::to_string(outputIndex + 1)), output(outputIndex)
{
    SetTransparent(true);
    setSize(kWidth, kHeight);
    for (int k = 0; k < kBands; ++k)
    {
        panels[k] = new FilterPanel(output, k, group, local);
        // Band 4 spans x 619 to 769, which leaves the same 3 pixels at the right edge.
        panels[k]->setTopLeftPosition(3 + kPanelStep * k, 3);
        AddChildView(panels[k]);
    }
}
