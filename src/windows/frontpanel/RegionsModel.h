#pragma once
// The regions table of the front-panel access window: one row per front-panel region with
// its name, a Visible switch (no parameter hidden) and a Locked switch (every parameter
// locked). A switch click hides/shows or locks/unlocks the whole region; selecting a row
// shows that region's parameters in the parameters table.

#include "windows/frontpanel/FPModel.h"

#include "params/linking/RegionsManager.h"

#include <functional>

class RegionsModel : public FPModel
{
public:
    RegionsModel() = default;

    /** Called after a switch click changed the flags, and on selecting a row (with its index). */
    std::function<void()> onFlagsChanged;
    std::function<void(int region)> onRegionSelected;

    int getNumRows() override;
    void selectedRowsChanged(int lastRowSelected) override;

    void SetCell(int row, int column, bool on) override;
    bool SwitchState(int row, int column) override;
    juce::String CellText(int row, int column) override;

protected:
    /** The region shown in a row (null for none). */
    virtual RegionsManager::Region* RegionOfRow(int row);
};
