#pragma once
// The application's top window: a native window of the GUI library whose content is the
// view tree of the main window. Its close box asks the application to quit; key presses no
// view takes go to the command table.

#include "gui/XView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Key press -> the command manager's key codes and modifier flags. */
bool XDispatchKeyToCommands(const juce::KeyPress& key);

class XMainWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    /** The content gets exactly width x height. */
    XMainWindow(const XString& title, int width, int height);
    ~XMainWindow() override;

    /** The view that holds the menu bar, toolbar, panels and the editor windows. */
    XView& Content();
    /** What the close box does (the application posts its quit request). */
    std::function<void()> onCloseBox;
    /** Called once, after the content was first drawn. */
    std::function<void()> onFirstPaint;

    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void moved() override;

    /** How long after being shown the frame is still brought back onto the screen. */
    static constexpr int kFramePlacingMs = 10000;

private:
    /** Moves the window so that the window manager's frame (title bar, close box) lies on the
        screen, once the frame's size is known. */
    void KeepFrameOnScreen();
    void timerCallback() override;
    static constexpr int kFramePlacingAttempts = 6;
    uint32_t placingUntil = 0;
    int placingAttempts = 0;
    juce::Point<int> lastPlacingRequest;
    bool placing = false;

    class ContentView;
    ContentView* content;
};
