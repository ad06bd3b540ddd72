#pragma once
// A slider whose knob shows a second picture while the user holds it.

#include "gui/controls/XSlider.h"

class FocusSlider : public XSlider
{
public:
    FocusSlider(const XString& name, XImage* knob, XImage* focusKnob);

    bool ShowsFocus() const { return knobImage != nullptr && knobImage == focusKnob && focusKnob != restKnob; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    XImage* restKnob;
    XImage* focusKnob;
};
