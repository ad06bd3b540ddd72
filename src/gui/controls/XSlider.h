#pragma once
// Linear controls: XSlider (a knob along a track), XFaderBar (a filled bar) and
// XMeterStick (a display-only bar with peak hold). Vertical when taller than wide.

#include "gui/controls/XControl.h"

class XImage;

class XSlider : public XControl
{
public:
    explicit XSlider(const XString& name = XString());

    /** "qfader", "knoboffset", "thumbheight", "drawtext", "simplerender", "textrect",
        "imagename" (the knob), property "OnlyHandleKnobInput". */
    XStatus Configure(const XMessage& message) override;
    const XList<XPropertyDesc>& Properties() const override;

    bool IsVertical() const { return getHeight() > getWidth(); }
    /** The knob's rectangle at the current position. */
    juce::Rectangle<int> KnobBounds() const;
    /** Normalised value (0 at the bottom or left) of a point along the axis. */
    double NormalisedAt(juce::Point<int> p) const;
    uint32_t Travel() const override;
    bool OnlyHandleKnobInput() const { return onlyKnob; }
    void SetOnlyHandleKnobInput(bool on) { onlyKnob = on; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    int ThumbSize() const;
    void DrawText(juce::Graphics& g);

    bool onlyKnob = false;
    bool dragging = false;
    bool qfader = false;
    bool drawText = false;
    bool simpleRender = false;
    int knobOffset = 0;
    int thumbHeight = 0;
    bool hasTextRect = false;
    juce::Rectangle<int> textRect;
    XImage* knobImage = nullptr;
    juce::Point<int> lastPoint;
};

class XFaderBar : public XSlider
{
public:
    explicit XFaderBar(const XString& name = XString());
    /** "effectsize", "effect", "effectcolor", "nubImage", styles "posNegDraw",
        "growFromCenter", "inverted", "panning", "dashed", colours "hiliteforecolor", "color1". */
    XStatus Configure(const XMessage& message) override;
    /** The filled part of the bar for a fraction 0..1. */
    juce::Rectangle<int> FillBounds(double fraction) const;
    void paint(juce::Graphics& g) override;

protected:
    double Fraction() const;
    int effectSize = 0;
    bool sunken = false;
    bool posNeg = false;
    bool fromCenter = false;
    bool inverted = false;
    bool panning = false;
    bool dashed = false;
    XImage* nub = nullptr;
    XRGB effectColor{0, 0, 0, 128};
    XRGB fillColor{80, 200, 120, 255};
    XRGB fillColor2{200, 80, 80, 255};
};

class XMeterStick : public XFaderBar
{
public:
    explicit XMeterStick(const XString& name = XString());
    ~XMeterStick() override;
    /** "peakparam", "inverseValue", "peakColor". */
    XStatus Configure(const XMessage& message) override;
    XParam* PeakParam() const { return peakParam; }
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;

private:
    XParam* peakParam = nullptr;
    bool inverse = false;
    XRGB peakColor{255, 60, 40, 255};
};
