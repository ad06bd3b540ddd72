#pragma once
// The five band panels of one output (772 x 159), shown while that output is selected.

#include "gui/XView.h"

class FilterPanel;
class OutputEqParams;
class XParamGroup;

class ChannelPanel : public XView
{
public:
    static constexpr int kBands = 5;
    static constexpr int kWidth = 772;
    static constexpr int kHeight = 159;
    static constexpr int kPanelStep = 154;

    ChannelPanel(int output, XParamGroup& outputGroup, OutputEqParams& local);

    int Output() const { return output; }
    FilterPanel* Panel(int band) const { return band >= 0 && band < kBands ? panels[band] : nullptr; }

private:
    int output;
    FilterPanel* panels[kBands] = {};
};
