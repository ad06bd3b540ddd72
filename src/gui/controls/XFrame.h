#pragma once
// Simple views of the description language: XFrame (a border of "FrameWidth" pixels),
// XFill (a filled rectangle), XLine (a line corner to corner) and XCircle (an ellipse).

#include "gui/XView.h"

class XFrame : public XView
{
public:
    explicit XFrame(const XString& name = XString()) : XView(name) { SetTransparent(true); }
    /** "FrameWidth" (also "framewidth"). */
    XStatus Configure(const XMessage& message) override;
    const XList<XPropertyDesc>& Properties() const override;
    int32_t FrameWidth() const { return frameWidth; }
    void paint(juce::Graphics& g) override;

private:
    int32_t frameWidth = 1;
};

class XFill : public XView
{
public:
    using XView::XView;
    void paint(juce::Graphics& g) override { g.fillAll(ToColour(foreColor)); }
};

class XLine : public XView
{
public:
    explicit XLine(const XString& name = XString()) : XView(name) { SetTransparent(true); }
    void paint(juce::Graphics& g) override
    {
        g.setColour(ToColour(foreColor));
        if (getHeight() <= 1 || getWidth() <= 1)
            g.fillAll();
        else
            g.drawLine(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    }
};

class XCircle : public XView
{
public:
    explicit XCircle(const XString& name = XString()) : XView(name) { SetTransparent(true); }
    void paint(juce::Graphics& g) override
    {
        g.setColour(ToColour(foreColor));
        g.fillEllipse(getLocalBounds().toFloat());
    }
};
