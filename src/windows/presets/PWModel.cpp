/*
 * Supplies a table's row backgrounds and its two columns of switch cells. Refresh makes the table
 * ask for its cells again, so that they reload from SwitchState; a click travels back through the
 * cell's callback to SwitchToggled in the derived model.
 */
#include "windows/presets/PWModel.h"

#include "windows/frontpanel/FPModel.h"
#include "windows/frontpanel/ListBoxButtonComponent.h"

void PWModel::Refresh()
{
    if (table == nullptr)
        return;
    table->updateContent();
    table->repaint();
}

void PWModel::paintRowBackground(juce::Graphics& g, int, int width, int height, bool selected)
{
    qx::fp::PaintRowBackground(g, width, height, selected);
}

juce::Component* PWModel::refreshComponentForCell(int row, int column, bool, juce::Component* existing)
{
    // The table gives up the component it passes in, so one that isn't returned must be deleted
    // here.
    if (column != kVisibleColumn && column != kLockedColumn)
    {
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<ListBoxButtonComponent*>(existing);
    if (cell == nullptr || cell->Column() != column)
    {
        delete existing;
        cell = new ListBoxButtonComponent(
            column == kVisibleColumn ? "FrontPanelAccess\\Visible.png" : "FrontPanelAccess\\Lock.png",
            "FrontPanelAccess\\Blank.png", column, [this](int r, int c, bool v) { SwitchToggled(r, c, v); });
    }
    cell->SetRow(row);
    // The range test comes first, so SwitchState isn't asked about a row past the end; such a cell
    // shows as off.
    cell->SetState(row >= 0 && row < getNumRows() && SwitchState(row, column));
    return cell;
}
