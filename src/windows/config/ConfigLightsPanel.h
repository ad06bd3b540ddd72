#pragma once
// The config lights section of the configuration window: for each output a row of four lamps
// (sub, low, mid, high) showing the bands it carries.

#include "gui/XView.h"

class ConfigLights;
class XButton;

class ConfigLightsPanel : public XView
{
public:
    static constexpr int kOutputCount = 6;
    static constexpr int kBandCount = 4;

    /** Covers the window (window coordinates); the lamps take no clicks. */
    ConfigLightsPanel(juce::Rectangle<int> windowArea, const ConfigLights& lights);

    XButton* Lamp(int output, int band) const { return lamps[output][band]; }

private:
    XButton* lamps[kOutputCount][kBandCount] = {};
};
