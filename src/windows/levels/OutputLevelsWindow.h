#pragma once
// The "Limiters and Levels" window: a panel per output with its gain, meters and limiter, and
// the units the limiter thresholds are shown in.

#include "windows/base/SubWindow.h"

class OutputPanel;
class XComboBox;

class OutputLevelsWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Limiters and Levels";
    static constexpr int kOutputs = 6;

    OutputLevelsWindow();
    ~OutputLevelsWindow() override;

    /** Output (0 ... 5)'s panel; null before the first showing. */
    OutputPanel* Panel(int output) const { return output >= 0 && output < kOutputs ? panels[output] : nullptr; }
    XComboBox* UnitsDropDown() const { return unitsDropDown; }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    /** The thresholds' texts again, in the units now chosen. */
    void ShowThresholds();

    XParam* units = nullptr;
    OutputPanel* panels[kOutputs] = {};
    XComboBox* unitsDropDown = nullptr;
};
