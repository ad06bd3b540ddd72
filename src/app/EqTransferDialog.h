#pragma once
// The dialog of "Import EQ..." and "Export EQ...": the channel to use, what the import or export
// will do on it (bands, deviations, filters that do not fit), and the button that does it.

#include "eqimport/EqChannels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::app {

class EqTransferDialog : public juce::Component, private juce::KeyListener
{
public:
    /** describe gives the report lines for a channel; act runs the import or export for it and
        returns true to close the dialog. */
    EqTransferDialog(const juce::String& heading, const juce::String& actionLabel,
                     std::function<std::vector<std::string>(const eq::EqChannel&)> describe,
                     std::function<bool(const eq::EqChannel&)> act);

    ~EqTransferDialog() override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void parentHierarchyChanged() override;

    /** Shows the dialog inside parent (non-blocking); it deletes itself when closed. */
    static void Show(juce::Component* parent, const juce::String& title, std::unique_ptr<EqTransferDialog> dialog);

    juce::ComboBox& Channel() { return channel; }
    juce::TextButton& Action() { return action; }
    juce::TextButton& Cancel() { return cancel; }
    juce::String ReportText() const { return report.getText(); }
    const eq::EqChannel& SelectedChannel() const;

private:
    /** The channel list: the arrow keys choose, Return is the dialog's (its action). */
    class ChannelBox : public juce::ComboBox
    {
    public:
        bool keyPressed(const juce::KeyPress& key) override;
    };

    void refresh();
    void close();
    /** Return anywhere in the dialog's window is its action (the default button). */
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Component::keyPressed;

    juce::Label heading;
    juce::Label channelLabel;
    ChannelBox channel;
    juce::TextEditor report;
    juce::TextButton action;
    juce::TextButton cancel{"Cancel"};
    std::function<std::vector<std::string>(const eq::EqChannel&)> describe;
    std::function<bool(const eq::EqChannel&)> act;
    juce::Component::SafePointer<juce::Component> keySource; // the window whose keys it hears
};

} // namespace qx::app
