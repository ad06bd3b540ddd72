#pragma once
// The input graphic EQ window's own parameters: selected tab, dB range, show-PEQ switch, link
// display state and link flag, the graphic bands' draw type and per-input draw Q, the
// parametric overlay's switches and draw types, and the group "GEQFrequencies" holding the 31
// fixed ISO centre frequencies. Every one is transient: never written to preset files, never
// sent to the unit. Paths: "GraphicEqWindow\<name>", "GEQFrequencies\CentreFreq1" ...

#include "windows/base/WindowParams.h"

#include <memory>

class GraphicEqParams : public WindowParams
{
public:
    static constexpr int kGraphicBands = 31;
    static constexpr int kParametricBands = 10;

    GraphicEqParams();
    ~GraphicEqParams();

    /** Draw Q of graphic band m (0..30) of input 0 / 1. */
    XParam* DrawQ(int input, int band) const;
    /** Overlay switch and draw type of parametric band k (0..9) of input 0 / 1. */
    XParam* Overlay(int input, int band) const;
    XParam* OverlayDraw(int input, int band) const;
    /** The fixed centre frequency of graphic band m. */
    XParam* CentreFrequency(int band) const;

private:
    std::unique_ptr<XParamGroup> frequencies;
};
