#pragma once
// Base of the presets table's model: row backgrounds in the list colours and the switch cells
// of the columns Visible (1) and Locked (2), whose clicks come back through SwitchToggled.

#include <juce_gui_basics/juce_gui_basics.h>

class PWModel : public juce::TableListBoxModel
{
public:
    enum Column : int
    {
        kVisibleColumn = 1,
        kLockedColumn = 2,
        kLocationColumn = 3,
        kNameColumn = 4,
        kConfigColumn = 5,
    };

    void SetTable(juce::TableListBox* list) { table = list; }
    juce::TableListBox* Table() const { return table; }
    /** Refreshes the rows and switch cells and repaints the table. */
    void Refresh();

    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int column, bool selected, juce::Component* existing) override;

    /** A click on a switch cell of a row. */
    virtual void SwitchToggled(int row, int column, bool on) = 0;
    /** The shown state of a switch cell. */
    virtual bool SwitchState(int row, int column) = 0;

private:
    juce::TableListBox* table = nullptr;
};
