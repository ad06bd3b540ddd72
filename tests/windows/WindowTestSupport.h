#pragma once
// Driving editor windows in tests: controls refreshed as the application's pulse does, mouse
// events delivered through the window's peer as the window system delivers them, and text
// typed into a field.

#include "gui/controls/XControl.h"
#include "gui/controls/XText.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace wintest {
/** Runs pending asynchronous work and refreshes every queued control. */
inline void Settle(int ms = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    XControl::RefreshPendingControls();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

/** A mouse event at a point of c (its own coordinates), delivered now through its window. */
inline void Mouse(juce::Component& c, juce::Point<int> local, juce::ModifierKeys mods = {})
{
    juce::Component* top = c.getTopLevelComponent();
    const auto pos = top->getLocalPoint(&c, local).toFloat();
    if (auto* peer = top->getPeer())
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
}

inline const juce::ModifierKeys kLeft{juce::ModifierKeys::leftButtonModifier};

/** A left click at a point of c. */
inline void Click(juce::Component& c, juce::Point<int> local)
{
    Mouse(c, local, kLeft);
    Mouse(c, local);
}

/** Types text into a field as a user does (everything selected first) and presses Return. */
inline void TypeInto(XTextEditView& field, const juce::String& text)
{
    field.BeginEditing();
    if (auto* editor = field.ActiveEditor())
    {
        editor->selectAll();
        editor->insertTextAtCaret(text);
        editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    }
    Settle();
}
} // namespace wintest
