#pragma once
// One output's panel in the crossover window: name and colour, gain fader and field, the
// high-pass and low-pass filter types and frequencies, polarity, the crossover delay in the
// chosen unit with its bypass, and mute.

#include "gui/XView.h"

class ColourSelector;
class DelayUnitParams;
class FocusSlider;
class SpinBox;
class UnitSpinBoxes;
class XButton;
class XComboBox;
class XSlider;
class XTextEditView;

class XOverPanel : public XView
{
public:
    static constexpr int kWidth = 129;
    static constexpr int kHeight = 366;

    /** output: 0 ... 5. */
    XOverPanel(int output, DelayUnitParams& delay, XParam* units);
    ~XOverPanel() override;

    int Output() const { return output; }
    FocusSlider* GainFader() const { return fader; }
    XTextEditView* GainField() const { return gainField; }
    XComboBox* Polarity() const { return polarity; }
    XComboBox* HighPassType() const { return highType; }
    XComboBox* LowPassType() const { return lowType; }
    SpinBox* HighPassFreq() const { return highFreq; }
    SpinBox* LowPassFreq() const { return lowFreq; }
    UnitSpinBoxes* Delay() const { return delayBoxes; }
    XButton* DelayBypass() const { return bypass; }
    XButton* Mute() const { return mute; }
    ColourSelector* Colour() const { return colour; }
    /** True while the polarity drop-down shows its "inverted" picture. */
    bool ShowsInverted() const { return inverted; }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    void UpdatePolarity();

    int output;
    XParam* polarityParam = nullptr;
    bool inverted = false;
    FocusSlider* fader = nullptr;
    XTextEditView* gainField = nullptr;
    XComboBox* polarity = nullptr;
    XComboBox* highType = nullptr;
    XComboBox* lowType = nullptr;
    SpinBox* highFreq = nullptr;
    SpinBox* lowFreq = nullptr;
    UnitSpinBoxes* delayBoxes = nullptr;
    XButton* bypass = nullptr;
    XButton* mute = nullptr;
    ColourSelector* colour = nullptr;
};
