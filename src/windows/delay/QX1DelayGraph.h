#pragma once
// The ruler under the delay sliders: a white line at 0 ms, grid lines every step of the chosen
// display unit and labels every second step ("0 m", "50 m", ...). Distances are turned into
// time by the speed of sound at the set temperature, so the grid follows the temperature.

#include "gui/XView.h"

#include <vector>

class QX1DelayGraph : public XView, private juce::AsyncUpdater
{
public:
    struct Label
    {
        XString text;
        juce::Rectangle<int> box;
    };

    static constexpr int kLabelTop = 5;
    static constexpr int kLabelBottom = 20;

    /** zeroX: x of 0 ms in the ruler; trackLength: pixels over spanMs milliseconds. */
    QX1DelayGraph(const XString& name, XParam* units, int zeroX, int trackLength, double spanMs);
    ~QX1DelayGraph() override;

    double PixelsPerMs() const { return pixelsPerMs; }
    int ZeroX() const { return zeroX; }
    /** Pixels from zero of a value in the current unit (negative to the left). */
    double UnitToPixels(double value) const;
    /** The current unit (-1 for a units value that is none of the six). */
    int32_t Unit() const;
    /** x of every grid line besides the zero line, left to right. */
    std::vector<int> GridLines() const;
    /** The labels, the zero label first, then alternately rightwards and leftwards. */
    std::vector<Label> Labels() const;

    void paint(juce::Graphics& g) override;
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;

private:
    void handleAsyncUpdate() override { repaint(); }
    double Celsius() const;
    juce::Font LabelFont() const;

    XParam* units;
    XParam* temperature = nullptr;
    int zeroX;
    double pixelsPerMs;
};
