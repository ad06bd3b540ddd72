#pragma once
// The parameters table of the front-panel access window: one row per parameter of the
// selected region, with its channel, name and value and its own Visible and Locked switches.
// A click changes that parameter's bit and gives its linked counterpart the same flags.

#include "windows/frontpanel/FPModel.h"

#include "params/linking/RegionsManager.h"

#include <functional>

class XParam;

class ParametersModel : public FPModel
{
public:
    ParametersModel() = default;

    /** The region whose parameters are listed (-1: none). */
    void SetRegion(int index) { regionIndex = index; }
    int RegionIndex() const { return regionIndex; }
    RegionsManager::Region* Region() const;

    /** Called after a click changed flags (both tables repaint). */
    std::function<void()> onFlagsChanged;

    /** The parameter shown in a row, or null. */
    virtual XParam* ParamOfRow(int row) const;

    int getNumRows() override;
    void SetCell(int row, int column, bool on) override;
    bool SwitchState(int row, int column) override;
    juce::String CellText(int row, int column) override;

    /** Gives the linked counterpart of a channel parameter the parameter's flags word: the other
        input while the inputs are linked or the parameter carries the input link bit, the
        linked output while channel linking is on. */
    static void CopyToCounterpart(XParam* param);

private:
    int regionIndex = -1;
};
