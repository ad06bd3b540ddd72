#pragma once
// The knob: its position is the pointer angle in degrees (22 at the start of the travel,
// 338 at the end); dragging steps the parameter, keys step it, a double click asks the
// application for value entry. Drawn from an image array or as a line from the centre.

#include "gui/controls/XControl.h"

class XImage;

class XPot : public XControl
{
public:
    explicit XPot(const XString& name = XString());

    static constexpr double kStartAngle = 22.0;
    static constexpr double kSweep = 316.0;

    /** "center", "radius", "imagename"/"imageArrayBase" with "imageCount", "type",
        styles "noline", "valuetext", "simButton" with "simButtonImage". */
    XStatus Configure(const XMessage& message) override;
    /** The pointer angle: index / (steps - 1) x 316 + 22, in whole degrees. */
    uint32_t ValueToPosition(XParam* param) override;
    /** Twice the height. */
    uint32_t Travel() const override;
    /** The same angle as a real number (drawing). */
    static double AngleOf(XParam* param);
    /** Step factor of the keys: 1 with the capture modifier; else steps / Travel when the
        two differ (one step counting as two), 1 when that gives 0. */
    int32_t KeyStepFactor(const juce::ModifierKeys& mods) const;

    bool IsDragging() const { return dragging; }
    juce::Point<int> Center() const;
    int Radius() const;
    int32_t DrawVariant() const { return drawType; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    /** The drag rule with an explicit movement (tests, and the mouse handler). */
    void DragBy(int dx, int dy, const juce::ModifierKeys& mods);

protected:
    void AddMessageItems(XMessage& message) override;

private:
    XList<XImage*> frames;
    bool hasCenter = false;
    juce::Point<int> center;
    int radius = -1;
    bool noLine = false;
    bool valueText = false;
    bool simButton = false;
    bool simDown = false;
    XImage* simImage = nullptr;
    int32_t drawType = 0;
    bool dragging = false;
    juce::Point<int> lastPoint;
    juce::Point<float> startScreen;
};
