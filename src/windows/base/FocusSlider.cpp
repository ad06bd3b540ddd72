/*
 * Swaps the knob picture when a drag starts and puts the resting one back on release; without a
 * focus picture both are the same and nothing changes.
 */
#include "windows/base/FocusSlider.h"

#include "runtime/XMessage.h"

FocusSlider::FocusSlider(const XString& name, XImage* knob, XImage* focus)
    : XSlider(name), restKnob(knob), focusKnob(focus != nullptr ? focus : knob)
{
    XMessage m;
    m.AddBool("simplerender", true);
    Configure(m);
    knobImage = restKnob;
}

void FocusSlider::mouseDown(const juce::MouseEvent& e)
{
    // The base class goes first because it decides whether the press starts a drag, which the next
    // test reads.
    XSlider::mouseDown(e);
    if (dragging && knobImage != focusKnob)
    {
        knobImage = focusKnob;
        repaint();
    }
}

void FocusSlider::mouseUp(const juce::MouseEvent& e)
{
    XSlider::mouseUp(e);
    if (knobImage != restKnob)
    {
        knobImage = restKnob;
        repaint();
    }
}
