#pragma once
// Hardware > "Snapshots...": the snapshots of the unit's settings, newest first, each with its
// time, cause, unit and how far it differs from the current settings, and "Restore", which
// sends the chosen one back to the unit.

#include "documents/SnapshotStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qx::app {

class SnapshotsDialog : public juce::Component, private juce::ListBoxModel
{
public:
    /** current: the settings to compare with (null: no summaries). restore sends a snapshot and
        returns true to close the dialog. */
    SnapshotsDialog(std::vector<SnapshotInfo> snapshots, std::shared_ptr<const PresetValues> current,
                    std::function<bool(const SnapshotInfo&)> restore);

    void resized() override;
    void paint(juce::Graphics& g) override;

    /** Shows the dialog inside parent (non-blocking); it deletes itself when closed. */
    static void Show(juce::Component* parent, std::unique_ptr<SnapshotsDialog> dialog);

    juce::ListBox& List() { return list; }
    juce::TextButton& RestoreButton() { return restoreButton; }
    juce::TextButton& CloseButton() { return closeButton; }
    /** The text of row i as the list shows it. */
    juce::String RowText(int row) const;

private:
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void close();

    std::vector<SnapshotInfo> snapshots;
    std::vector<juce::String> rows;
    std::function<bool(const SnapshotInfo&)> restore;
    juce::Label heading;
    juce::ListBox list;
    juce::TextButton restoreButton{"Restore"};
    juce::TextButton closeButton{"Close"};
};

} // namespace qx::app
