/*
 * Gives the flag tables their common look and serves their cells. Text cells are painted from
 * CellText, while switch columns get child components that take their state from SwitchState and
 * report clicks to SetCell. Cell columns count from 0 but the table's column ids from 1, so each
 * entry point converts before it compares.
 */
#include "windows/frontpanel/FPModel.h"

#include "gui/XFont.h"
#include "gui/controls/ControlSupport.h"
#include "windows/base/SkinImages.h"
#include "windows/frontpanel/FlagTableLook.h"
#include "windows/frontpanel/ListBoxButtonComponent.h"

namespace qx::fp {
namespace {
juce::Font ListFont()
{
    if (XFont* f = qx::win::Font("listText"))
        return f->Font();
    return juce::Font(13.0f);
}
} // namespace

void StyleTable(juce::TableListBox& table, int headerHeight)
{
    table.setColour(juce::ListBox::backgroundColourId, qx::gui::KeyColour("listBack", juce::Colour(34, 35, 38)));
    table.setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    table.setOutlineThickness(0);
    table.setRowHeight(kRowHeight);
    table.setHeaderHeight(headerHeight);
    // Without stretching, the columns keep the widths they are given, and the disabled popup menu
    // keeps the user from hiding one.
    table.getHeader().setStretchToFitActive(false);
    table.getHeader().setPopupMenuActive(false);
    auto& header = table.getHeader();
    // The header stores just a pointer to the look, which therefore has to outlive it; the shared
    // instance is never destroyed.
    header.setLookAndFeel(&FlagTableLook::Get());
    header.setColour(juce::TableHeaderComponent::backgroundColourId,
                     qx::gui::KeyColour("listHeaderBack", juce::Colour(46, 47, 51)));
    header.setColour(juce::TableHeaderComponent::textColourId,
                     qx::gui::KeyColour("listHeaderText", juce::Colour(204, 204, 208)));
    header.setColour(juce::TableHeaderComponent::outlineColourId, juce::Colours::black.withAlpha(0.4f));
    header.setColour(juce::TableHeaderComponent::highlightColourId, juce::Colours::transparentBlack);
}

void AddFixedColumn(juce::TableListBox& table, const char* title, int id, int width, int minimum, int maximum)
{
    // The library's column ids must not be 0: a table column id is the cell column + 1.
    table.getHeader().addColumn(title, id + 1, width, minimum, maximum,
                                juce::TableHeaderComponent::notResizable | juce::TableHeaderComponent::visible);
}

void AddColumn(juce::TableListBox& table, const char* title, int id, int width, int minimum)
{
    // A maximum of -1 means no upper limit. The default flags also let the user drag the column
    // elsewhere, so cells must be told apart by id and not by position.
    table.getHeader().addColumn(title, id + 1, width, minimum, -1, juce::TableHeaderComponent::defaultFlags);
}

void PaintCellText(juce::Graphics& g, const juce::String& text, int width, int height, bool selected)
{
    g.setColour(selected ? qx::gui::KeyColour("listRowTextSelected", juce::Colours::white)
                         : qx::gui::KeyColour("listRowText", juce::Colour(220, 220, 224)));
    g.setFont(ListFont());
    g.drawText(text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void PaintRowBackground(juce::Graphics& g, int width, int height, bool selected)
{
    g.setColour(selected ? qx::gui::KeyColour("listRowSelected", juce::Colour(30, 92, 110))
                         : qx::gui::KeyColour("listRowBack", juce::Colour(40, 41, 44)));
    g.fillRect(0, 0, width, height);
    // A hairline between rows keeps long lists readable.
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    g.fillRect(0, height - 1, width, 1);
}
} // namespace qx::fp

void FPModel::Refresh()
{
    if (table == nullptr)
        return;
    // Updating the content refreshes the switch components, but the texts are painted directly and
    // need the repaint as well.
    table->updateContent();
    table->repaint();
}

void FPModel::paintRowBackground(juce::Graphics& g, int, int width, int height, bool selected)
{
    qx::fp::PaintRowBackground(g, width, height, selected);
}

void FPModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    const int column = columnId - 1;
    // The row is checked against the current count, because the table can paint rows that the
    // model has just lost.
    if (IsSwitchColumn(column) || row < 0 || row >= getNumRows())
        return;
    qx::fp::PaintCellText(g, CellText(row, column), width, height, selected);
}

bool FPModel::IsSwitchColumn(int column) const
{
    return column == qx::fp::kVisibleColumn || column == qx::fp::kLockedColumn || column == qx::fp::kLinkColumn;
}

juce::Component* FPModel::refreshComponentForCell(int row, int columnId, bool, juce::Component* existing)
{
    const int column = columnId - 1;
    if (!IsSwitchColumn(column))
    {
        // The table hands over ownership of the existing component: it must be either returned or
        // deleted here. Deleting null is harmless.
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<ListBoxButtonComponent*>(existing);
    // A cell's pictures and column are fixed when it is made, so one from another column is
    // replaced rather than adapted.
    if (cell == nullptr || cell->Column() != column)
    {
        delete existing;
        const char* on = column == qx::fp::kVisibleColumn  ? "FrontPanelAccess\\Visible.png"
                         : column == qx::fp::kLockedColumn ? "FrontPanelAccess\\Lock.png"
                                                           : "FrontPanelAccess\\Link.png";
        // The callback holds a plain pointer to this model, so the model must outlive the cells or
        // be detached from the table first.
        cell = new ListBoxButtonComponent(on, "FrontPanelAccess\\Blank.png", column,
                                          [this](int r, int c, bool v) { SetCell(r, c, v); });
    }
    // Row and state are set on every call, since the table reuses a cell for other rows while
    // scrolling. A row out of range shows as off.
    cell->SetRow(row);
    cell->SetState(row >= 0 && row < getNumRows() && SwitchState(row, column));
    return cell;
}
