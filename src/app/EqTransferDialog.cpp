/*
 * Shows a channel list, a read-only report and an action button, and leaves the actual work to two
 * callbacks. Choosing a channel runs describe and refills the report; the action runs act on the
 * same channel and closes the window only when it returns true. Return is caught by listening to
 * the keys of the top-level window, so the listener has to follow the dialog whenever its parents
 * change and come off before the dialog is destroyed.
 */
#include "app/EqTransferDialog.h"

namespace qx::app {

EqTransferDialog::EqTransferDialog(const juce::String& headingText, const juce::String& actionLabel,
                                   std::function<std::vector<std::string>(const eq::EqChannel&)> describeFn,
                                   std::function<bool(const eq::EqChannel&)> actFn)
    : action(actionLabel), describe(std::move(describeFn)), act(std::move(actFn))
{
    heading.setText(headingText, juce::dontSendNotification);
    heading.setMinimumHorizontalScale(1.0f);
    channelLabel.setText("Channel", juce::dontSendNotification);
    channelLabel.attachToComponent(&channel, true);
    // Item ids start at 1 because a ComboBox uses id 0 for "nothing selected"; SelectedChannel
    // takes the 1 off again.
    int id = 1;
    for (const eq::EqChannel& c : eq::eqChannels())
        channel.addItem(c.title, id++);
    channel.setSelectedId(1, juce::dontSendNotification);
    channel.onChange = [this] { refresh(); };
    report.setMultiLine(true);
    report.setReadOnly(true);
    report.setScrollbarsShown(true);
    report.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
    action.onClick = [this] {
        if (act && act(SelectedChannel()))
            close();
    };
    cancel.onClick = [this] { close(); };
    // Return is the action's wherever the focus is (Escape closes): the buttons take no focus
    // of their own, and the report, which only shows, none at all.
    action.setWantsKeyboardFocus(false);
    cancel.setWantsKeyboardFocus(false);
    report.setWantsKeyboardFocus(false);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&heading, &channel, &report, &action, &cancel})
        addAndMakeVisible(c);
    setSize(620, 340);
    // The initial selection was made without a notification, so the first report has to be filled
    // here.
    refresh();
}

EqTransferDialog::~EqTransferDialog()
{
    // The safe pointer is null if the window was destroyed first, and then there is nothing to
    // unregister from.
    if (keySource != nullptr)
        keySource->removeKeyListener(this);
}

void EqTransferDialog::parentHierarchyChanged()
{
    juce::Component* top = getTopLevelComponent();
    if (top == keySource.getComponent())
        return;
    if (keySource != nullptr)
        keySource->removeKeyListener(this);
    keySource = top;
    // Without a parent the dialog is its own top-level component, and it does not listen to
    // itself.
    if (top != nullptr && top != this)
        top->addKeyListener(this);
}

bool EqTransferDialog::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (key != juce::KeyPress::returnKey || !action.isEnabled() || !isShowing())
        return false;
    // triggerClick posts the click, so act, which may open further windows, runs after this key
    // event is finished.
    action.triggerClick();
    return true;
}

bool EqTransferDialog::ChannelBox::keyPressed(const juce::KeyPress& key)
{
    // A ComboBox would take Return to open its list; refusing it lets the key travel up to the
    // window, where the dialog listens.
    return key != juce::KeyPress::returnKey && juce::ComboBox::keyPressed(key);
}

const eq::EqChannel& EqTransferDialog::SelectedChannel() const
{
    // Id 3 gives index 2; id 0, no selection, would give -1 and is clamped to the first channel.
    const int index = std::clamp(channel.getSelectedId() - 1, 0, int(eq::eqChannels().size()) - 1);
    return eq::eqChannels()[size_t(index)];
}

void EqTransferDialog::refresh()
{
    juce::String text;
    if (describe)
        for (const std::string& line : describe(SelectedChannel()))
            text << juce::String(line) << "\n";
    report.setText(text, false);
}

void EqTransferDialog::close()
{
    // Ending the modal state makes the window delete itself together with this dialog. Outside a
    // DialogWindow nothing happens.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
}

void EqTransferDialog::paint(juce::Graphics& g) { g.fillAll(findColour(juce::ResizableWindow::backgroundColourId)); }

void EqTransferDialog::resized()
{
    // Strips are cut from the edges and the report gets the rest: at 620 x 340 the margins leave
    // 596 x 316, and the rows and gaps leave the report 596 x 218. The 70 pixels skipped left of
    // the list are where its attached label is drawn.
    auto area = getLocalBounds().reduced(12);
    heading.setBounds(area.removeFromTop(22));
    area.removeFromTop(6);
    auto row = area.removeFromTop(26);
    row.removeFromLeft(70);
    channel.setBounds(row.removeFromLeft(160));
    area.removeFromTop(8);
    auto buttons = area.removeFromBottom(28);
    cancel.setBounds(buttons.removeFromRight(96));
    buttons.removeFromRight(8);
    action.setBounds(buttons.removeFromRight(96));
    area.removeFromBottom(8);
    report.setBounds(area);
}

void EqTransferDialog::Show(juce::Component* parent, const juce::String& title,
                            std::unique_ptr<EqTransferDialog> dialog)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    // Ownership passes to the launch options and from there to the window, so the caller has
    // nothing to delete.
    options.content.setOwned(dialog.release());
    options.componentToCentreAround = parent;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.launchAsync();
}

} // namespace qx::app
