#pragma once
// A skinned spin box: a value field on its picture with a pair of stacked arrows to its right.
// The field shows and edits the bound parameter's text; the upper arrow steps the parameter up,
// the lower one down, repeating while held.

#include "gui/controls/XControl.h"

#include <juce_events/juce_events.h>

class XImage;
class XTextEditView;

class SpinBox : public XControl, private juce::Timer
{
public:
    /** field: the field's picture; arrows: the arrows at rest, upPressed / downPressed while
        one is held. The spin box is as wide as the field and the arrows together. */
    SpinBox(const XString& name, XImage* field, XImage* arrows, XImage* upPressed, XImage* downPressed);

    /** Text and field colours of the value (at rest and while typing). */
    void SetFieldColours(juce::Colour text, juce::Colour background);
    XTextEditView* Field() const { return field; }
    /** Steps the parameter by n through the edit path (as the arrows do). */
    void Step(int32_t n);
    /** The arrows' area in the spin box. */
    juce::Rectangle<int> ArrowArea() const;

    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 80;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    void ParamBound(XParam* param) override;

private:
    void timerCallback() override;

    XTextEditView* field = nullptr;
    XImage* fieldImage = nullptr;
    XImage* arrowImages[3] = {}; // rest, up held, down held
    int held = 0;                // +1 up, -1 down, 0 none
};
