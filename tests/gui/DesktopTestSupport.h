#pragma once
// Windows on the test display: running the message loop until something happened, real
// top-level windows that count their paints, and mouse events as the window system
// delivers them. The display's pointer rests in the middle of the screen, away from the
// test windows.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::test {
/** Runs the message loop until done() holds or timeoutMs have passed; returns done(). */
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs = 1000)
{
    const auto end = juce::Time::getMillisecondCounter() + juce::uint32(timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    return true;
}

/** Runs the message loop for ms milliseconds. */
inline void RunFor(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

/** A mouse event as the window's peer receives it from the window system, delivered now.
    The position is in the window's own coordinates. (Moving the display's real pointer is
    no help: the library leaves the request in Xlib's output buffer, and the events it
    causes may wait in Xlib's queue while the connection stays quiet.) */
inline void SendMouse(juce::Component& window, juce::Point<float> pos, juce::ModifierKeys mods = {})
{
    if (auto* peer = window.getPeer())
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
}

/** A left click (press and release) at pos, delivered now. */
inline void Click(juce::Component& window, juce::Point<float> pos)
{
    SendMouse(window, pos, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    SendMouse(window, pos);
}

/** A key press as the window's peer receives it from the window system: it goes to the
    component holding the keyboard focus (then its key listeners and parents). */
inline bool SendKey(juce::Component& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    return peer != nullptr && peer->handleKeyPress(key);
}

/** Types text one key press per character, capitals with Shift, as a keyboard would. */
inline void TypeKeys(juce::Component& window, const juce::String& text)
{
    for (const juce::juce_wchar c : text)
    {
        const juce::ModifierKeys mods(juce::CharacterFunctions::isUpperCase(c) ? juce::ModifierKeys::shiftModifier : 0);
        SendKey(window, juce::KeyPress(static_cast<int>(c), mods, c));
    }
}

/** A top-level window on the desktop, away from the resting pointer, counting its paints. */
class DesktopWindow : public juce::Component
{
public:
    explicit DesktopWindow(juce::Rectangle<int> bounds = {40, 40, 240, 160})
    {
        setOpaque(true);
        setBounds(bounds);
        addToDesktop(0);
        setVisible(true);
    }

    /** Waits until the freshly shown window has been painted and the display server's
        first events are handled. */
    bool Settle()
    {
        const bool painted = RunUntil([this] { return paints > 0; });
        RunFor(30);
        return painted;
    }

    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(juce::Colours::darkgrey);
    }

    int paints = 0;
};
} // namespace qx::test
