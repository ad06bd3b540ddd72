/*
 * Turns each snapshot into a line of text once, at construction, lets a list box draw those lines
 * and hands the selected snapshot to the restore callback. The rows and the snapshots share one
 * index, fixed for the dialog's life, so the row number the list reports finds the entry in both.
 */
#include "app/SnapshotsDialog.h"

namespace qx::app {

SnapshotsDialog::SnapshotsDialog(std::vector<SnapshotInfo> s, std::shared_ptr<const PresetValues> current,
                                 std::function<bool(const SnapshotInfo&)> restoreFn)
    : snapshots(std::move(s)), restore(std::move(restoreFn))
{
    // The current settings are the "before" side, so a summary describes what restoring that entry
    // would change. It is not refreshed while the dialog is open.
    for (const SnapshotInfo& info : snapshots)
    {
        juce::String summary;
        if (info.damaged)
            summary = "damaged";
        else if (current != nullptr && info.values != nullptr)
            summary = juce::String::fromUTF8(DiffSummary(DiffPresets(*current, *info.values)).c_str());
        rows.push_back(juce::String(info.time) + "   before " + juce::String::fromUTF8(info.cause.c_str()) + "   " +
                       juce::String::fromUTF8(info.unit.c_str()) + (summary.isEmpty() ? "" : "   " + summary));
    }
    heading.setText(snapshots.empty() ? "No snapshots have been kept yet."
                                      : "What the unit held before each write that replaced many of its values:",
                    juce::dontSendNotification);
    list.setModel(this);
    list.setRowHeight(22);
    restoreButton.setEnabled(false);
    // Checks the row again itself: with nothing selected it is -1, which as a size_t would be a
    // huge index. When the callback returns false the dialog stays open for another try.
    restoreButton.onClick = [this] {
        const int row = list.getSelectedRow();
        if (row < 0 || row >= int(snapshots.size()) || snapshots[size_t(row)].damaged)
            return;
        if (restore && restore(snapshots[size_t(row)]))
            close();
    };
    closeButton.onClick = [this] { close(); };
    for (juce::Component* c : std::initializer_list<juce::Component*>{&heading, &list, &restoreButton, &closeButton})
        addAndMakeVisible(c);
    setSize(760, 420);
}

juce::String SnapshotsDialog::RowText(int row) const
{
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : juce::String();
}

int SnapshotsDialog::getNumRows() { return int(rows.size()); }

void SnapshotsDialog::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (selected)
        g.fillAll(findColour(juce::TextEditor::highlightColourId));
    // A list box may ask for rows past the last one to fill its height, hence the range check
    // before indexing.
    const bool damaged = row >= 0 && row < int(snapshots.size()) && snapshots[size_t(row)].damaged;
    g.setColour(damaged ? juce::Colours::orangered : findColour(juce::Label::textColourId));
    g.setFont(13.0f);
    g.drawText(RowText(row), 6, 0, width - 12, height, juce::Justification::centredLeft, true);
}

void SnapshotsDialog::selectedRowsChanged(int row)
{
    // A damaged snapshot is never sent.
    restoreButton.setEnabled(row >= 0 && row < int(snapshots.size()) && !snapshots[size_t(row)].damaged);
}

void SnapshotsDialog::close()
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
}

void SnapshotsDialog::paint(juce::Graphics& g) { g.fillAll(findColour(juce::ResizableWindow::backgroundColourId)); }

void SnapshotsDialog::resized()
{
    // Strips are cut from the edges and the list takes what is left: of the height of 420, 396
    // remain inside the margins and 332 for the list, about 15 rows of 22.
    auto area = getLocalBounds().reduced(12);
    heading.setBounds(area.removeFromTop(22));
    area.removeFromTop(6);
    auto buttons = area.removeFromBottom(28);
    closeButton.setBounds(buttons.removeFromRight(96));
    buttons.removeFromRight(8);
    restoreButton.setBounds(buttons.removeFromRight(96));
    area.removeFromBottom(8);
    list.setBounds(area);
}

void SnapshotsDialog::Show(juce::Component* parent, std::unique_ptr<SnapshotsDialog> dialog)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Snapshots";
    // release() gives up the pointer because the launched window owns the content from here on.
    options.content.setOwned(dialog.release());
    options.componentToCentreAround = parent;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.launchAsync();
}

} // namespace qx::app
