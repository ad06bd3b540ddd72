#pragma once
// One graphic band's controls (19 x 226): the band's lamp (yellow while the band is active,
// dim while bypassed) above a vertical fader for its gain.

#include "gui/XView.h"

class XButton;
class XParamGroup;
class XSlider;

class GEQFilterPanel : public XView
{
public:
    static constexpr int kWidth = 19;
    static constexpr int kHeight = 226;
    static constexpr int kFaderTop = 12;

    /** input: 0 = A, 1 = B; band: 0 ... 30 ("GEQgain" band + 1). */
    GEQFilterPanel(int input, int band, XParamGroup& inputGroup);

    int Input() const { return input; }
    int Band() const { return band; }
    XSlider* Fader() const { return fader; }
    XButton* Lamp() const { return lamp; }

private:
    int input;
    int band;
    XSlider* fader = nullptr;
    XButton* lamp = nullptr;
};
