#pragma once
// The view behind an EQ graph: the vertical frequency grid over the graph's area and the
// frequency labels in a strip below it (20, 50, 100 ... 10k, 20k).

#include "gui/XView.h"

class XEQViewBg : public XView
{
public:
    /** Height of the label strip, and its distance below the graph's area. */
    static constexpr int kLabelStrip = 24;
    static constexpr int kLabelGap = 4;

    /** graphArea: the graph's rectangle in the parent; the view also covers the label strip
        below it. */
    explicit XEQViewBg(juce::Rectangle<int> graphArea, const XString& name = "EQViewBg");

    /** The x of a frequency in the view. */
    int FrequencyX(double hz) const;
    /** The grid frequencies, in order: 20, 30 ... 100, 200 ... 20000 (those left of the right
        edge). */
    XList<int> GridFrequencies() const;
    /** The label of a grid frequency, or empty when it carries none ("20", "1k", "20k"). */
    static XString LabelFor(int hz);
    int GraphHeight() const { return graphHeight; }

    void paint(juce::Graphics& g) override;

private:
    int graphHeight;
};
