#pragma once
// An output's colour choice: shows the colour block of the bound colour index (0 ... 5); a
// click offers the six colours in a menu, the wheel steps through them.

#include "gui/controls/XControl.h"

class ColourSelector : public XControl
{
public:
    static constexpr int kColours = 6;
    static const char* const kNames[kColours];  // "Red" ... "Purple"
    static const char* const kImages[kColours]; // "colorblocks\red.png" ...

    explicit ColourSelector(const XString& name);

    /** The shown colour index, -1 for a value outside 0 ... 5. */
    int32_t ColourIndex() const;
    /** Sets the colour as the user does (edit path); false when refused. */
    bool Choose(int32_t index);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};
