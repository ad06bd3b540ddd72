#pragma once
// One output's column in the levels window: name and colour, gain fader and field, the output
// meter, the gain-reduction meter lit from the top down, mute, and the limiter's threshold,
// amplifier, release and bypass.

#include "gui/XView.h"

class FocusSlider;
class SpinBox;
class XButton;
class XComboBox;
class XLEDMeter;
class XQX1FrontPanelLEDMeter;
class XTextEditView;

class OutputPanel : public XView
{
public:
    static constexpr int kWidth = 127;
    static constexpr int kHeight = 430;

    /** output: 0 ... 5. */
    explicit OutputPanel(int output);

    int Output() const { return output; }
    FocusSlider* GainFader() const { return fader; }
    XTextEditView* GainField() const { return gainField; }
    XQX1FrontPanelLEDMeter* OutputMeter() const { return outputMeter; }
    XLEDMeter* GainReductionMeter() const { return reductionMeter; }
    XButton* Mute() const { return mute; }
    SpinBox* Threshold() const { return threshold; }
    XComboBox* Amplifier() const { return amplifier; }
    SpinBox* Release() const { return release; }
    XButton* Bypass() const { return bypass; }

private:
    int output;
    FocusSlider* fader = nullptr;
    XTextEditView* gainField = nullptr;
    XQX1FrontPanelLEDMeter* outputMeter = nullptr;
    XLEDMeter* reductionMeter = nullptr;
    XButton* mute = nullptr;
    SpinBox* threshold = nullptr;
    XComboBox* amplifier = nullptr;
    SpinBox* release = nullptr;
    XButton* bypass = nullptr;
};
