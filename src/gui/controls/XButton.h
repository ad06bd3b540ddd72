#pragma once
// Push buttons and their kin. A bound button without a message steps or selects its
// parameter ("matchvalue"), or holds it at 1 while pressed ("momentary"); an unbound
// button sends its message when released inside, or repeats it while held.

#include "gui/controls/XControl.h"
#include "runtime/XSignal.h"

#include <functional>

class XImage;

class XButton : public XControl, private juce::Timer
{
public:
    explicit XButton(const XString& name = XString());
    ~XButton() override;

    static constexpr int kRepeatMs = 200;

    /** "matchvalue", "momentary", "repeatClick", "noFocus", "doesntLightUp", images
        "imagename" (with "%d" taken by "currentArrayIndex"), "drawLabel", "litLabel",
        "labelFrame", the colour items and the two properties. */
    XStatus Configure(const XMessage& message) override;
    const XList<XPropertyDesc>& Properties() const override;

    /** Lit: the parameter's index equals the match value (or is non-zero without one);
        unbound, while pressed. */
    bool IsLit() const;
    /** The button's pictures: dim, lit, pressed (empty when it draws without pictures). */
    const XList<XImage*>& Images() const { return images; }
    bool IsPressed() const { return pressed; }
    bool HasMatchValue() const { return hasMatch; }
    int32_t MatchValue() const { return matchValue; }
    void SetMatchValue(int32_t v)
    {
        matchValue = v;
        hasMatch = true;
        repaint();
    }
    void SetMomentary(bool on) { momentary = on; }
    void SetRepeatClick(bool on) { repeatClick = on; }
    /** Label shown while lit (else the label). */
    void SetLitLabel(const XString& text)
    {
        litLabel = text;
        repaint();
    }
    void SetDrawLabel(bool on)
    {
        drawLabel = on;
        repaint();
    }
    bool CaresAboutModifiers() const { return caresAboutModifiers; }
    void SetCaresAboutModifiers(bool on) { caresAboutModifiers = on; }
    bool ShouldMoveWhenPressed() const { return shouldMoveWhenPressed; }
    /** Called after the message is sent on a click (code of the owner, e.g. a spinner). */
    std::function<void()> onClick;

    // Signals (GUI thread)
    XSignal<XButton*> pressedSignal;
    XSignal<XButton*> altSignal;
    XSignal<XButton*> controlSignal;
    XSignal<XButton*> shiftSignal;

    /** The pixel width the label needs in the button's font. */
    int LabelWidth() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    /** Press and release without a mouse (keyboard, tests). */
    void Press(const juce::ModifierKeys& mods = {});
    void Release(bool inside);

protected:
    void ParamBound(XParam* param) override;
    void timerCallback() override;
    virtual void DrawImages(juce::Graphics& g);
    void DrawLabelText(juce::Graphics& g);

    bool pressed = false;
    bool pressedInside = false;
    bool hasMatch = false;
    int32_t matchValue = 0;
    bool momentary = false;
    bool repeatClick = false;
    bool noFocus = false;
    bool doesntLightUp = false;
    bool drawLabel = false;
    bool caresAboutModifiers = false;
    bool shouldMoveWhenPressed = false;
    bool modifierOnly = false;
    XString litLabel;
    bool hasLabelFrame = false;
    juce::Rectangle<int> labelFrame;
    XList<XImage*> images; // dim, lit, pressed
    XRGB color1{90, 90, 96, 255}, color2{220, 220, 220, 255}, color3{255, 255, 255, 255}, color4{30, 30, 30, 255};
};

/** A two-state switch: a click flips it. */
class XToggleSwitch : public XButton
{
public:
    using XButton::XButton;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    /** Flips the switch (bound: between the first two positions). */
    void Toggle();
};

/** A check box or radio button with its label to the right of the box. */
class XCheckBox : public XButton
{
public:
    explicit XCheckBox(const XString& name = XString());
    XStatus Configure(const XMessage& message) override;
    bool IsRadio() const { return isRadio; }
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    bool isRadio = false;
};
