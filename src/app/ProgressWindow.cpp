/*
 * Shows a task's status and progress in a modal child window while the task runs elsewhere. Run
 * starts the worker itself and polls until the task ends; Show and Hide leave the running to the
 * caller and poll by timer. Both repaint only when the task's values differ from those last
 * painted. The task is held by reference and must outlive the window.
 */
#include "app/ProgressWindow.h"

#include "app/GuiDeviceUI.h"
#include "device/DeviceUI.h"
#include "gui/controls/ControlSupport.h"
#include "runtime/XThread.h"

#include <atomic>
#include <thread>

namespace qx::app {
int ProgressWindow::PollMs = 20;

ProgressWindow::ProgressWindow(qx::ProgressTask& t, juce::Component* parent)
    : XPopupWindow("ProgressWindow", X_WIN_NOCLOSE), task(t), parentWindow(parent)
{
    SetTitle(task.title());
    Content()->SetTransparent(true);
    // The height runs from 90 to 144 pixels: 20 more for a bar, 34 more for the button.
    int height = task.hasProgressBar() ? 110 : 90;
    if (task.cancellable())
    {
        cancelButton = std::make_unique<juce::TextButton>("Cancel");
        cancelButton->setWantsKeyboardFocus(false);
        cancelButton->onClick = [this] {
            // The task stops at its next safe point; the window goes when it has.
            cancelButton->setEnabled(false);
            task.cancel();
        };
        addAndMakeVisible(*cancelButton);
        height += 34;
    }
    // Comes last because it triggers resized, which can place the button only once it exists.
    setSize(360, height);
}

void ProgressWindow::resized()
{
    XPopupWindow::resized();
    if (cancelButton)
        cancelButton->setBounds(getWidth() - 14 - 90, getHeight() - 10 - 26, 90, 26);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Run()
{
    // Written by the worker and read here, hence atomic. The worker refers to this local, so Run
    // must not return before it has ended.
    std::atomic<bool> done{false};
    XThread worker(task.title(), task.threadPriority());
    auto body = [this, &done] {
        task.run();
        done = true;
    };
    const bool onGui = juce::MessageManager::existsAndIsCurrentThread();
    if (onGui)
        ShowOverParent();
    // Without a thread the task runs right here; done is then already set and the loop below is
    // skipped.
    if (worker.Start(body) != X_OK)
        body();
    while (!done.load())
    {
        if (onGui)
        {
            GuiDeviceUI::RunEventLoopFor(PollMs);
            if (task.progress() != shownProgress || task.status() != shownStatus)
                repaint();
        }
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
    }
    // done is set inside the thread's body, so the thread itself may still be finishing.
    worker.WaitForEnd();
    if (isCurrentlyModal())
        exitModalState(0);
    if (parentWindow != nullptr)
        parentWindow->removeChildComponent(this);
}

void ProgressWindow::ShowOverParent()
{
    if (parentWindow == nullptr)
        return;
    // The window becomes a child of its parent, so the centre is in the parent's own coordinates.
    setCentrePosition(parentWindow->getLocalBounds().getCentre());
    parentWindow->addAndMakeVisible(this);
    enterModalState(false);
}

void ProgressWindow::Show()
{
    ShowOverParent();
    startTimer(PollMs);
}

void ProgressWindow::Hide()
{
    stopTimer();
    if (isCurrentlyModal())
        exitModalState(0);
    if (parentWindow != nullptr)
        parentWindow->removeChildComponent(this);
}

void ProgressWindow::timerCallback()
{
    if (task.progress() != shownProgress || task.status() != shownStatus)
        repaint();
}

void ProgressWindow::paint(juce::Graphics& g)
{
    g.fillAll(qx::gui::KeyColour("windowBackground", juce::Colour(64, 64, 65)));
    XPopupWindow::paint(g);
    // Remembers what is drawn, so a later change shows up as a difference at the next poll.
    shownProgress = task.progress();
    shownStatus = task.status();
    auto area = getLocalBounds().withTrimmedTop(TitleHeight()).reduced(14, 10);
    g.setColour(qx::gui::KeyColour("windowText", juce::Colours::white));
    g.setFont(14.0f);
    g.drawFittedText(juce::String(shownStatus), area.removeFromTop(22), juce::Justification::centredLeft, 1);
    if (task.hasProgressBar())
    {
        auto bar = area.removeFromTop(18).withTrimmedTop(2);
        g.setColour(qx::gui::KeyColour("progressBarBack", juce::Colour(30, 31, 34)));
        g.fillRect(bar);
        g.setColour(qx::gui::KeyColour("progressBarFore", juce::Colour(0, 180, 220)));
        // Progress is clamped to 0 to 1, so a value of 1.2 fills the bar and no more.
        g.fillRect(bar.withWidth(int(bar.getWidth() * juce::jlimit(0.0, 1.0, shownProgress))));
    }
}
} // namespace qx::app
