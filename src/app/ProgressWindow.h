#pragma once
// The modal progress window of a device-link task: the task runs on a thread of its own
// while this window shows its title, status text and progress over the main window, and the
// GUI keeps running (meters, display, the application's loop).

#include "gui/dialogs/XPopupWindow.h"

#include <memory>

namespace qx {
class ProgressTask;
}

namespace qx::app {
class ProgressWindow : public XPopupWindow, private juce::Timer
{
public:
    ProgressWindow(qx::ProgressTask& task, juce::Component* parent);
    ~ProgressWindow() override;

    /** Shows the window, runs the task and returns when it has ended (GUI thread). */
    void Run();
    /** Shows the window over its parent and returns: whoever runs the task calls Hide once it
        has ended. Input to the rest of the program is blocked meanwhile, without an inner event
        loop (GUI thread). */
    void Show();
    void Hide();
    const qx::ProgressTask& Task() const { return task; }

    void paint(juce::Graphics& g) override;
    /** Framed like a dialog: the title alone, without the preset in it. */
    bool IsDialog() const override { return true; }

    /** How long the event loop runs between looks at the task (tests shorten it). */
    static int PollMs;
    /** The "Cancel" button, or null when the task cannot be cancelled. */
    juce::Button* CancelButton() const { return cancelButton.get(); }
    void resized() override;

private:
    void timerCallback() override;
    void ShowOverParent();

    qx::ProgressTask& task;
    juce::Component* parentWindow;
    /** "Cancel", for a task that can stop at a safe point. */
    std::unique_ptr<juce::TextButton> cancelButton;
    double shownProgress = -1.0;
    XString shownStatus;
};
} // namespace qx::app
