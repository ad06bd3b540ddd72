#pragma once
// Base of the flag tables' models: row backgrounds in the list colours, cell texts in the
// list font, and the switch cells of the columns visible (0), locked (1) and link (5), whose
// clicks come back through SetCell.

#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::fp {
/** Column ids shared by every flag table. */
enum Column : int
{
    kVisibleColumn = 0,
    kLockedColumn = 1,
    kChannelColumn = 2,
    kNameColumn = 3,
    kValueColumn = 4,
    kLinkColumn = 5,
};
constexpr int kRowHeight = 25;

/** The shared look of a flag table: list colours, row height and a header in the list font. */
void StyleTable(juce::TableListBox& table, int headerHeight);
/** A column with a fixed width (the switch columns). */
void AddFixedColumn(juce::TableListBox& table, const char* title, int id, int width, int minimum, int maximum);
/** A column that may be resized down to `minimum`. */
void AddColumn(juce::TableListBox& table, const char* title, int id, int width, int minimum);
/** A cell text in the list font and colours, inset 2 pixels, one line, shortened with "...". */
void PaintCellText(juce::Graphics& g, const juce::String& text, int width, int height, bool selected);
/** A row background: "listRowSelected" for the selected row, else "listRowBack". */
void PaintRowBackground(juce::Graphics& g, int width, int height, bool selected);
} // namespace qx::fp

class FPModel : public juce::TableListBoxModel
{
public:
    FPModel() = default;

    /** The table this model fills (for repaints). */
    void SetTable(juce::TableListBox* list) { table = list; }
    juce::TableListBox* Table() const { return table; }
    /** Refreshes the rows and switch cells and repaints the table. */
    void Refresh();

    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int column, bool selected, juce::Component* existing) override;

    /** A click on a switch cell. */
    virtual void SetCell(int row, int column, bool on) = 0;
    /** The shown state of a switch cell. */
    virtual bool SwitchState(int row, int column) = 0;
    /** The text of a text cell (empty for none). */
    virtual juce::String CellText(int row, int column) = 0;

protected:
    /** Whether the column holds switches in this table. */
    virtual bool IsSwitchColumn(int column) const;

private:
    juce::TableListBox* table = nullptr;
};
