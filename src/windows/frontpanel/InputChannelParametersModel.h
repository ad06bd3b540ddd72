#pragma once
// The parameter rows of an input linking window: input A's parameters of the window's region
// (the region lists input A's first, then input B's), each with a Link switch that copies
// that one parameter between the inputs.

#include "windows/frontpanel/ParametersModel.h"

class InputChannelParametersModel : public ParametersModel
{
public:
    explicit InputChannelParametersModel(int regionIndex) { SetRegion(regionIndex); }

    int getNumRows() override;
    void SetCell(int row, int column, bool on) override;
    bool SwitchState(int row, int column) override;
    juce::String CellText(int row, int column) override;
};
