// The modal progress window of a device-link task: a task that can stop at a safe point gets a
// "Cancel" button, whose click (a real mouse click through the window system's entry point)
// reaches the task while it runs; a task that cannot stop gets none.
#include "app/ProgressWindow.h"

#include "device/DeviceUI.h"
#include "runtime/XThread.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>

namespace {

/** Runs until cancelled, at most 10 s; the bar moves meanwhile. */
class StoppableTask : public qx::ProgressTask
{
public:
    explicit StoppableTask(bool canCancel) : ProgressTask("Updating Qorvex Firmware", true, 1), canCancel(canCancel) {}
    void run() override
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(canCancel ? 10 : 0);
        while (!stop.load() && std::chrono::steady_clock::now() < end)
        {
            setProgress(std::min(1.0, progress() + 0.001));
            XSleep(2);
        }
    }
    bool cancellable() const override { return canCancel; }
    void cancel() override { stop = true; }

    bool canCancel;
    std::atomic<bool> stop{false};
};

/** Clicks the window's "Cancel" button once it is on screen. */
struct CancelClicker : juce::Timer
{
    explicit CancelClicker(qx::app::ProgressWindow& w) : window(w) { startTimer(20); }
    void timerCallback() override
    {
        juce::Button* button = window.CancelButton();
        juce::Component* top = button != nullptr ? button->getTopLevelComponent() : nullptr;
        if (top == nullptr || top->getPeer() == nullptr || !button->isShowing())
            return;
        stopTimer();
        const auto pos = top->getLocalPoint(button, button->getLocalBounds().getCentre()).toFloat();
        for (const auto mods :
             {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
            top->getPeer()->handleMouseEvent(
                juce::MouseInputSource::InputSourceType::mouse, pos, mods, juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        clicked = true;
    }
    qx::app::ProgressWindow& window;
    bool clicked = false;
};

TEST(ProgressWindowTest, ACancellableTaskStopsWhenCancelIsClicked)
{
    juce::Component parent;
    parent.setBounds(0, 0, 800, 600);
    parent.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    parent.setVisible(true);

    StoppableTask task(true);
    qx::app::ProgressWindow window(task, &parent);
    ASSERT_NE(window.CancelButton(), nullptr);
    CancelClicker clicker(window);
    const auto start = std::chrono::steady_clock::now();
    window.Run();
    EXPECT_TRUE(clicker.clicked);
    EXPECT_TRUE(task.stop.load()) << "the click reached the task";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << "the run ended at the click";
    EXPECT_FALSE(window.CancelButton()->isEnabled()) << "one click is enough";

    StoppableTask fixed(false);
    qx::app::ProgressWindow plain(fixed, &parent);
    EXPECT_EQ(plain.CancelButton(), nullptr);
    EXPECT_LT(plain.getHeight(), window.getHeight());
}

} // namespace
