/*
 * Turns arrow presses into parameter steps and draws the arrows to match. Mouse presses, timer
 * repeats and the field's step keys all go through Step, which changes the bound parameter and
 * then refreshes the field. The held direction ties the rest together: mouseDown sets it, the
 * timer repeats it, paint picks the arrow picture by it and mouseUp clears it.
 */
#include "windows/base/SpinBox.h"

#include "gui/XImage.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"

namespace {
constexpr int kDefaultArrowWidth = 14;
}

SpinBox::SpinBox(const XString& name, XImage* fieldPicture, XImage* arrows, XImage* upPressed, XImage* downPressed)
    : XControl(name), fieldImage(fieldPicture), arrowImages{arrows, upPressed, downPressed}
{
    SetTransparent(true);
    // A click on the arrows steps; it must not put the field into typing, which would stop
    // it from showing the stepped value.
    setMouseClickGrabsKeyboardFocus(false);
    field = new XTextEditView(name + "Field");
    field->SetEditJustification(juce::Justification::centred);
    field->SetJustification(X_JUSTIFY_CENTER);
    field->SetIndents(1, 0);
    // Cursor and page keys in the field step as the arrows do; characters stay text.
    field->onStepKey = [this](int32_t n) { Step(n); };
    AddChildView(field);
    const int w = (fieldImage ? fieldImage->Width() : 56) + (arrows ? arrows->Width() : kDefaultArrowWidth);
    const int h = std::max(fieldImage ? fieldImage->Height() : 18, arrows ? arrows->Height() : 18);
    // Comes after the field is created, because setSize calls resized(), which places the field.
    // Without pictures the size is 56 + 14 = 70 by 18.
    setSize(w, h);
}

void SpinBox::SetFieldColours(juce::Colour text, juce::Colour background)
{
    field->SetEditColours(background, text, juce::Colours::transparentBlack);
    field->SetTextColor({text.getRed(), text.getGreen(), text.getBlue(), 255});
}

void SpinBox::ParamBound(XParam* p) { field->SetParam(p); }

juce::Rectangle<int> SpinBox::ArrowArea() const
{
    // The resting picture sets the width even while an arrow is held, so the click area stays the
    // same.
    const int w = arrowImages[0] ? arrowImages[0]->Width() : kDefaultArrowWidth;
    return getLocalBounds().removeFromRight(w);
}

void SpinBox::resized()
{
    XControl::resized();
    auto area = getLocalBounds();
    area.removeFromRight(ArrowArea().getWidth());
    field->setBounds(area.reduced(2));
}

void SpinBox::paint(juce::Graphics& g)
{
    if (fieldImage)
        fieldImage->DrawAt(g, 0, 0);
    const auto arrows = ArrowArea();
    XImage* img = arrowImages[held > 0 ? 1 : held < 0 ? 2 : 0];
    if (img == nullptr)
        img = arrowImages[0];
    if (img)
        img->DrawAt(g, arrows.getX(), 0);
    if (!AcceptsInput())
        g.fillAll(juce::Colours::black.withAlpha(0.35f));
}

void SpinBox::Step(int32_t n)
{
    // Checked here too, since step keys and timer repeats don't pass through mouseDown's check.
    if (!AcceptsInput())
        return;
    if (XParam* p = Param())
        p->StepBy(n);
    // The arrows replace whatever was typed in the field: it shows the value reached.
    field->ShowValue();
    NotifyUse();
}

void SpinBox::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || !ArrowArea().contains(e.getPosition()) || !AcceptsInput())
    {
        XControl::mouseDown(e);
        return;
    }
    // At height 18, y 0 to 8 steps up and 9 to 17 steps down.
    held = e.y < getHeight() / 2 ? 1 : -1;
    Step(held);
    repaint();
    startTimer(kFirstRepeatMs);
}

void SpinBox::mouseUp(const juce::MouseEvent& e)
{
    if (held == 0)
    {
        XControl::mouseUp(e);
        return;
    }
    held = 0;
    stopTimer();
    repaint();
}

void SpinBox::timerCallback()
{
    if (held == 0)
    {
        stopTimer();
        return;
    }
    Step(held);
    // Restarting replaces the longer first delay: steps come at about 0, 400, 480 and 560 ms.
    startTimer(kRepeatMs);
}
